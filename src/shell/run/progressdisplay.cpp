// SPDX-License-Identifier: GPL-3.0-or-later
#include "progressdisplay.h"

#include "checkaccounting.h"
#include "checkengine.h"
#include "checksumtypes.h"
#include "guihost.h"
#include "resourcestrings.h"
#include "rowwriters.h"
#include "runstatecontroller.h"
#include "runvalues.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Also the pace at which the tray icon alternates after a run with both warnings and errors.
constexpr int kStatusIntervalMs = 500;
// The lower status bar's height in the window's layout at 96 pixels per inch.
constexpr int kDesignStatusBarHeight = 19;
constexpr int kPanelPadding = 8;
// Width and height of the tray images in pixels; the fixed coordinates of the bars (up to column
// and row 14) rely on it.
constexpr int kTraySize = 16;

QString res(const char* name)
{
    return resourceString(QString::fromLatin1(name));
}

// The percentages are sums of float shares, so rounding can carry them slightly past 100.
float clampPercent(float value)
{
    return std::clamp(value, 0.0f, 100.0f);
}

QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

// Delphi-style Rectangle: the pen draws the outer ring of pixels, the brush
// fills what lies inside; right and bottom edges are excluded.
void drawBar(QImage& image, int xFrom, int xTo, int height, QColor pen, QColor brush)
{
    // At most 14 rows, so a full bar covers rows 1 to 14 and leaves the top and bottom row of the
    // image free.
    height = std::clamp(height, 0, 14);
    if (height == 0)
        return;
    // Bars grow upwards from row 14: height 3 fills rows 12 to 14.
    const int top = 15 - height;
    for (int y = top; y < 15; ++y) {
        for (int x = xFrom; x < xTo; ++x) {
            const bool ring = y == top || y == 14 || x == xFrom || x == xTo - 1;
            image.setPixelColor(x, y, ring ? pen : brush);
        }
    }
}

// Truncated, not rounded, so the full 14 rows appear only at 100 percent: 50 gives 7, 99.9 gives
// 13, and anything below about 7.2 draws no bar.
int barHeight(float percent)
{
    return static_cast<int>(std::trunc(percent * 14.0f / 100.0f));
}

}  // namespace

// The panels are built before the signals and the timer are connected, because UpdateStatusbar
// writes to the labels without testing them.
ProgressDisplay::ProgressDisplay(CheckEngine& engine, GuiHost& host, RunStateController& runState,
                                 QWidget* window, QStatusBar* StatusBarDetails, QStatusBar* StatusBarProgress,
                                 QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_host(host)
    , m_runState(runState)
    , m_window(window)
    , m_detailsBar(StatusBarDetails)
    , m_progressBar(StatusBarProgress)
    , m_taskbar(window)
    , m_appTitle(engine.options().sAppTitle)
{
    // The panels are permanent widgets, so a status tip shown in the bar
    // never hides them; the last panel of each bar takes the rest of the
    // width and clips a long folder instead of widening the window.
    const auto makePanels = [](QStatusBar* bar, auto& panels, const QString& prefix) {
        for (std::size_t i = 0; i < panels.size(); ++i) {
            // Made even when bar is null, so the panel arrays hold a label in each place either
            // way.
            auto* label = new QLabel(bar);
            label->setObjectName(prefix + QString::number(i));
            label->setTextFormat(Qt::PlainText);
            const bool last = i + 1 == panels.size();
            if (last)
                label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            if (bar)
                bar->addPermanentWidget(label, last ? 1 : 0);
            panels[i] = label;
        }
    };
    makePanels(StatusBarDetails, m_details, QStringLiteral("StatusBarDetailsPanel"));
    makePanels(StatusBarProgress, m_progress, QStringLiteral("StatusBarProgressPanel"));

    runState.setProgressDisplay(this);
    connect(&host, &GuiHost::statusbarUpdateRequested, this, &ProgressDisplay::UpdateStatusbar);
    connect(&host, &GuiHost::captionResetRequested, this, &ProgressDisplay::resetCaption);
    // Only a change from running to stopped marks an ended run; a repeated "not running" does not.
    // The next UpdateStatusbar that finds the engine stopped consumes the mark.
    connect(&host, &GuiHost::runningStateChanged, this, [this](bool running) {
        if (m_runActive && !running)
            m_runEnded = true;
        m_runActive = running;
    });

    m_tStatusUpdate = new QTimer(this);
    m_tStatusUpdate->setObjectName(QStringLiteral("tStatusUpdate"));
    m_tStatusUpdate->setInterval(kStatusIntervalMs);
    connect(m_tStatusUpdate, &QTimer::timeout, this, &ProgressDisplay::tStatusUpdateTimer);
    // Runs from here on, not just during a run, since the icon also alternates while idle.
    m_tStatusUpdate->start();
}

// The run state keeps only a guarded pointer to the display, so either may
// go first.
ProgressDisplay::~ProgressDisplay() = default;

// Shown at once if the tray icon is active and idle with no result to report; otherwise the image
// waits for the next update that needs it.
void ProgressDisplay::setIdleImage(const QImage& image)
{
    m_idleImage = image;
    UpdateTrayIcon();
}

// Nothing is redrawn here: the new source is first asked when the next tray image is made.
void ProgressDisplay::setLogImages(LogImageSource images)
{
    m_logImages = std::move(images);
}

QLabel* ProgressDisplay::detailsPanel(int index) const
{
    return index >= 0 && index < detailsPanelCount ? m_details[static_cast<std::size_t>(index)] : nullptr;
}

QLabel* ProgressDisplay::progressPanel(int index) const
{
    return index >= 0 && index < progressPanelCount ? m_progress[static_cast<std::size_t>(index)] : nullptr;
}

// Gives one decimal and at least integerDigits digits before it: 7.5 with 3 digits becomes
// "007.5", with 2 digits "07.5". A longer number is not cut, so 100 with 2 digits stays "100.0".
QString ProgressDisplay::formatPercent(float value, int integerDigits)
{
    QString text = QString::number(static_cast<double>(value), 'f', 1);
    // QString::number writes "." whatever the locale, so the dot is found here and replaced by the
    // locale's own decimal point below.
    const qsizetype dot = text.indexOf(u'.');
    QString whole = text.left(dot);
    // The sign is set aside so that the zeros are put after it: "-007.5", not "0-7.5".
    const bool negative = whole.startsWith(u'-');
    if (negative)
        whole.remove(0, 1);
    whole = whole.rightJustified(integerDigits, u'0');
    return (negative ? QStringLiteral("-") : QString()) + whole + QLocale().decimalPoint() + text.mid(dot + 1);
}

// With alsoApplicationTitle false, m_applicationTitle keeps whatever text it was last given.
void ProgressDisplay::setCaption(const QString& caption, bool alsoApplicationTitle)
{
    if (m_window)
        m_window->setWindowTitle(caption);
    if (alsoApplicationTitle)
        m_applicationTitle = caption;
}

void ProgressDisplay::resetCaption()
{
    setCaption(m_appTitle, true);
}

// Reuses the progress text of the last update that built one, so the title shows where the run
// stood when it paused without computing anything again.
void ProgressDisplay::showPausedCaption()
{
    setCaption(m_appTitle + m_captionProgressText + u' ' + res("sPaused"), true);
}

// Takes the run's shared values as they stand and brings panels, titles, taskbar and tray in line
// with them. It is reached through the host's signal and the status timer. The percentages and
// totals must be worked out first, since the later steps read them.
void ProgressDisplay::UpdateStatusbar()
{
    const bool running = m_engine.Running();
    const QString fileType = aCHTypes[m_engine.byType()].sFileType;
    const float prozFile = m_engine.prozFile;

    // A file counts 1/n of its checksum file, a checksum file 1/m of the run;
    // the engine keeps the finished shares, the share in work is added here.
    float checksumFileProgress = EntryPercent;
    // With 4 entries, EntryPercent at 50 and the current file half done, this gives 50 + 25 * 50 /
    // 100 = 62.5. An empty entry list adds nothing, which also avoids dividing by zero.
    const auto entryCount = static_cast<float>(aCSEntries.size());
    if (entryCount > 0)
        checksumFileProgress += (100.0f / entryCount) * prozFile / 100.0f;
    m_checksumFileProgress = clampPercent(checksumFileProgress);
    // Continues with the clamped share from above: for the first of 2 checksum files at 62.5
    // percent, the total is 0 + 50 * 62.5 / 100 = 31.25.
    float totalProgress = ChecksumFilePercent;
    if (ChecksumFileCount > 0)
        totalProgress += (100.0f / static_cast<float>(ChecksumFileCount)) * m_checksumFileProgress / 100.0f;
    m_totalProgress = clampPercent(totalProgress);
    // The highest total so far; this method only ever raises it.
    m_totalProgressMax = std::max(m_totalProgressMax, m_totalProgress);

    // CurrentResultIndex counts from 0, so the first of 5 shows as "1/5" and an index of -1 as
    // "0/5".
    const QString position = QString::number(CurrentResultIndex + 1) + u'/' + QString::number(ChecksumFileCount);
    QString detailsPosition;
    if (ChecksumFileCount > 0)
        detailsPosition = position;
    else if (RunResults.iaFileLen > 0)
        detailsPosition = QStringLiteral("0/") + QString::number(RunResults.iaFileLen);
    else
        detailsPosition = QStringLiteral("0/0");
    m_details[0]->setText(u' ' + fileType + u' ' + detailsPosition);

    // The totals are rebuilt on every update, so repeated calls do not count a result twice. The
    // range test skips the sum when no result is current. The panels below and the tray icon of a
    // finished run read these totals.
    ResetTotalCounters();
    if (CurrentResultIndex >= 0 && CurrentResultIndex < RunResults.iaFileLen)
        addRunTotals(CurrentResultIndex + 1);
    m_runState.SetBadMissingTotal(TotalBad + TotalMissing);

    m_details[1]->setText(u' ' + res("sStatusGood") + QStringLiteral(": ") + QString::number(TotalGood) + u' ');
    m_details[2]->setText(u' ' + res("sStatusBad") + QStringLiteral(": ") + QString::number(TotalBad) + u' ');
    m_details[3]->setText(u' ' + res("sStatusMissing") + QStringLiteral(": ") + QString::number(TotalMissing)
                          + u' ');

    // Three integer digits keep the title's length steady from "007.5" to "100.0"; the panels
    // further down use two.
    const QString fileText = res("sProgressFile") + QStringLiteral(": ") + formatPercent(prozFile, 3) + u'%';
    const QString checksumFileText =
        fileType + QStringLiteral(": ") + formatPercent(m_checksumFileProgress, 3) + u'%';
    const QString totalText = res("sProgressTotal") + QStringLiteral(": ") + formatPercent(m_totalProgress, 3) + u'%';

    // An aborted run loses its progress title at once, even while the engine still reports that it
    // is running.
    if (m_engine.bAbort || !running) {
        setCaption(m_appTitle, true);
    } else if (CurrentResultIndex >= 0 && RunResults.iaFileLen > 0) {
        m_shownDirectory = folderPart(CurrentChecksumFile);
        // Kept in a member because showPausedCaption needs it after this call.
        m_captionProgressText = QStringLiteral(" (") + position + QStringLiteral(") - ") + fileText
                                + QStringLiteral(" - ") + checksumFileText + QStringLiteral(" - ") + totalText;
        const QString caption = m_appTitle + m_captionProgressText;
        // In this paused case only the window title changes; the application title stays as it was
        // last set.
        if ((m_engine.PauseRequest == 2 || m_engine.PauseRequest == 3) && m_engine.Paused())
            setCaption(caption + u' ' + res("sPaused"), false);
        else
            setCaption(caption, true);
    }

    m_progress[0]->setText(u' ' + res("sStatusFileProgress") + QStringLiteral(": ") + formatPercent(prozFile, 2)
                           + QStringLiteral("% "));
    m_progress[1]->setText(u' ' + fileType + u' ' + res("sStatusProgress") + QStringLiteral(": ")
                           + formatPercent(m_checksumFileProgress, 2) + QStringLiteral("% "));
    m_progress[2]->setText(u' ' + res("sStatusTotalProgress") + QStringLiteral(": ")
                           + formatPercent(m_totalProgress, 2) + QStringLiteral("% "));

    const QString timeCaption = u' ' + res("sStatusTime") + QStringLiteral(": ");
    // A start tick of 0 means that no start was recorded; the host's tick count is always above 0,
    // so a real start cannot be mistaken for it. When idle, RunTimeText goes back to zero but
    // m_shownTime is left alone, so the panel keeps the last run's time.
    if (RunStartTick != 0 && running) {
        RunTimeText = fctFormatTime(m_host.tickCount() - RunStartTick, 0);
        m_shownTime = RunTimeText;
    } else {
        RunTimeText = fctFormatTime(0, 0);
    }
    // The first update after a run shows where and how long it ended, also
    // when the run was too short for the status timer to show it at all;
    // later updates keep these texts.
    if (!running && m_runEnded) {
        // Cleared so that this is done once per run: the tick count goes on rising, and measuring
        // again on a later idle update would stretch the time shown.
        m_runEnded = false;
        m_shownDirectory = folderPart(CurrentChecksumFile);
        if (RunStartTick != 0)
            m_shownTime = fctFormatTime(m_host.tickCount() - RunStartTick, 0);
    }
    // Written on every update, so their words follow a language switch
    // also while no run changes their values.
    if (!m_shownDirectory.isNull())
        m_details[4]->setText(u' ' + res("sStatusCurrentDirectory") + QStringLiteral(": ") + m_shownDirectory + u' ');
    if (!m_shownTime.isNull())
        m_progress[3]->setText(timeCaption + m_shownTime);

    // Comes after all the texts are set, because the widths are measured from what the labels hold
    // now.
    AutoSizeStatusPanels();

    if (!running) {
        m_runState.refreshCommandStates();
        // Idle, so the bar is emptied as well as hidden; the next run does not begin with the old
        // value on show.
        m_taskbar.setPosition(0);
        m_taskbar.setShowInTaskbar(false);
    } else {
        // Cut to a whole number, so 99.9 is passed on as 99 and 100 appears only at the very end.
        m_taskbar.setPosition(static_cast<int>(m_totalProgress));
        m_taskbar.setShowInTaskbar(true);
    }

    // Comes last because the tray image and its tool tip use the percentages and totals worked out
    // above.
    UpdateTrayIcon();
}

void ProgressDisplay::AutoSizeStatusPanels()
{
    // Panels of the lower bar fit their texts; those of the upper bar only
    // grow, so the percentages do not make them jitter. The last panel of
    // each bar takes the remaining width.
    for (std::size_t i = 0; i + 1 < m_details.size(); ++i) {
        // A fixed width, so the panel shrinks again when its text gets shorter.
        QLabel* label = m_details[i];
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + kPanelPadding);
    }
    for (std::size_t i = 0; i + 1 < m_progress.size(); ++i) {
        QLabel* label = m_progress[i];
        const int wanted = label->fontMetrics().horizontalAdvance(label->text()) + kPanelPadding;
        // The minimum is raised but never lowered, so a panel widened for "100.0%" stays that wide
        // at "07.5%".
        if (label->minimumWidth() < wanted)
            label->setMinimumWidth(wanted);
    }
    // The design height scaled to the screen, or more when the font needs it:
    // a clipped status text helps nobody.
    for (QStatusBar* bar : {m_detailsBar.data(), m_progressBar.data()}) {
        if (!bar)
            continue;
        // At 120 dots per inch this is 19 * 120 / 96 = 23.75, rounded to 24.
        const int height = qRound(kDesignStatusBarHeight * bar->logicalDpiY() / 96.0);
        // Set only on a change, since this runs with every update and a new minimum makes the
        // layout work again.
        if (bar->minimumHeight() != height)
            bar->setMinimumHeight(height);
    }
}

// Asks the source given to setLogImages first and falls back on the style's icons, where an index
// without a case of its own gets the file icon. The result has the same size and format either
// way, so drawBar can set pixels in it directly.
QImage ProgressDisplay::logImage(int index) const
{
    QPixmap pixmap;
    if (m_logImages) {
        pixmap = m_logImages(index);
    } else {
        QStyle::StandardPixmap standard = QStyle::SP_FileIcon;
        switch (index) {
        case eliWarning: standard = QStyle::SP_MessageBoxWarning; break;
        case eliError: standard = QStyle::SP_MessageBoxCritical; break;
        case eliAllOK: standard = QStyle::SP_DialogApplyButton; break;
        default: break;
        }
        // The ratio of 1.0 asks for 16 real pixels, also on a high-density screen.
        pixmap = QApplication::style()->standardIcon(standard).pixmap(QSize(kTraySize, kTraySize), 1.0);
    }
    QImage image(kTraySize, kTraySize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared first; if there is no pixmap, the
    // result is simply transparent.
    image.fill(Qt::transparent);
    if (!pixmap.isNull()) {
        QPainter painter(&image);
        // Drawing into the full square scales a pixmap of another size to fit.
        painter.drawImage(QRect(0, 0, kTraySize, kTraySize), pixmap.toImage());
    }
    return image;
}

// Sends m_trayToolTip along as it stands, so a caller with a new text must store it first; the
// alternating icon relies on the old text being kept.
void ProgressDisplay::showTrayImage(const QImage& image)
{
    m_trayImage = image;
    m_trayIcon = QIcon(QPixmap::fromImage(image));
    emit trayIconChanged(m_trayIcon, m_trayToolTip);
}

void ProgressDisplay::UpdateTrayIcon()
{
    if (!m_trayActive)
        return;
    const QString nl = QStringLiteral("\n");
    QImage image;
    QString toolTip;

    if (!m_engine.Running()) {
        // Stands for "nothing to report" and is replaced below when a run left a result. The order
        // of the tests is the ranking: an abort hides the outcome, and warnings together with
        // errors are tested before either alone.
        int index = eliFileExists;
        toolTip = m_appTitle;
        if (m_engine.bAbort) {
            index = eliWarning;
            toolTip += nl + res("sUserAborted") + QStringLiteral(" ...");
        } else if (m_engine.bAbortFolder) {
            index = eliWarning;
            toolTip += nl + res("sAbortFolderSetting") + QStringLiteral(" ...");
        } else if (m_engine.bAbortProgress) {
            index = eliWarning;
            toolTip += nl + res("sAbortProgressSetting") + QStringLiteral(" ...");
        } else if (prCurrent == eprWarningPlusError) {
            index = eliError;
            toolTip += nl + res("sFinishedWithWarnings") + nl + res("sFinishedWithErrors");
        } else if (prCurrent == eprWarning || (ChecksumFileCount == 0 && RunResults.iaFileLen > 0)) {
            // Also reached when there are results but no checksum file was counted, even if no
            // warning was recorded.
            index = eliWarning;
            toolTip += nl + res("sFinishedWithWarnings");
        } else if (prCurrent == eprError) {
            index = eliError;
            toolTip += nl + res("sFinishedWithErrors");
        } else if (TotalGood > 0) {
            index = eliAllOK;
            toolTip += nl + res("sFinishedOK");
        }
        // The idle image replaces only the neutral icon, so it never covers the outcome of a run.
        image = index == eliFileExists && !m_idleImage.isNull() ? m_idleImage : logImage(index);
    } else if (m_engine.Paused()) {
        // Without a glyph of its own the display uses the style's pause icon.
        QPixmap glyph = m_pauseGlyph;
        if (glyph.isNull())
            glyph = QApplication::style()->standardIcon(QStyle::SP_MediaPause).pixmap(QSize(kTraySize, kTraySize), 1.0);
        image = QImage(kTraySize, kTraySize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawImage(QRect(0, 0, kTraySize, kTraySize), glyph.toImage());
        painter.end();
        toolTip = m_appTitle + nl + res("sPaused") + QStringLiteral(" ...");
    } else {
        // The file icon is the background for three bars, each three columns wide: current file,
        // current checksum file and whole run, from left to right.
        image = logImage(eliFileExists);
        const QColor black(0, 0, 0);
        const QColor red(255, 0, 0);
        const QColor olive(128, 128, 0);
        const QColor yellow(255, 255, 0);
        const bool newBadMissing = m_engine.bNewBadMissing;
        // At 50 percent the height is 7, which fills rows 8 to 14 in columns 2 to 4. This bar
        // stays black whatever was found.
        drawBar(image, 2, 5, barHeight(m_engine.prozFile), black, black);
        const QColor second = newBadMissing ? red : black;
        drawBar(image, 7, 10, barHeight(m_checksumFileProgress), second, second);
        QColor thirdPen = black;
        QColor thirdBrush = black;
        // New bad or missing files outrank a warning, so red wins over yellow. In the warning case
        // the ring is olive and only the middle column is yellow.
        if (newBadMissing) {
            thirdPen = thirdBrush = red;
        } else if (prCurrent == eprWarning || prCurrent == eprWarningPlusError) {
            thirdPen = olive;
            thirdBrush = yellow;
        }
        drawBar(image, 12, 15, barHeight(m_totalProgress), thirdPen, thirdBrush);

        const QString position = QString::number(CurrentResultIndex + 1) + u'/' + QString::number(ChecksumFileCount);
        toolTip = m_productName + nl + res("sProgressFile") + QStringLiteral(": ")
                  + formatPercent(m_engine.prozFile, 2) + u'%' + nl + aCHTypes[m_engine.byType()].sFileType + u' '
                  + position + QStringLiteral(": ") + formatPercent(m_checksumFileProgress, 2) + u'%' + nl
                  + res("sProgressTotal") + QStringLiteral(": ") + formatPercent(m_totalProgress, 2) + u'%';
    }

    // Stored before the image is shown, because showTrayImage sends this member with its signal.
    m_trayToolTip = toolTip;
    showTrayImage(image);
}

// A run holds the window's thread, so during one this slot is reached only when events are let
// through.
void ProgressDisplay::tStatusUpdateTimer()
{
    if (m_engine.Running()) {
        // While paused nothing is refreshed here, so the titles set for the pause stay in place.
        if (!m_engine.Paused()) {
            UpdateStatusbar();
            // Gives the window a chance to paint the new texts before the run goes on.
            m_host.ProcessMessages();
        }
        return;
    }
    if (prCurrent == eprWarningPlusError && m_trayActive) {
        // Flips between 0 (error icon) and 1 (warning icon), so that one icon reports both results
        // in turn.
        m_blinkTag = 1 - m_blinkTag;
        showTrayImage(logImage(m_blinkTag == 0 ? eliError : eliWarning));
    }
}
