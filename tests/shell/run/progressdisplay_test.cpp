// SPDX-License-Identifier: GPL-3.0-or-later
#include "runrig.h"

#include "rowwriters.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// ---- Status bars and caption during and between runs ----

struct ResultCounts {
    // These are summed over the result entries up to and including the current one.
    int good;
    int bad;
    int missing;
};

// A row holds the state of a run, written to the engine and the shared run variables, followed by
// the texts that one status update must make of it.
struct StatusCase {
    const char* name;
    const char* locale;
    eChecksumType type;
    bool running;
    int checksumFileCount;
    int currentResultIndex;
    std::vector<ResultCounts> results;  // RunResults.Content, iaFileLen = its size
    // Only the number matters, as it sets the share of the file being hashed: with 10 entries, a
    // file at 42.5% adds 4.25 points. With none it adds nothing.
    int entriesInWork;                   // size of aCSEntries
    float prozFile;
    float entryPercent;
    float checksumFilePercent;
    const char* currentChecksumFile;
    // Expected texts; nullptr: the panel or caption keeps its earlier text.
    const char* details0;
    const char* good;
    const char* bad;
    const char* missing;
    const char* details4;
    const char* progress0;
    const char* progress1;
    const char* progress2;
    const char* caption;
    // In whole percent: a total of 18.1% gives 18. Between runs it is 0 and not shown.
    int taskbarPosition;
    bool taskbarShown;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

// Put into the caption and two panels before the update, so a text that was left alone can be told
// from one that was rewritten.
const char kKept[] = "kept from before";

// The percentages build on each other. In the first row the file's 42.5% is spread over 10 entries
// and gives 4.25, which with the finished 7.75 makes 12.0% for the checksum file. That is spread
// over 12 files and gives 1.0, which with the finished 17.1 makes 18.1% in total. The panels pad
// to two digits before the decimal separator, the caption to three: 00.0 against 000.0. When the
// checksum file count is 0, the first panel shows the number of result entries instead, 0/2, while
// the caption still shows 1/0.
const StatusCase kStatusCases[] = {
    // The third of twelve SFV files, the example of the caption's format;
    // the fourth result entry lies beyond the one in work and is not counted.
    {"ThirdOfTwelveSfv", "C", ecsSFV, true, 12, 2, {{5, 1, 0}, {4, 0, 2}, {1, 0, 0}, {100, 100, 100}}, 10, 42.5f,
     7.75f, 17.1f, "/data/set/check.sfv", " SFV 3/12", " GOOD: 10 ", " BAD: 1 ", " MISSING: 2 ",
     " Current Directory: /data/set/ ", " File Progress: 42.5% ", " SFV Progress: 12.0% ", " Total Progress: 18.1% ",
     "Zandel vT (3/12) - File: 042.5% - SFV: 012.0% - Total: 018.1%", 18, true},
    // 75.5 + 100/4 would be 100.5: both percentages stop at 100.
    {"ClampedAtHundred", "C", ecsMD5, true, 1, 0, {{4, 0, 0}}, 4, 100.0f, 75.5f, 0.0f, "/m/x.md5", " MD5 1/1",
     " GOOD: 4 ", " BAD: 0 ", " MISSING: 0 ", " Current Directory: /m/ ", " File Progress: 100.0% ",
     " MD5 Progress: 100.0% ", " Total Progress: 100.0% ",
     "Zandel vT (1/1) - File: 100.0% - MD5: 100.0% - Total: 100.0%",
     100, true},
    // No entries in work: the file being hashed adds no share.
    {"NoEntriesInWork", "C", ecsSHA1, true, 2, 1, {{1, 0, 0}, {0, 0, 0}}, 0, 50.0f, 30.0f, 50.0f, "/s/a.sha1",
     " SHA1 2/2", " GOOD: 1 ", " BAD: 0 ", " MISSING: 0 ", " Current Directory: /s/ ", " File Progress: 50.0% ",
     " SHA1 Progress: 30.0% ", " Total Progress: 65.0% ",
     "Zandel vT (2/2) - File: 050.0% - SHA1: 030.0% - Total: 065.0%",
     65, true},
    {"ResultsButNoChecksumFileCount", "C", ecsSFV, true, 0, 0, {{0, 0, 0}, {0, 0, 0}}, 0, 0.0f, 0.0f, 0.0f,
     "/r/a.sfv", " SFV 0/2", " GOOD: 0 ", " BAD: 0 ", " MISSING: 0 ", " Current Directory: /r/ ",
     " File Progress: 00.0% ", " SFV Progress: 00.0% ", " Total Progress: 00.0% ",
     "Zandel vT (1/0) - File: 000.0% - SFV: 000.0% - Total: 000.0%", 0, true},
    // A run without result entries yet leaves caption and folder alone.
    {"RunWithoutResultsYet", "C", ecsSFV, true, 0, 0, {}, 0, 0.0f, 0.0f, 0.0f, "/r/a.sfv", " SFV 0/0", " GOOD: 0 ",
     " BAD: 0 ", " MISSING: 0 ", nullptr, " File Progress: 00.0% ", " SFV Progress: 00.0% ", " Total Progress: 00.0% ",
     nullptr, 0, true},
    // Between runs the caption is exactly the title and the folder panel
    // keeps its text.
    {"BetweenRuns", "C", ecsSFV, false, 2, 1, {{3, 1, 1}, {2, 0, 0}}, 3, 100.0f, 100.0f, 100.0f, "/x/a.sfv",
     " SFV 2/2", " GOOD: 5 ", " BAD: 1 ", " MISSING: 1 ", nullptr, " File Progress: 100.0% ", " SFV Progress: 100.0% ",
     " Total Progress: 100.0% ", "Zandel vT", 0, false},
    {"DecimalCommaOfTheLocale", "de_DE", ecsSFV, true, 12, 2, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 10, 42.5f, 7.75f,
     17.1f, "/d/a.sfv", " SFV 3/12", " GOOD: 3 ", " BAD: 0 ", " MISSING: 0 ", " Current Directory: /d/ ",
     " File Progress: 42,5% ", " SFV Progress: 12,0% ", " Total Progress: 18,1% ",
     "Zandel vT (3/12) - File: 042,5% - SFV: 012,0% - Total: 018,1%", 18, true},
};

class StatusTextTest : public ::testing::TestWithParam<StatusCase> {};

// Turns a null expectation into the text the panel or caption had before the update.
QString expected(const char* text, const QString& before)
{
    return text ? QString::fromUtf8(text) : before;
}

}  // namespace

TEST_P(StatusTextTest, ComposesStatusBarsCaptionAndTaskbarFromTheRunState)
{
    const StatusCase& c = GetParam();
    RunRig rig;
    // The default locale belongs to the whole process, so each row sets its own and does not
    // inherit the decimal comma from another row.
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    // The kept text has to be in place before the update, or an untouched panel could not be
    // recognised.
    rig.window.setWindowTitle(QString::fromLatin1(kKept));
    rig.display->detailsPanel(4)->setText(QString::fromLatin1(kKept));
    rig.display->progressPanel(3)->setText(QString::fromLatin1(kKept));

    rig.engine.SetbyType(c.type);
    if (c.running)
        rig.runState.SetRunning(true);
    ChecksumFileCount = c.checksumFileCount;
    CurrentResultIndex = c.currentResultIndex;
    // The length field and the container are separate and have to agree, since the counts are read
    // from entries below that length.
    RunResults.iaFileLen = static_cast<int>(c.results.size());
    RunResults.Content.resize(c.results.size());
    for (std::size_t i = 0; i < c.results.size(); ++i) {
        RunResults.Content[i].iOKFiles = c.results[i].good;
        RunResults.Content[i].iBadFiles = c.results[i].bad;
        RunResults.Content[i].iMissingFiles = c.results[i].missing;
    }
    // The entries are shared between tests, so any left from before are dropped first.
    // Default-made entries will do, because only their number enters the percentages.
    aCSEntries.clear();
    for (int i = 0; i < c.entriesInWork; ++i)
        aCSEntries.push_back(tCSEntry{});
    rig.engine.prozFile = c.prozFile;
    EntryPercent = c.entryPercent;
    ChecksumFilePercent = c.checksumFilePercent;
    CurrentChecksumFile = QString::fromLatin1(c.currentChecksumFile);
    // A start tick of 0 stands for no start, so this test needs no expectation that depends on the
    // clock.
    RunStartTick = 0;

    rig.display->UpdateStatusbar();

    const QString kept = QString::fromLatin1(kKept);
    EXPECT_EQ(rig.details(0), QString::fromLatin1(c.details0));
    EXPECT_EQ(rig.details(1), QString::fromLatin1(c.good));
    EXPECT_EQ(rig.details(2), QString::fromLatin1(c.bad));
    EXPECT_EQ(rig.details(3), QString::fromLatin1(c.missing));
    EXPECT_EQ(rig.details(4), expected(c.details4, kept));
    EXPECT_EQ(rig.progress(0), QString::fromLatin1(c.progress0));
    EXPECT_EQ(rig.progress(1), QString::fromLatin1(c.progress1));
    EXPECT_EQ(rig.progress(2), QString::fromLatin1(c.progress2));
    EXPECT_EQ(rig.progress(3), kept) << "no start tick: the time panel keeps its text";
    EXPECT_EQ(rig.window.windowTitle(), expected(c.caption, kept));
    EXPECT_EQ(rig.display->taskbar().Position(), c.taskbarPosition);
    EXPECT_EQ(rig.display->taskbar().ShowInTaskbar(), c.taskbarShown);
}

INSTANTIATE_TEST_SUITE_P(Texts, StatusTextTest, ::testing::ValuesIn(kStatusCases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(ProgressDisplayTest, ShowsTheElapsedTimeDuringARunAndItsFinalTimeAfterIt)
{
    RunRig rig;
    rig.runState.SetRunning(true);
    // 61000 ms back is 1 minute and 1 second. The milliseconds depend on how fast the test runs,
    // so only the beginning of the text is compared.
    RunStartTick = rig.host.tickCount() - 61000;
    rig.display->UpdateStatusbar();
    EXPECT_TRUE(rig.progress(3).startsWith(QStringLiteral(" Time: 1 min(s), 1 sec(s), ")))
        << rig.progress(3).toStdString();
    // The prefix " Time: " has seven characters; the rest must be exactly the shared run time
    // text.
    EXPECT_EQ(RunTimeText, rig.progress(3).mid(7));

    // The run ends two minutes later without an update in between: the
    // first update after it shows its final time, later ones keep it.
    RunStartTick -= 60000;
    // The start now lies about 121 s back, the earlier 61 s plus another 60 s. No update happens
    // before the run ends, so the panel still shows the old time at this point.
    rig.runState.SetRunning(false);
    rig.display->UpdateStatusbar();
    const QString final = rig.progress(3);
    EXPECT_TRUE(final.startsWith(QStringLiteral(" Time: 2 min(s), 1 sec(s), "))) << final.toStdString();
    // The update that shows the final time also resets the shared text, while the panel keeps what
    // it was given.
    EXPECT_EQ(RunTimeText, QStringLiteral("0 msec(s)"));
    // If the panel were still computed from the start tick, it would now read 3 minutes.
    RunStartTick -= 60000;
    rig.display->UpdateStatusbar();
    EXPECT_EQ(rig.progress(3), final);
}

TEST(ProgressDisplayTest, AShortRunShowsItsOwnFolderAndTimeWhenItEnds)
{
    RunRig rig;
    FileTree tree;
    ASSERT_TRUE(tree.isValid());
    const QByteArray content("short run");
    tree.write(QStringLiteral("last/f.bin"), content);
    // The line holds the file name and the checksum of the very bytes written above, so the file
    // checks as good.
    tree.write(QStringLiteral("last/check.sfv"), "f.bin " + crc32Of(content).toLatin1() + "\r\n");
    // What an earlier, longer run left in the bars.
    const QString earlierTime = QStringLiteral(" Time: 7 min(s), 7 sec(s), 7 msec(s)");
    const QString earlierFolder = QStringLiteral(" Current Directory: /earlier/run/ ");
    // Both texts differ from anything this run can produce. If the run ended without refreshing
    // the panels, they would still be there.
    rig.display->progressPanel(3)->setText(earlierTime);
    rig.display->detailsPanel(4)->setText(earlierFolder);
    // The run's closing rows come five seconds after its last status
    // update, which the status timer would never have shown.
    QObject::connect(&rig.log, &ProgressLogModel::written, &rig.window,
                     [](ProgressLogModel::Edit, int, const QString& comment) {
                         // The slot runs while the closing row is being written. From then on the
                         // run counts as five seconds older, so only an update made after this row
                         // can show 5 seconds.
                         if (comment == QStringLiteral("Finished!"))
                             RunStartTick -= 5000;
                     });

    // Returns when the whole run is over, so the checks below see the state it left behind.
    rig.check({tree.path()});

    ASSERT_FALSE(rig.engine.Running());
    // The folder keeps its trailing slash, and the panel adds a space on either side of its text.
    EXPECT_EQ(rig.details(4), QStringLiteral(" Current Directory: ") + tree.path(QStringLiteral("last/")) + u' ');
    EXPECT_TRUE(rig.progress(3).startsWith(QStringLiteral(" Time: 5 sec(s), "))) << rig.progress(3).toStdString();
}

TEST(ProgressDisplayTest, AbortedRunShowsTheTitleOnly)
{
    RunRig rig;
    rig.runState.SetRunning(true);
    ChecksumFileCount = 1;
    CurrentResultIndex = 0;
    RunResults.iaFileLen = 1;
    RunResults.Content.resize(1);
    rig.display->UpdateStatusbar();
    // Makes sure the caption really held progress first; otherwise finding the bare title
    // afterwards would prove nothing.
    ASSERT_NE(rig.window.windowTitle(), QStringLiteral("Zandel vT"));
    // The run state is still running here, so it is the abort flag alone that brings the title
    // back.
    rig.engine.bAbort = true;
    rig.display->UpdateStatusbar();
    EXPECT_EQ(rig.window.windowTitle(), QStringLiteral("Zandel vT"));
    EXPECT_EQ(rig.display->applicationTitle(), QStringLiteral("Zandel vT"));
}

TEST(ProgressDisplayTest, PauseAfterTheCurrentFileMarksOnlyTheCaption)
{
    RunRig rig;
    rig.runState.SetRunning(true);
    ChecksumFileCount = 1;
    CurrentResultIndex = 0;
    RunResults.iaFileLen = 1;
    RunResults.Content.resize(1);
    rig.display->UpdateStatusbar();
    // Taken from the display itself, so the later comparison shows that the pause adds a suffix
    // and leaves the progress part as it was.
    const QString running = rig.window.windowTitle();

    rig.engine.PauseRequest = 2;
    rig.runState.SetPaused(true);
    rig.display->UpdateStatusbar();
    EXPECT_EQ(rig.window.windowTitle(), running + QStringLiteral("  - PAUSED! -"));
}

TEST(ProgressDisplayTest, TotalProgressMaxOnlyGrows)
{
    RunRig rig;
    rig.runState.SetRunning(true);
    // The value rises to 60 and then falls to 40. The current total follows it down, but the
    // maximum stays at 60.
    for (const float percent : {20.0f, 60.0f, 40.0f}) {
        ChecksumFilePercent = percent;
        rig.display->UpdateStatusbar();
    }
    EXPECT_FLOAT_EQ(rig.display->TotalProgress(), 40.0f);
    EXPECT_FLOAT_EQ(rig.display->TotalProgressMax(), 60.0f);
}

// ---- A real run ----

TEST(ProgressDisplayTest, ARealRunShowsItsProgressAndEndsAtTheTitle)
{
    RunRig rig;
    // The tray's tool tip is checked after the run, and an inactive icon is not updated.
    rig.display->setTrayIconActive(true);
    FileTree tree;
    ASSERT_TRUE(tree.isValid());
    // Two folders with one checksum file each give the 1/2 and 2/2 counts expected below. The
    // contents differ, so each folder has its own checksum.
    for (const char* folder : {"one", "two"}) {
        const QByteArray content = QByteArray("content of ") + folder;
        tree.write(QString::fromLatin1(folder) + QStringLiteral("/f.bin"), content);
        tree.write(QString::fromLatin1(folder) + QStringLiteral("/check.sfv"),
                   "f.bin " + crc32Of(content).toLatin1() + "\r\n");
    }
    // The run pauses before its first file; once paused, the user continues.
    QStringList captions;
    // By the time the run returns, the caption is back at the title. The texts in between can only
    // be caught as they change.
    QObject::connect(&rig.window, &QWidget::windowTitleChanged, &rig.window,
                     [&captions](const QString& title) { captions << title; });
    // The request is made as soon as the run reports its start, which is early enough to take
    // effect before any file is hashed.
    QObject::connect(&rig.host, &GuiHost::runningStateChanged, &rig.window, [&rig](bool running) {
        if (running)
            rig.engine.miPauseaftercurrentfileClick();
    });
    int pauses = 0;
    QObject::connect(&rig.host, &GuiHost::pausedStateChanged, &rig.window, [&rig, &pauses](bool paused) {
        // Continuing is left to the event loop, so the code that reports the pause can finish
        // before the state changes again. Only the first pause is continued, so a second one would
        // not go unnoticed.
        if (paused && ++pauses == 1)
            QTimer::singleShot(0, &rig.window, [&rig] { rig.engine.mmiPauseClick(); });
    });

    rig.check({tree.path()});

    // All three percentages are zero because the pause comes before the first file. The same text
    // must appear both without and with the pause mark.
    const QString progress = QStringLiteral("Zandel vT (1/2) - File: 000.0% - SFV: 000.0% - Total: 000.0%");
    EXPECT_TRUE(captions.contains(progress)) << captions.join(u'\n').toStdString();
    EXPECT_TRUE(captions.contains(progress + QStringLiteral("  - PAUSED! -"))) << captions.join(u'\n').toStdString();
    // The request is used up by one pause and does not stop the run again at the next file.
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(rig.window.windowTitle(), QStringLiteral("Zandel vT"));
    EXPECT_EQ(rig.details(0), QStringLiteral(" SFV 2/2"));
    EXPECT_EQ(rig.details(1), QStringLiteral(" GOOD: 2 "));
    EXPECT_EQ(rig.details(2), QStringLiteral(" BAD: 0 "));
    EXPECT_EQ(rig.details(3), QStringLiteral(" MISSING: 0 "));
    EXPECT_EQ(rig.progress(2), QStringLiteral(" Total Progress: 100.0% "));
    EXPECT_FALSE(rig.display->taskbar().ShowInTaskbar());
    EXPECT_EQ(rig.display->trayToolTip(), QStringLiteral("Zandel vT\nFinished OK!"));
}

// ---- The tray icon ----

namespace {

// A log image of one flat colour per index, so the image in use can be told
// from a single pixel.
QColor colourOfImage(int index)
{
    // Neighbouring indexes differ by 10 in green, so the images stay distinct. An index above 25
    // would leave the valid colour range.
    return QColor(200, index * 10, 100);
}

QPixmap flatLogImage(int index)
{
    // The same size as the tray image, so a pixel keeps its flat colour when the image is drawn
    // there.
    QPixmap pixmap(16, 16);
    pixmap.fill(colourOfImage(index));
    return pixmap;
}

// A row describes how the last run ended, followed by the image and tool tip the idle icon must
// show for it.
struct IdleTrayCase {
    const char* name;
    bool abort;
    bool abortFolder;
    bool abortProgress;
    eProgressResult outcome;
    int checksumFileCount;
    int resultEntries;
    int good;
    int image;
    const char* toolTip;
};

void PrintTo(const IdleTrayCase& c, std::ostream* os)
{
    *os << c.name;
}

// The order of the rows follows the precedence: user abort, folder stop, run stop, then the
// outcome. The second row sets both stop flags, and the folder's text wins. An outcome of eprOK
// still counts as a warning when there are results but no checksum files. Without a good file the
// icon falls back to the plain page and title; with three good files even eprNone reads as
// finished OK.
const IdleTrayCase kIdleTrayCases[] = {
    {"AbortBeatsEverything", true, true, false, eprWarningPlusError, 1, 1, 3, eliWarning,
     "Zandel vT\nUser Aborted ..."},
    {"FailedFolderStop", false, true, true, eprError, 1, 1, 3, eliWarning,
     "Zandel vT\nUsersetting: abort progressing folder when file check has failed ..."},
    {"FailedRunStop", false, false, true, eprError, 1, 1, 3, eliWarning,
     "Zandel vT\nUsersetting: abort progress when file check has failed ..."},
    {"WarningsAndErrors", false, false, false, eprWarningPlusError, 1, 1, 3, eliError,
     "Zandel vT\nFinished With Warnings!\nFinished With Errors!"},
    {"Warnings", false, false, false, eprWarning, 1, 1, 3, eliWarning, "Zandel vT\nFinished With Warnings!"},
    {"ResultsWithoutChecksumFiles", false, false, false, eprOK, 0, 1, 3, eliWarning,
     "Zandel vT\nFinished With Warnings!"},
    {"Errors", false, false, false, eprError, 1, 1, 3, eliError, "Zandel vT\nFinished With Errors!"},
    {"AllGood", false, false, false, eprNone, 1, 1, 3, eliAllOK, "Zandel vT\nFinished OK!"},
    {"OKNeedsAGoodFile", false, false, false, eprOK, 1, 1, 0, eliFileExists, "Zandel vT"},
};

class IdleTrayTest : public ::testing::TestWithParam<IdleTrayCase> {};

}  // namespace

TEST_P(IdleTrayTest, ShowsTheOutcomeOfTheLastRun)
{
    const IdleTrayCase& c = GetParam();
    RunRig rig;
    // Set before the icon is activated, so every drawing uses the flat images.
    rig.display->setLogImages(flatLogImage);
    rig.display->setTrayIconActive(true);
    rig.engine.bAbort = c.abort;
    rig.engine.bAbortFolder = c.abortFolder;
    rig.engine.bAbortProgress = c.abortProgress;
    prCurrent = c.outcome;
    ChecksumFileCount = c.checksumFileCount;
    RunResults.iaFileLen = c.resultEntries;
    TotalGood = c.good;
    // Attached after activation, so only the explicit update below is counted.
    QSignalSpy shown(rig.display, &ProgressDisplay::trayIconChanged);

    rig.display->UpdateTrayIcon();

    EXPECT_EQ(rig.display->trayToolTip(), QString::fromUtf8(c.toolTip));
    // With flat images the centre pixel is enough to tell which one was drawn.
    EXPECT_EQ(rig.display->trayImage().pixelColor(8, 8), colourOfImage(c.image));
    // Must hold before the signal's arguments are read, as there would be no first entry
    // otherwise. The tool tip is the second argument, after the icon.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(1).toString(), QString::fromUtf8(c.toolTip));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, IdleTrayTest, ::testing::ValuesIn(kIdleTrayCases),
                         [](const ::testing::TestParamInfo<IdleTrayCase>& info) { return info.param.name; });

TEST(ProgressDisplayTest, InactiveTrayIconIsNotDrawn)
{
    // The icon is left inactive here. Both ways of reaching it are tried, directly and through the
    // status bar update, and neither may draw or signal.
    RunRig rig;
    QSignalSpy shown(rig.display, &ProgressDisplay::trayIconChanged);
    rig.display->UpdateTrayIcon();
    rig.display->UpdateStatusbar();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_TRUE(rig.display->trayImage().isNull());
}

namespace {

// Coordinates count from the top left corner, so a bar that grows upwards takes in smaller y
// values.
struct Pixel {
    int x;
    int y;
    QColor colour;  // invalid: the background image shows there
};

// The three percentages belong to the bars from left to right: file, checksum file and total.
struct BarCase {
    const char* name;
    float prozFile;
    float checksumFileProgress;
    float totalProgress;
    eProgressResult outcome;
    bool newBadMissing;
    std::vector<Pixel> pixels;
};

void PrintTo(const BarCase& c, std::ostream* os)
{
    *os << c.name;
}

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kOlive(128, 128, 0);
const QColor kYellow(255, 255, 0);
// A default QColor is invalid, which marks a pixel where no bar may be drawn.
const QColor kBackground;

// A bar stands on row 14 and can reach row 1. At 99% it has 13.86 rows, cut to 13, so row 2 is
// painted and row 1 is not; 7% gives 0.98 and therefore nothing. The total bar covers columns 12
// to 14. With warnings its inner column is yellow and its edge olive, while the middle bar stays
// black. In the last row the middle and total bars are red, but the file bar is still black.
const BarCase kBarCases[] = {
    // 50% is 7 of 14 rows: rows 8 to 14 of columns 2 to 4.
    {"FileBarHeightAndColumns", 50.0f, 0.0f, 0.0f, eprNone, false,
     {{2, 14, kBlack}, {4, 8, kBlack}, {3, 7, kBackground}, {5, 14, kBackground}, {1, 14, kBackground},
      {3, 15, kBackground}}},
    // 99% truncates to 13 rows; 7% to 0 rows, so nothing is drawn.
    {"HeightsTruncate", 99.0f, 7.0f, 100.0f, eprNone, false,
     {{3, 2, kBlack}, {3, 1, kBackground}, {8, 14, kBackground}, {13, 1, kBlack}, {13, 0, kBackground}}},
    {"WarningsPaintTheTotalYellowInOlive", 0.0f, 50.0f, 100.0f, eprWarning, false,
     {{8, 10, kBlack}, {13, 5, kYellow}, {12, 5, kOlive}, {14, 5, kOlive}, {13, 1, kOlive}, {13, 14, kOlive}}},
    {"NewBadOrMissingPaintsRed", 100.0f, 50.0f, 100.0f, eprWarningPlusError, true,
     {{3, 10, kBlack}, {8, 10, kRed}, {13, 5, kRed}, {12, 5, kRed}}},
};

class TrayBarsTest : public ::testing::TestWithParam<BarCase> {};

}  // namespace

TEST_P(TrayBarsTest, DrawsThreeBarsOnThePlainPage)
{
    const BarCase& c = GetParam();
    RunRig rig;
    rig.display->setLogImages(flatLogImage);
    rig.display->setTrayIconActive(true);
    // Needed for the bars, because an idle icon shows the outcome image instead.
    rig.runState.SetRunning(true);
    prCurrent = c.outcome;
    rig.engine.bNewBadMissing = c.newBadMissing;
    // No entries and no checksum-file count: the percentages are the
    // engine's finished shares as they stand.
    rig.engine.prozFile = c.prozFile;
    EntryPercent = c.checksumFileProgress;
    ChecksumFilePercent = c.totalProgress;
    CurrentResultIndex = 0;
    ChecksumFileCount = 0;

    // The status bar update also works out the percentages and redraws the icon, so no separate
    // call is made.
    rig.display->UpdateStatusbar();

    const QImage image = rig.display->trayImage();
    // The pixels below may only be read if the image has this size.
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (const Pixel& p : c.pixels) {
        // Where no bar is drawn, the plain page's flat colour must show through.
        const QColor want = p.colour.isValid() ? p.colour : colourOfImage(eliFileExists);
        EXPECT_EQ(image.pixelColor(p.x, p.y), want) << "pixel " << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, TrayBarsTest, ::testing::ValuesIn(kBarCases),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return info.param.name; });

TEST(ProgressDisplayTest, TrayToolTipDuringARunAndWhilePaused)
{
    RunRig rig;
    rig.display->setTrayIconActive(true);
    rig.runState.SetRunning(true);
    rig.engine.SetbyType(ecsSHA256);
    ChecksumFileCount = 4;
    CurrentResultIndex = 2;
    RunResults.iaFileLen = 3;
    RunResults.Content.resize(3);
    // Rounded to one decimal and padded to two digits, this reads 05.3%. The checksum file stays
    // at its finished 40.0%, and a quarter of that, 10 points, is added to the finished 50% for a
    // total of 60.0%.
    rig.engine.prozFile = 5.26f;
    EntryPercent = 40.0f;
    ChecksumFilePercent = 50.0f;

    rig.display->UpdateStatusbar();
    EXPECT_EQ(rig.display->trayToolTip(),
              QStringLiteral("Zandel\nFile: 05.3%\nSHA256 3/4: 40.0%\nTotal: 60.0%"));

    QPixmap pause(16, 16);
    pause.fill(QColor(1, 2, 3));
    // Set before pausing, as the change of state draws it at once.
    rig.display->setPauseGlyph(pause);
    // No update is called after this: the pause itself must change both the tool tip and the
    // image. The tool tip then starts with the full title, while during the run it has only the
    // first word.
    rig.runState.SetPaused(true);
    EXPECT_EQ(rig.display->trayToolTip(), QStringLiteral("Zandel vT\n - PAUSED! - ..."));
    EXPECT_EQ(rig.display->trayImage().pixelColor(8, 8), QColor(1, 2, 3));
}

TEST(ProgressDisplayTest, TrayIconBlinksAfterARunWithWarningsAndErrors)
{
    RunRig rig;
    rig.display->setLogImages(flatLogImage);
    rig.display->setTrayIconActive(true);
    prCurrent = eprWarningPlusError;
    // A short interval keeps the test quick. No run is started, so each redraw comes from the
    // timer.
    rig.display->statusTimer()->setInterval(5);
    QSignalSpy shown(rig.display, &ProgressDisplay::trayIconChanged);

    // Four drawings give at least three changes to compare.
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.count() >= 4; }, 5000));
    std::vector<QColor> colours;
    // The spy keeps every icon that was sent, so the whole sequence can be examined afterwards and
    // not just the image shown last.
    for (const QList<QVariant>& arguments : shown)
        colours.push_back(arguments.at(0).value<QIcon>().pixmap(16, 16).toImage().pixelColor(8, 8));
    // Which image comes first is left open; each one merely has to differ from the one before it.
    for (std::size_t i = 1; i < colours.size(); ++i)
        EXPECT_NE(colours[i], colours[i - 1]) << "tick " << i;
    for (const QColor& colour : colours)
        EXPECT_TRUE(colour == colourOfImage(eliError) || colour == colourOfImage(eliWarning));

    // Another outcome ends the blinking.
    prCurrent = eprError;
    // No events run between changing the outcome and this count, so no tick can slip in unnoticed.
    const int before = static_cast<int>(shown.count());
    // Long enough for several ticks of 5 ms. Not one of them may send the icon again.
    QTest::qWait(40);
    EXPECT_EQ(shown.count(), before);
}

TEST(ProgressDisplayTest, StatusTimerRefreshesARunningCheckButNotAPausedOne)
{
    RunRig rig;
    rig.display->statusTimer()->setInterval(5);
    rig.runState.SetRunning(true);
    ChecksumFileCount = 7;
    CurrentResultIndex = 3;
    // The index counts from 0, so 3 is shown as the fourth file. The test never calls the update
    // itself, so this text can only come from the timer.
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig.details(0) == QStringLiteral(" SFV 4/7"); }, 5000));

    rig.runState.SetPaused(true);
    // Changed only after the pause has been set, so a refresh made by the pause itself does no
    // harm. Any later tick that refreshed the panel would turn it into 5/7.
    CurrentResultIndex = 4;
    QTest::qWait(40);
    EXPECT_EQ(rig.details(0), QStringLiteral(" SFV 4/7"));
}
