// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingmodel.h"
#include "checkengine.h"
#include "checksumtypes.h"
#include "enginetexts.h"
#include "fakeupdateserver.h"
#include "frmabout.h"
#include "frmupdate.h"
#include "languagetable.h"
#include "kwztnthistory.h"
#include "progressdisplay.h"
#include "melweblabel.h"
#include "progresslogmodel.h"
#include "resourcestrings.h"
#include "retranslate.h"
#include "runstatecontroller.h"
#include "runvalues.h"
#include "updatecheck.h"
#include "windowharness.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QToolBar>
#include <QTabWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A window whose language files come from a folder of the test's own,
// filled with copies of the shipped files.
class LanguageWindowTest : public WindowFixture {
protected:
    // The base fixture runs first because the path of the language folder is built from its m_dir.
    // The folder has to exist before any ship() call, since QFile::copy does not create missing
    // directories.
    void SetUp() override
    {
        WindowFixture::SetUp();
        QDir().mkpath(languages());
    }

    // The string table belongs to the whole process, not to a window, so a language loaded by one
    // test would still be in force in the next one. The reset comes after the base teardown.
    void TearDown() override
    {
        WindowFixture::TearDown();
        resetResourceStrings();
    }

    QString languages() const { return m_dir.filePath(QStringLiteral("languages")); }

    // Copies the shipped file of one language table row into the test's folder under the same
    // name. QFile::copy does not overwrite, so shipping a row twice fails. A failed ASSERT leaves
    // this helper alone: the calling test is marked as failed but runs on.
    void ship(int row) const
    {
        const QString name = languageFileName(row);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZANDEL_TEST_LANGUAGE_DIR "/") + name, languages() + u'/' + name));
    }

    // Puts the settings where open() points the window: its configHome is the "config" folder used
    // here. Opening with WriteOnly truncates, so each call replaces the whole file. Call it before
    // open() when the window has to start with these values.
    void writeSettings(const QByteArray& text) const
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("config/Zandel")));
        QFile file(m_dir.filePath(QStringLiteral("config/Zandel/zandel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Builds and shows a window whose program, settings and language folders all lie in the
    // temporary folder, so nothing of the user's own is read or changed. Files and settings meant
    // for the start must be in place by now. A second call would construct the new window before
    // the old one is destroyed, so a test that opens repeatedly resets m_window first.
    TZandelMainFrm& open()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("program")));
        TZandelMainFrm::StartParameters start;
        start.iniLocation.programFilePath = m_dir.filePath(QStringLiteral("program/zandel"));
        start.iniLocation.configHome = m_dir.filePath(QStringLiteral("config"));
        start.iniLocation.folderWritable = [](const QString&) { return true; };
        start.languageFolder = languages();
        m_window = std::make_unique<TZandelMainFrm>(std::move(start));
        m_window->show();
        return *m_window;
    }

    // Looks the list up by object name at each call and gives null when there is none. It needs an
    // open window.
    QTreeWidget* list() const { return m_window->findChild<QTreeWidget*>(QStringLiteral("lvAvailableLanguages")); }

    QStringList logTexts() const
    {
        QStringList texts;
        for (int i = 0; i < m_window->progressLogModel().rowCount(); ++i)
            texts << m_window->progressLogModel().row(i).text;
        return texts;
    }

    // Every caption bound to a resource name shows that name's text now.
    // Texts with placeholders are filled in by their own commands.
    void expectEveryBoundCaptionCurrent() const
    {
        // The test looks for the dynamic property "textName" on every object below the window;
        // property() returns an invalid value for objects without it, and those are passed over.
        // The part of a caption after a tab is cut off before comparing, as menu texts carry their
        // keys there: "Datei/Ordner wählen ...\tStrg+O" counts as "Datei/Ordner wählen ...".
        int checked = 0;
        QList<QObject*> objects = m_window->findChildren<QObject*>();
        for (QObject* object : objects) {
            const QVariant name = object->property("textName");
            if (!name.isValid())
                continue;
            const QString expected = resourceString(name.toString());
            if (expected.contains(u'%'))
                continue;
            ++checked;
            // Group boxes show their titles without the padding blanks some have.
            EXPECT_EQ(boundTextOf(object).section(u'\t', 0, 0).trimmed().toStdString(), expected.trimmed().toStdString())
                << object->metaObject()->className() << ' ' << object->objectName().toStdString() << ' '
                << name.toString().toStdString();
        }
        // Without this minimum the check would pass with nothing compared, for example if the
        // property were renamed.
        EXPECT_GT(checked, 100);
    }
};

TEST_F(LanguageWindowTest, SwitchReachesEveryCaptionAndKeepsRowsAndSelections)
{
    // The gap makes list positions differ from table rows: with row 1 absent, list position 1
    // holds table row 2. Code that mixes up the two numbers would load or name the wrong language
    // below.
    for (int row : {0, 2, 3, 4, 5, 6})  // German is missing
        ship(row);
    writeSettings("[Options]\nLanguage=0\ncbSizeColumnUnit=1\n");
    TZandelMainFrm& window = open();
    EXPECT_EQ(window.iActiveLanguageIndex(), 0);
    ASSERT_EQ(list()->topLevelItemCount(), 6);
    QTreeWidgetItem* second = list()->topLevelItem(1);
    EXPECT_EQ(second->text(0), QStringLiteral("Swedish"));

    // The row is added while English is active, so its kind text must be made anew by the switch
    // rather than come out right from the start.
    window.badMissingModel().AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("x.bin"), QString(), QString(),
                                          ebmfSkipped, QStringLiteral("/d/a.sfv"));
    auto* sizeUnit = window.findChild<QComboBox*>(QStringLiteral("cbSizeColumnUnit"));
    // The unit names in this box are translated too. Remembering the index shows whether a switch
    // loses the user's choice while it changes the item texts.
    const int sizeUnitBefore = sizeUnit->currentIndex();

    // A double click on the second row loads Swedish.
    list()->setCurrentItem(second);
    // Emitting the signal stands in for the mouse. The checks follow at once without an event
    // loop, so the whole switch has to be done by the time the emit returns.
    emit list()->itemDoubleClicked(second, 0);
    EXPECT_EQ(window.iActiveLanguageIndex(), 2);
    EXPECT_EQ(resourceString(QStringLiteral("sFile1")), QStringLiteral("&Arkiv"));
    expectEveryBoundCaptionCurrent();
    EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("File1"))->title(), QStringLiteral("&Arkiv"));
    // SubItems leaves out the first column, so the text of column n is found at index n - 1.
    EXPECT_EQ(window.badMissingModel().row(0).SubItems[BadMissingModel::colKind - 1], QStringLiteral("Överhoppad"));
    EXPECT_EQ(sizeUnit->currentIndex(), sizeUnitBefore);
    // The list's own rows are retranslated as well: the same row read "Swedish" under English and
    // reads "Svenska" now.
    EXPECT_EQ(list()->topLevelItem(1)->text(0), QStringLiteral("Svenska"));

    // Back to English through the menu: the row is still Swedish's.
    QAction* english = window.findChild<QAction*>(QStringLiteral("miLanguage_0"));
    ASSERT_TRUE(english);
    ASSERT_TRUE(english->isEnabled());
    english->trigger();
    EXPECT_EQ(window.iActiveLanguageIndex(), 0);
    expectEveryBoundCaptionCurrent();
    EXPECT_EQ(list()->topLevelItem(1)->text(0), QStringLiteral("Swedish"));
    // The item's user data is the table row, 2, and not the list position, 1. It has to survive
    // the retranslation, because it ties the row to its language.
    EXPECT_EQ(list()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 2);
    EXPECT_EQ(window.badMissingModel().row(0).SubItems[BadMissingModel::colKind - 1], QStringLiteral("Skipped"));
    EXPECT_EQ(sizeUnit->currentIndex(), sizeUnitBefore);
}

TEST_F(LanguageWindowTest, DamagedFileIsListedWithTheNoteAndCannotBeChosen)
{
    ship(0);
    QFile german(languages() + u'/' + languageFileName(1));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    // The file has the German file's name but holds just one entry and a remark, so it is present
    // yet not usable.
    german.write("sFile1=&Datei\n# changed after the release\n");
    // Closing flushes the text to disk before the window reads the folder.
    german.close();
    writeSettings("[Options]\nLanguage=1\n");
    TZandelMainFrm& window = open();

    // The stored German cannot be used: English stays.
    EXPECT_EQ(resourceString(QStringLiteral("sFile1")), QStringLiteral("&File"));
    // The unusable file still takes a list row, and the note stands where the language name would
    // be.
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_EQ(list()->topLevelItem(1)->text(0),
              QStringLiteral("this file isn't compatible with this version, please get current languagefile(s)!"));
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("miLanguage_1"))->isEnabled());
    // Exactly one log line may name the file: none would hide the problem, and two would mean it
    // was reported twice.
    EXPECT_TRUE(logTexts().filter(QStringLiteral("Zandel.german.lng")).size() == 1) << logTexts().join(u'|').toStdString();

    list()->setCurrentItem(list()->topLevelItem(1));
    // A double click bypasses the disabled menu item, so the list has to turn the choice down by
    // itself.
    emit list()->itemDoubleClicked(list()->topLevelItem(1), 0);
    EXPECT_EQ(resourceString(QStringLiteral("sFile1")), QStringLiteral("&File"));
    // Choosing English explicitly retranslates the list, and the note must not be replaced by a
    // language name then. The first 14 characters are enough to recognize it.
    window.MyLanguageClick(0);
    EXPECT_EQ(list()->topLevelItem(1)->text(0).left(14), QStringLiteral("this file isn'"));
}

// Each language shows its own icon in the menu and the list, its
// translator, and its contact in the link under the list.
TEST_F(LanguageWindowTest, RowsShowTheirIconTranslatorAndContact)
{
    // List position i belongs to table row shipped[i], so position 2 is compared with the menu
    // item miLanguage_4.
    const int shipped[] = {0, 1, 4};
    for (const int row : shipped)
        ship(row);
    TZandelMainFrm& window = open();
    ASSERT_EQ(list()->topLevelItemCount(), 3);
    auto* link = window.findChild<TmelWebLabel*>(QStringLiteral("lblLangContact"));
    ASSERT_TRUE(link);
    QList<QImage> seen;
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* row = list()->topLevelItem(i);
        // QIcon has no comparison operator, so both icons are drawn at the same size and compared
        // as images. Different sizes would give different images even for the same icon.
        const QImage image = row->icon(0).pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull()) << i;
        // Each picture is looked for among the earlier ones, so two languages that share an icon,
        // such as a common fallback, fail here.
        EXPECT_FALSE(seen.contains(image)) << i;
        seen << image;
        const QAction* item = window.findChild<QAction*>(QStringLiteral("miLanguage_%1").arg(shipped[i]));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->icon().pixmap(16, 16).toImage(), image) << i;

        EXPECT_EQ(row->text(1), QStringLiteral("Zandel Team"));
        // In strict mode a malformed address yields an invalid URL with an empty scheme, which
        // then fails the check for https or mailto.
        const QUrl contact(row->text(3), QUrl::StrictMode);
        EXPECT_TRUE(contact.scheme() == QLatin1String("https") || contact.scheme() == QLatin1String("mailto"))
            << row->text(3).toStdString();
        // Making the row current is what updates the link, so the link is read after this step.
        list()->setCurrentItem(row);
        EXPECT_EQ(link->UrlOrEmail(), row->text(3));
    }

    // "Contact The Author" opens the selected row's mail address with the
    // subject as an encoded query item.
    static QUrl opened;
    // The opener is replaced so that no mail program starts. The lambda has no capture and reaches
    // the URL because that variable is static. Returning true reports the address as opened.
    TmelWebLabel::setOpenerForTests([](const QUrl& url) {
        opened = url;
        return true;
    });
    // The loop left the last row, table row 4, as the current one, so its contact is used here.
    // That contact has to be a mail address for the checks below.
    window.findChild<QAction*>(QStringLiteral("ContactTheAuthor1"))->trigger();
    // The opener is shared by all labels, so it is put back before a later test could run into
    // this one.
    TmelWebLabel::setOpenerForTests(nullptr);
    EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
    // The subject is compared after decoding, so its blanks and dots are tested as the reader of
    // the mail would see them, whatever way the URL encodes them.
    const QString subject = QUrlQuery(opened).queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded);
    EXPECT_TRUE(subject.startsWith(QStringLiteral("Your Zandel v"))
                && subject.endsWith(QStringLiteral(" Translation Needs Adjustments ...")))
        << opened.toString().toStdString();
}

TEST_F(LanguageWindowTest, WithoutFilesThePageSaysSoAndTheMenuIsOff)
{
    // No file was shipped, so the language folder exists but is empty.
    TZandelMainFrm& window = open();
    EXPECT_FALSE(window.findChild<QMenu*>(QStringLiteral("Language1"))->menuAction()->isEnabled());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

TEST_F(LanguageWindowTest, ShortcutTextsUseTheLanguagesKeyWords)
{
    // No window has been opened yet, so this is the text from the built-in English table. It gives
    // the starting point for the German result below.
    EXPECT_EQ(LocalizedShortCutToText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)), QStringLiteral("Ctrl+Shift+S"));
    ship(0);
    ship(1);
    writeSettings("[Options]\nLanguage=1\n");
    TZandelMainFrm& window = open();
    // The modifier words are resources whose names include the plus sign, such as "Ctrl+". The
    // shortcut text is put together from them: "Strg+" and "Umschalt+" followed by the key S.
    EXPECT_EQ(resourceString(QStringLiteral("Ctrl+")), QStringLiteral("Strg+"));
    EXPECT_EQ(LocalizedShortCutToText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
              QStringLiteral("Strg+Umschalt+S"));
    const QAction* selectButton = window.findChild<QAction*>(QStringLiteral("tbSelectDirectory"));
    ASSERT_TRUE(selectButton);
    // The tool tip and the menu text carry the shortcut in different forms, in parentheses and
    // after a tab, so both are checked for the German key word.
    EXPECT_TRUE(selectButton->toolTip().endsWith(QStringLiteral("(Strg+O)"))) << selectButton->toolTip().toStdString();
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("SelectDirectory1"))->text(),
              QStringLiteral("Datei/Ordner wählen ...\tStrg+O"));
    // The log of a German start speaks German too.
    EXPECT_EQ(enginetexts::text("sLogFinished"), QStringLiteral("Fertig!"));
}

// The texts the window sets at run time follow a switch too, also those
// made or changed after the start.
TEST_F(LanguageWindowTest, RunTimeTextsFollowASwitch)
{
    ship(0);
    ship(1);
    ASSERT_TRUE(writeTestFile(m_dir.filePath(QStringLiteral("tree/a.txt")), "hello\n"));
    // The listed checksum does not match the file's content, so the run ends with a bad file
    // rather than a clean result.
    ASSERT_TRUE(writeTestFile(m_dir.filePath(QStringLiteral("tree/files.sfv")), "a.txt 00000000\r\n"));
    TZandelMainFrm& window = open();
    // A run leaves its folder and time in the status bars.
    window.checkPath(m_dir.filePath(QStringLiteral("tree")));
    // The check goes on after checkPath() returns. qWaitFor keeps the event loop going until the
    // engine stops, or gives up after 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    // The move targets' menus are made anew when the history changes.
    window.findChild<TKWZTntHistory*>(QStringLiteral("MoveHistory"))->AddItem(m_dir.filePath(QStringLiteral("t/")));

    // The window starts without stored settings, goes to German and then back to English. The
    // second pass catches texts that are translated once but not restored.
    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        window.MyLanguageClick(language);
        // Looks the text up at the moment of the call, so every comparison uses the language that
        // was just chosen.
        const auto res = [](const char* name) { return resourceString(QString::fromLatin1(name)); };
        // Makes sure the German text really differs from the English one. If the file had not been
        // loaded, the comparisons below would all set English against English and pass.
        if (language == 1)
            ASSERT_NE(res("sSelectTargetfolder"), defaultResourceString(QStringLiteral("sSelectTargetfolder")));
        EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("SelectDirectory1"))->text().section(u'\t', 0, 0),
                  res("sAddFilesSelectFileFolder"));
        const QStringList location =
            window.findChild<QLabel*>(QStringLiteral("lblIniLoc"))->toolTip().split(u'\n');
        ASSERT_EQ(location.size(), 3);
        EXPECT_EQ(location[0], res("sLocationOfSettings"));
        EXPECT_EQ(location[2], res("sClickToOpenSettingsFolder"));
        auto* speed = window.findChild<QComboBox*>(QStringLiteral("cbSpeedColumnUnit"));
        // These items are joined from two resources, a unit and a time, so a switch has to build
        // them again rather than look up a single name.
        EXPECT_EQ(speed->itemText(0), res("sUnitByte") + res("sPerSecond"));
        EXPECT_EQ(speed->itemText(14), res("sUnitTByte") + res("sPerHour"));
        EXPECT_EQ(window.findChild<QGroupBox*>(QStringLiteral("rgTaskPrio"))->title(), res("sRgTaskPrio").trimmed());
        auto* skipEdit = window.findChild<QLineEdit*>(QStringLiteral("EditSkipFile"));
        EXPECT_EQ(skipEdit->placeholderText(), res("sHintEditSkipFile"));
        EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("pumSFVMoveSelectedFolders_Subentry_Select"))->text(),
                  res("sSelectTargetfolder"));
        // Both panels begin with a blank, the translated label and a colon, followed by a value
        // left by the run. The value varies, so only the start is compared.
        EXPECT_TRUE(window.progressDisplay().progressPanel(3)->text().startsWith(u' ' + res("sStatusTime") + u':'))
            << window.progressDisplay().progressPanel(3)->text().toStdString();
        EXPECT_TRUE(window.progressDisplay().detailsPanel(4)->text().startsWith(u' ' + res("sStatusCurrentDirectory") + u':'))
            << window.progressDisplay().detailsPanel(4)->text().toStdString();
        // The list tool bars' hints: each button's command and its keys.
        int hints = 0;
        // The loop compares each hint with its own button's text, so no list of expected texts is
        // needed. The text is reduced to the bare command first: the keys after the tab and the
        // ampersand of the mnemonic do not appear in a hint.
        for (const char* bar : {"tbProgress", "tbSummary", "tbBMF"}) {
            for (QAction* button : window.findChild<QToolBar*>(QString::fromLatin1(bar))->actions()) {
                if (button->isSeparator() || button->toolTip().isEmpty())
                    continue;
                ++hints;
                const QString command = button->text().section(u'\t', 0, 0).remove(u'&');
                EXPECT_TRUE(button->toolTip().startsWith(command)) << button->toolTip().toStdString();
            }
        }
        // Counted anew for each language, over the three bars together. It keeps the loop from
        // passing because all buttons were skipped.
        EXPECT_GT(hints, 10);
    }
}

// The bad-file row names its two digests in the language in force.
TEST_F(LanguageWindowTest, TheBadFileRowSpeaksTheLanguage)
{
    ship(0);
    ship(1);
    writeSettings("[Options]\nLanguage=1\n");
    ASSERT_TRUE(writeTestFile(m_dir.filePath(QStringLiteral("tree/a.txt")), "hello\n"));
    // The CRC-32 of "hello" with its line feed is 363A3020, so the listed 00000000 is sure to be
    // reported as a mismatch.
    ASSERT_TRUE(writeTestFile(m_dir.filePath(QStringLiteral("tree/files.sfv")), "a.txt 00000000\r\n"));
    TZandelMainFrm& window = open();
    window.checkPath(m_dir.filePath(QStringLiteral("tree")));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    // This fragment stands between the two labelled digests, so the filter finds the row without
    // relying on the translated words.
    const QStringList bad = logTexts().filter(QStringLiteral("] <> "));
    ASSERT_EQ(bad.size(), 1) << logTexts().join(u'|').toStdString();
    // The digest computed from the file comes first and the listed one second, each followed by
    // its German label. Swapped values or an English label would fail.
    EXPECT_TRUE(bad[0].contains(QStringLiteral("(CRC 363A3020 [Zieldatei] <> 00000000 [Erwartet])"))) << bad[0].toStdString();
}

// The languages page shows the active language selected, and each row's
// translation date in the short date form.
TEST_F(LanguageWindowTest, TheLanguagesPageSelectsTheActiveLanguage)
{
    ship(0);
    ship(1);
    ship(4);
    writeSettings("[Options]\nLanguage=1\n");
    TZandelMainFrm& window = open();
    // The expected date goes through the same locale as the window's, so the test does not depend
    // on the machine's date format. List position 2 below is table row 4.
    EXPECT_EQ(list()->topLevelItem(0)->text(2), QLocale().toString(QDate(2022, 7, 23), QLocale::ShortFormat));
    EXPECT_EQ(list()->topLevelItem(2)->text(2), QLocale().toString(QDate(2022, 7, 5), QLocale::ShortFormat));

    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
    auto* settingsPages = window.findChild<QTabWidget*>(QStringLiteral("pcSettings"));
    // Another row is made current while German is active, so showing the page has visible work to
    // do.
    list()->setCurrentItem(list()->topLevelItem(2));
    // The languages page must be left first: choosing a tab that is already current causes no
    // change, and the selection would not be tested.
    settingsPages->setCurrentIndex(0);
    pages->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("tsSettings")));
    settingsPages->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("tsLanguages")));
    ASSERT_TRUE(list()->currentItem());
    EXPECT_EQ(list()->currentItem()->data(0, Qt::UserRole).toInt(), 1);
    // In Qt's item views the current item and the selection are separate states, and the highlight
    // follows the selection, so both are checked.
    EXPECT_TRUE(list()->currentItem()->isSelected());

    // Shown again with the outer page.
    list()->setCurrentItem(list()->topLevelItem(0));
    // The inner tab stays on the languages page while the outer one leaves and returns. The inner
    // tab widget sees no page change, so the selection has to react to the page being shown again.
    pages->setCurrentIndex(0);
    pages->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("tsSettings")));
    EXPECT_EQ(list()->currentItem()->data(0, Qt::UserRole).toInt(), 1);
}

// File › Pause holds the tray's pause items once, whatever language files
// there are and however often the language changes, so Ctrl+P is one
// shortcut and pauses and continues a run.
struct PauseMenuCase {
    // Also serves as the ending of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::vector<int> shipped;
    std::vector<int> switches;  // languages switched to after the start
};

// GoogleTest finds this function through the parameter's type and uses it in its messages; without
// it, it would print the raw bytes of the struct.
void PrintTo(const PauseMenuCase& c, std::ostream* os)
{
    *os << c.name;
}

class PauseMenuTest : public LanguageWindowTest, public ::testing::WithParamInterface<PauseMenuCase> {};

TEST_P(PauseMenuTest, FilePauseHoldsTheTrayItemsOnceAndCtrlPPauses)
{
    for (int row : GetParam().shipped)
        ship(row);
    TZandelMainFrm& window = open();
    // These switches happen after the menus were built, so items added again by a retranslation
    // show up as a wrong count below.
    for (int row : GetParam().switches)
        window.MyLanguageClick(row);

    const auto* tray = window.findChild<QMenu*>(QStringLiteral("miPauseMain"));
    const auto* file = window.findChild<QMenu*>(QStringLiteral("mmiPauseMain"));
    ASSERT_TRUE(tray && file);
    const QList<QAction*> items = tray->actions();
    const QList<QAction*> copies = file->actions();
    // Asserted, not just expected, because the loop indexes both lists with the same i.
    ASSERT_EQ(copies.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(copies[i]->isSeparator(), items[i]->isSeparator()) << i;
        EXPECT_EQ(copies[i]->text(), items[i]->text()) << i;
        // The copy's name is the tray item's name with an "m" in front, just as the menu
        // miPauseMain has mmiPauseMain beside it. Separators are left out of the name check.
        if (!items[i]->isSeparator())
            EXPECT_EQ(copies[i]->objectName(), u'm' + items[i]->objectName());
    }

    window.activateWindow();
    // Shortcuts are matched for the active window, so a key sent before activation could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Sets the running state by hand, so the shortcut can be tested without files to check and
    // without a race against the end of a real run.
    window.runState().SetRunning(true);
    // If two enabled actions shared Ctrl+P, Qt would report the shortcut as ambiguous and trigger
    // neither, so Paused() would stay false. The first press must pause and the second continue.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(window.engine().Paused());
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(window.engine().Paused());
    // Ends the pretended run before the window is torn down.
    window.runState().SetRunning(false);
}

const PauseMenuCase kPauseMenuCases[] = {
    {"NoLanguageFiles", {}, {}},
    {"ShippedEnglish", {0}, {}},
    {"GermanAndBack", {0, 1}, {1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Languages, PauseMenuTest, ::testing::ValuesIn(kPauseMenuCases),
                         [](const ::testing::TestParamInfo<PauseMenuCase>& info) { return std::string(info.param.name); });

// The shipped files are judged by the program's own English table, as at
// start-up: a name it does not know, or a text it would refuse (changed
// placeholders, markup, control characters), is a fault of the file.
TEST(ShippedLanguageFileTest, EveryEntryIsKnownAndTaken)
{
    // An unknown name has to give nullopt, because resourceString() would answer with the name
    // itself and hide the mistake. The built-in text is used rather than the current one, so the
    // result does not depend on a loaded language.
    const languagefile::EnglishLookup english = [](const QString& name) -> std::optional<QString> {
        if (!hasResourceString(name))
            return std::nullopt;
        return defaultResourceString(name);
    };
    for (int row = 0; row < kLanguageRows; ++row) {
        SCOPED_TRACE(languageFileName(row).toStdString());
        const LanguageFileState state =
            examineLanguageFile(QStringLiteral(ZANDEL_TEST_LANGUAGE_DIR), row, false, english);
        // Asserted, since the state of an absent file says nothing about its contents. The trace
        // above names the file concerned.
        ASSERT_TRUE(state.present);
        EXPECT_TRUE(state.compatible) << state.problem.toStdString();
        EXPECT_TRUE(state.contents.refusals.isEmpty()) << state.contents.refusals.join(u'\n').toStdString();
        // English is built in; every other file translates something.
        EXPECT_EQ(state.contents.texts.isEmpty(), row == 0);
    }
}

}  // namespace

namespace {

// The same window, for the update check, the about box and the help menu.
using HelpWindowTest = LanguageWindowTest;

TEST_F(HelpWindowTest, WithoutAnAddressNothingIsContacted)
{
    // The server would offer a newer release, but its address is never written to the settings, so
    // it must see no connection.
    FakeServer server(FakeServer::Mode::Reply, okReply("[Zandel]\r\nVersion=9.0.0\r\n"));
    // The check is switched on and its last date lies far back, so it would be due at once if
    // there were an address.
    writeSettings("[Options]\ncbAutoCheck=1\nAutoCheckDate=2000-01-01\n");
    TZandelMainFrm& window = open();
    QTest::qWait(200);
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("Cbec1"))->isEnabled());
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("miVisitWebsite"))->isVisible());
    // Called directly, since the disabled action would not trigger. This shows that the handler
    // itself also refuses to run without an address.
    window.Cbec1Click();
    QTest::qWait(200);
    EXPECT_FALSE(window.updateChecker().isRunning());
    EXPECT_EQ(server.connections, 0);
}

// The automatic check's box shows the stored choice only while an address
// is set; without one it is off and disabled, and closing the window keeps
// the stored choice in the file.
TEST_F(HelpWindowTest, AutoCheckBoxFollowsTheAddressAndKeepsTheStoredChoice)
{
    struct Case {
        bool address;
        // An empty string leaves the key out of the file. With an address that shows the box
        // checked, the same as a stored 1.
        const char* stored;  // the key's line, or nothing
        bool checked;
        bool enabled;
    };
    const Case cases[] = {
        {false, "cbAutoCheck=1\n", false, false},
        {false, "", false, false},
        {true, "cbAutoCheck=1\n", true, true},
        {true, "cbAutoCheck=0\n", false, true},
        {true, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address ? "address, " : "no address, ") + c.stored);
        // The reply offers a version older than the program's own, so even an answered check would
        // bring no update to show.
        FakeServer server(FakeServer::Mode::Reply, okReply("[Zandel]\r\nVersion=0.0.1\r\n"));
        // Today's date as the last check keeps the automatic one from being due, so each case
        // looks at the box alone.
        QByteArray ini = QByteArray("[Options]\nAutoCheckDate=") + QDate::currentDate().toString(Qt::ISODate).toLatin1()
                         + '\n' + c.stored;
        if (c.address)
            ini += "UpdateURL=" + server.url().toEncoded() + '\n';
        writeSettings(ini);
        TZandelMainFrm& window = open();
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("cbAutoCheck"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->isChecked(), c.checked);
        EXPECT_EQ(box->isEnabled(), c.enabled);
        window.close();
        // The window is destroyed before the next round writes new settings and opens another one,
        // so the old window cannot write over them.
        m_window.reset();
        QFile file(m_dir.filePath(QStringLiteral("config/Zandel/zandel.ini")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // In the first case the box is unchecked and disabled, yet the file must still hold
        // cbAutoCheck=1: the box's look may not be saved as the user's choice. Where the key was
        // absent, the default 1 is expected in the file.
        EXPECT_TRUE(saved.contains(*c.stored ? c.stored : "cbAutoCheck=1\n")) << saved.toStdString();
    }
}

TEST_F(HelpWindowTest, NewerReleaseShowsTheDialogWithLiteralTexts)
{
    FakeServer server(FakeServer::Mode::Reply,
                      okReply("[Zandel]\r\nVersion=9.0.0\r\nVersionStr=<b>v9</b>\r\ndtDOR=45000\r\n"));
    // The automatic check is off, so the connection counted below can come from the clicks alone.
    writeSettings("[Options]\ncbAutoCheck=0\nUpdateURL=" + server.url().toEncoded() + "\n");
    TZandelMainFrm& window = open();
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("Cbec1"))->isEnabled());
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("miVisitWebsite"))->isVisible());

    // Two clicks in a row make one request.
    window.Cbec1Click();
    window.Cbec1Click();
    // The form is created when the reply arrives, so the pointer is tested before its visibility.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.updateForm() && window.updateForm()->isVisible(); }, 10000));
    EXPECT_EQ(server.connections, 1);
    auto* latest = window.updateForm()->findChild<QLabel*>(QStringLiteral("lblnewversion"));
    // A label's default format guesses whether a text is markup and would show this one in bold.
    // The version text comes from the server, so it has to appear literally, tags included.
    EXPECT_EQ(latest->textFormat(), Qt::PlainText);
    EXPECT_TRUE(latest->text().startsWith(QStringLiteral("<b>v9</b> ("))) << latest->text().toStdString();
    auto* local = window.updateForm()->findChild<QLabel*>(QStringLiteral("lbloldversion"));
    EXPECT_TRUE(local->text().startsWith(QStringLiteral("v0.1.0 ("))) << local->text().toStdString();
    // Once the dialog is dismissed the menu item has to be usable for another check.
    window.updateForm()->reject();
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("Cbec1"))->isEnabled());
}

TEST_F(HelpWindowTest, AboutBoxIsOneAtATimeAndF1OpensIt)
{
    TZandelMainFrm& window = open();
    QAction* about = window.findChild<QAction*>(QStringLiteral("About1"));
    EXPECT_EQ(about->shortcut(), QKeySequence(Qt::Key_F1));
    about->trigger();
    // QPointer turns null when the box is deleted, which lets the test see the deletion without
    // touching freed memory.
    QPointer<TfrmAbout> first = window.aboutBox();
    ASSERT_TRUE(first);
    about->trigger();
    EXPECT_EQ(window.aboutBox(), first.data());
    first->close();
    QTest::qWait(0);
    // The closed box is deleted through a posted event, and handling ordinary events need not
    // deliver that kind, so it is sent explicitly. After that the window must have forgotten the
    // box, so that the next call makes a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window.aboutBox(), nullptr);
    about->trigger();
    EXPECT_NE(window.aboutBox(), nullptr);
}

// The program shows its own picture before it is installed: in the About
// box, in the window's frame and as the idle tray icon. The box stays in
// the screen's work area however the window lies.
TEST_F(HelpWindowTest, TheAboutBoxShowsTheProgramsPictureInsideTheWorkArea)
{
    TZandelMainFrm& window = open();
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    // Drawn at 32 by 32, the size the box shows; the tray icon is compared at 16 by 16 instead.
    const QImage picture = QIcon(QStringLiteral(":/desktop/zandel.svg")).pixmap(32, 32).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), picture);
    EXPECT_EQ(window.progressDisplay().trayIcon().pixmap(16, 16).toImage(),
              QIcon(QStringLiteral(":/desktop/zandel.svg")).pixmap(16, 16).toImage());

    const QRect workArea = window.screen()->availableGeometry();
    // Leaves about 40 pixels of the window inside the lower right corner. A box placed relative to
    // the window without a limit would reach beyond the work area.
    window.move(workArea.right() - 40, workArea.bottom() - 40);
    window.findChild<QAction*>(QStringLiteral("About1"))->trigger();
    TfrmAbout* box = window.aboutBox();
    ASSERT_TRUE(box);
    const QPixmap shown = box->findChild<QLabel*>(QStringLiteral("ImageTRG"))->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.toImage(), picture);
    // The frame geometry includes the title bar and borders, so these have to fit into the work
    // area too.
    const QRect frame = box->frameGeometry();
    EXPECT_TRUE(workArea.contains(frame)) << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height()
                                          << " in " << workArea.width() << 'x' << workArea.height() << " window "
                                          << window.frameGeometry().x() << ',' << window.frameGeometry().y() << ' '
                                          << window.frameGeometry().width() << 'x' << window.frameGeometry().height();
}

TEST_F(HelpWindowTest, HelpItemsFollowTheEditorSetting)
{
    writeSettings("[Options]\nsEditChecksumFileApp=/no/such/editor\n");
    TZandelMainFrm& window = open();
    auto* documents = window.findChild<QMenu*>(QStringLiteral("miHelpAndInfoDocuments"));
    ASSERT_TRUE(documents);
    // The count is asserted so that the loops below cannot pass on an empty menu.
    ASSERT_EQ(documents->actions().size(), 4);
    // The items' states are refreshed when the menu is about to open. Emitting the signal does
    // this without a popup, and it has to be repeated after the setting changes.
    emit documents->aboutToShow();
    for (QAction* item : documents->actions())
        EXPECT_FALSE(item->isEnabled());
    // "true" is a command found through the search path on a Linux system, so a bare program name
    // must count as well as a full path. The new text takes effect without a restart.
    window.findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"))->setText(QStringLiteral("true"));
    emit documents->aboutToShow();
    for (QAction* item : documents->actions())
        EXPECT_TRUE(item->isEnabled());
}

}  // namespace
