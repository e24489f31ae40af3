// SPDX-License-Identifier: GPL-3.0-or-later
#include "runrig.h"

#include "systemcritical.h"
#include "taskbarprogress.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// ---- The outcome merge ----

struct MergeCase {
    const char* name;
    eProgressResult before;
    eProgressResult noted;
    eProgressResult after;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The rule behind the rows: a warning and an error add up to eprWarningPlusError in either order,
// a repeated kind changes nothing, and eprOK wipes out whatever was there. For example, eprError
// noted after eprWarning gives eprWarningPlusError, but after eprOK it gives plain eprError. The
// names become test names, so they must be unique and made of letters, digits or underscores.
const MergeCase kMergeCases[] = {
    {"FirstWarning", eprNone, eprWarning, eprWarning},
    {"FirstError", eprNone, eprError, eprError},
    {"ErrorAfterWarning", eprWarning, eprError, eprWarningPlusError},
    {"WarningAfterError", eprError, eprWarning, eprWarningPlusError},
    {"WarningKeepsBoth", eprWarningPlusError, eprWarning, eprWarningPlusError},
    {"ErrorKeepsBoth", eprWarningPlusError, eprError, eprWarningPlusError},
    {"SecondWarning", eprWarning, eprWarning, eprWarning},
    {"ErrorAfterOK", eprOK, eprError, eprError},
    {"OKClearsBoth", eprWarningPlusError, eprOK, eprOK},
    {"OKClearsError", eprError, eprOK, eprOK},
    {"OKFromNone", eprNone, eprOK, eprOK},
};

class OutcomeMergeTest : public ::testing::TestWithParam<MergeCase> {};

}  // namespace

TEST_P(OutcomeMergeTest, MergesTheNotedKindIntoTheOutcome)
{
    const MergeCase& c = GetParam();
    eProgressResult value = c.before;
    // The merge is static and changes its first argument in place, so it can run on a local value
    // without a rig.
    RunStateController::SetprCurrent(value, c.noted);
    EXPECT_EQ(value, c.after);
}

INSTANTIATE_TEST_SUITE_P(Merge, OutcomeMergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

TEST(RunStateTest, NotesGoToTheirListsAndIntoTheOutcome)
{
    RunRig rig;
    // The outcome is a global that outlives a single test. The expectations below count from
    // eprNone: the warning gives eprWarning, and the error on top of it eprWarningPlusError.
    prCurrent = eprNone;
    rig.runState.addWarning(QStringLiteral("User Aborted"));
    EXPECT_EQ(prCurrent, eprWarning);
    rig.runState.addError(QStringLiteral("File x Could Not Be Found!"));
    EXPECT_EQ(prCurrent, eprWarningPlusError);
    // The notes are stored in the engine's lists, and the run state's tsWarnings() and tsErrors()
    // are read below to see that clearNotes() emptied them.
    EXPECT_EQ(rig.engine.tsWarnings, QStringList{QStringLiteral("User Aborted")});
    EXPECT_EQ(rig.engine.tsErrors, QStringList{QStringLiteral("File x Could Not Be Found!")});

    rig.runState.clearNotes();
    EXPECT_TRUE(rig.runState.tsWarnings().isEmpty());
    EXPECT_TRUE(rig.runState.tsErrors().isEmpty());
}

// ---- The bad-plus-missing flag ----

namespace {

// Negative, so it cannot be mistaken for one of the totals in the table, which run from 0 to 5.
constexpr int kClearFlag = -100;  // "Set current state to: OK" between two totals

struct BadMissingCase {
    const char* name;
    // Applied in order to one rig, so a step is judged against the total stored by the steps
    // before it.
    std::vector<int> steps;
    // The flag as expected after the last step; values in between are not checked.
    bool raised;
};

void PrintTo(const BadMissingCase& c, std::ostream* os)
{
    *os << c.name;
}

// A total raises the flag when it is not zero and differs from the stored one; lowering the total
// does not take the flag back. In {5, clear, 3} the 3 differs from the stored 5 and raises it
// again, in {3, clear, 3} nothing has changed, and in {3, clear, 0} the change to zero does not
// count.
const BadMissingCase kBadMissingCases[] = {
    {"ZeroNeverRaises", {0, 0}, false},
    {"FirstRiseRaises", {3}, true},
    {"SameTotalAfterClearStaysClear", {3, kClearFlag, 3}, false},
    {"RiseAfterClearRaises", {3, kClearFlag, 5}, true},
    {"FallAfterClearRaises", {5, kClearFlag, 3}, true},
    {"ZeroAfterClearStaysClear", {3, kClearFlag, 0}, false},
    {"StaysRaisedWhenTheTotalFalls", {3, 5, 1, 0}, true},
};

class BadMissingTotalTest : public ::testing::TestWithParam<BadMissingCase> {};

}  // namespace

TEST_P(BadMissingTotalTest, RaisesTheFlagOnlyWhenTheTotalRisesOrChanges)
{
    const BadMissingCase& c = GetParam();
    RunRig rig;
    int last = 0;
    for (const int step : c.steps) {
        if (step == kClearFlag) {
            // Clears the flag but leaves the stored total alone, so the next step is still
            // compared with the total from before the clearing.
            rig.engine.bNewBadMissing = false;
            continue;
        }
        rig.runState.SetBadMissingTotal(step);
        // Clear steps do not get here, so this holds the last real total, for example 0 for {3,
        // clear, 0}.
        last = step;
    }
    EXPECT_EQ(rig.engine.bNewBadMissing, c.raised);
    EXPECT_EQ(rig.runState.iBadMissingTotal(), last) << "the total is stored in any case";
}

INSTANTIATE_TEST_SUITE_P(Totals, BadMissingTotalTest, ::testing::ValuesIn(kBadMissingCases),
                         [](const ::testing::TestParamInfo<BadMissingCase>& info) { return info.param.name; });

// ---- Commands, groups, drops and the sleep guard ----

namespace {

// Records the values handed to ApplyExecutionState in place of the base class's own action, so a
// test can check how often and in which order the guard was switched.
class RecordingGuard : public TSystemCritical {
public:
    std::vector<bool> applied;

protected:
    void ApplyExecutionState(bool Value) override { applied.push_back(Value); }
};

// The commands of the window that the run state switches, in miniature.
struct Commands {
    // Needs a finished rig, so declare it after the rig. The tool button, the group and the check
    // boxes get a parent under rig.window, which deletes them; the actions and the guard are plain
    // members and must stay alive as long as the run state is asked to switch them.
    explicit Commands(RunRig& rig)
        : SelectDirectory1(QStringLiteral("Select Directory"))
        , tbPause(QStringLiteral("Pause"))
        , tbCancel(QStringLiteral("Cancel"))
    {
        tbSkip = new QToolButton(&rig.window);
        gbAdditional = new QGroupBox(&rig.window);
        auto* layout = new QVBoxLayout(gbAdditional);
        cbSwitchedOff = new QCheckBox(gbAdditional);
        cbOther = new QCheckBox(gbAdditional);
        layout->addWidget(cbSwitchedOff);
        layout->addWidget(cbOther);
        // Its own switch keeps this control disabled, whatever the run does.
        cbSwitchedOff->setEnabled(false);
        cbPreventSleepMode = new QCheckBox(&rig.window);

        rig.runState.addDisabledWhileRunning(&SelectDirectory1);
        // The group is registered but its two boxes are not: Qt disables the children along with
        // the group and gives them back their own setting afterwards.
        rig.runState.addDisabledWhileRunning(gbAdditional);
        rig.runState.addEnabledWhileRunning(&tbPause);
        rig.runState.addEnabledWhileRunning(&tbCancel);
        // Skip has a list of its own because it goes off during a pause, while Pause and Cancel
        // stay on.
        rig.runState.addEnabledWhileRunningNotPaused(tbSkip);
        rig.runState.setSleepGuard(&guard);
        // The box starts unchecked, so the guard stays released until a test checks it.
        rig.runState.setPreventSleepSwitch(cbPreventSleepMode);
    }

    // Select, pause, cancel, skip, group, switched-off box, other box.
    QString states() const
    {
        QString s;
        // isEnabled() reports the effective state, so a box inside a disabled group gives 0
        // whatever its own switch says. The order of this list must match the strings in the
        // tests: "1000101" means select, group and the other box are on.
        for (const bool on : {SelectDirectory1.isEnabled(), tbPause.isEnabled(), tbCancel.isEnabled(),
                              tbSkip->isEnabled(), gbAdditional->isEnabled(), cbSwitchedOff->isEnabled(),
                              cbOther->isEnabled()})
            s += on ? u'1' : u'0';
        return s;
    }

    QAction SelectDirectory1;
    QAction tbPause;
    QAction tbCancel;
    QToolButton* tbSkip = nullptr;
    QGroupBox* gbAdditional = nullptr;
    QCheckBox* cbSwitchedOff = nullptr;
    QCheckBox* cbOther = nullptr;
    QCheckBox* cbPreventSleepMode = nullptr;
    RecordingGuard guard;
};

// One row of a sequence: act changes the state that the earlier rows left behind, and the other
// fields describe what must hold right after it.
struct CommandStep {
    const char* name;
    std::function<void(RunRig&, Commands&)> act;
    const char* states;  // select, pause, cancel, skip, group, switched-off box, other box
    bool acceptDrops;
};

}  // namespace

TEST(RunStateTest, RunStateSwitchesCommandsGroupsAndDrops)
{
    RunRig rig;
    Commands commands(rig);
    // The rows form one story and cannot be reordered. "Idle" refreshes the commands alone and
    // leaves drops off; SetRunning(false) then turns drops on although no run was going. During
    // the pause just the skip digit falls, from "0111000" to "0110000". The box switched on during
    // the run shows up when the group returns, as "1000111" instead of "1000101".
    const CommandStep steps[] = {
        {"Idle", [](RunRig& r, Commands&) { r.runState.EnableDisableMainButtons(); }, "1000101", false},
        {"WindowCreated", [](RunRig& r, Commands&) { r.runState.SetRunning(false); }, "1000101", true},
        {"RunStarts", [](RunRig& r, Commands&) { r.runState.SetRunning(true); }, "0111000", false},
        {"Paused", [](RunRig& r, Commands&) { r.runState.SetPaused(true); }, "0110000", false},
        {"Continued", [](RunRig& r, Commands&) { r.runState.SetPaused(false); }, "0111000", false},
        // A settings handler switches the box on while its group is off: it
        // stays off until the group comes back.
        {"SwitchOnDuringRun", [](RunRig&, Commands& c) { c.cbSwitchedOff->setEnabled(true); }, "0111000", false},
        {"RunEnds", [](RunRig& r, Commands&) { r.runState.SetRunning(false); }, "1000111", true},
        {"SwitchOffAgain", [](RunRig&, Commands& c) { c.cbSwitchedOff->setEnabled(false); }, "1000101", true},
        {"NextRunStarts", [](RunRig& r, Commands&) { r.runState.SetRunning(true); }, "0111000", false},
        {"NextRunEnds", [](RunRig& r, Commands&) { r.runState.SetRunning(false); }, "1000101", true},
    };
    // The step name goes into the failure message because all steps share one test.
    for (const CommandStep& step : steps) {
        step.act(rig, commands);
        EXPECT_EQ(commands.states(), QString::fromLatin1(step.states)) << step.name;
        EXPECT_EQ(rig.window.acceptDrops(), step.acceptDrops) << step.name;
    }
}

TEST(RunStateTest, AnUnchangedRunningStateLeavesCommandsButRenewsGuardAndDrops)
{
    RunRig rig;
    Commands commands(rig);
    rig.runState.SetRunning(true);
    EXPECT_FALSE(commands.guard.IsCritical()) << "the guard waits for cbPreventSleepMode";

    // The user changes things during the run; an unchanged SetRunning must
    // not undo the commands but does take up the sleep switch and drops.
    commands.tbPause.setEnabled(false);
    // Checked after the run has started, so the guard can be taken up late.
    commands.cbPreventSleepMode->setChecked(true);
    rig.window.setAcceptDrops(true);
    // The state is already running, so this call tells apart what is renewed from what is left
    // alone. Had it switched the commands again, tbPause would be enabled below.
    rig.runState.SetRunning(true);

    EXPECT_FALSE(commands.tbPause.isEnabled());
    EXPECT_TRUE(commands.guard.IsCritical());
    EXPECT_FALSE(rig.window.acceptDrops());

    rig.runState.SetRunning(false);
    EXPECT_FALSE(commands.guard.IsCritical());
    // The exact list shows one switch on and one off. The first SetRunning(true), made with the
    // box unchecked, applied nothing.
    EXPECT_EQ(commands.guard.applied, (std::vector<bool>{true, false}));
}

TEST(RunStateTest, ARealRunIsShownFromItsStartToItsEnd)
{
    RunRig rig;
    Commands commands(rig);
    commands.cbPreventSleepMode->setChecked(true);
    // Brings the window into its idle state with drops on, so that the run has something to switch
    // off.
    rig.runState.SetRunning(false);
    FileTree tree;
    ASSERT_TRUE(tree.isValid());
    const QByteArray content("zandel");
    tree.write(QStringLiteral("set/a.bin"), content);
    // One line of an SFV file: the name, a space, the CRC-32 in hex and a line end. The sum
    // matches the content of a.bin, which is why one good file is expected at the end.
    tree.write(QStringLiteral("set/check.sfv"), "a.bin " + crc32Of(content).toLatin1() + "\r\n");

    // The defaults are the opposite of what a run should show, so a field left unset would fail
    // the checks.
    struct Seen {
        QString states;
        bool acceptDrops = true;
        bool guardHeld = false;
        bool taskbarShown = false;
    };
    // Samples are collected in a signal handler because the run is over by the time rig.check()
    // returns.
    std::vector<Seen> duringRun;
    QObject::connect(&rig.host, &GuiHost::statusbarUpdateRequested, &rig.window, [&] {
        // Updates requested while no run is going would show the idle state and spoil the samples,
        // so they are skipped.
        if (rig.engine.Running())
            duringRun.push_back(Seen{commands.states(), rig.window.acceptDrops(), commands.guard.IsCritical(),
                                     rig.display->taskbar().ShowInTaskbar()});
    });
    rig.display->taskbar().setOverlayImageIndex(0);

    rig.check({tree.path(QStringLiteral("set"))});

    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(duringRun.empty());
    for (const Seen& seen : duringRun) {
        EXPECT_EQ(seen.states, QStringLiteral("0111000"));
        EXPECT_FALSE(seen.acceptDrops);
        EXPECT_TRUE(seen.guardHeld);
        EXPECT_TRUE(seen.taskbarShown);
    }
    EXPECT_EQ(commands.states(), QStringLiteral("1000101"));
    EXPECT_TRUE(rig.window.acceptDrops());
    EXPECT_FALSE(commands.guard.IsCritical());
    // SetRunning(true) sets the index to -1, as the next test shows, so the 0 found here is set
    // anew after the start.
    EXPECT_EQ(rig.display->taskbar().overlayImageIndex(), 0) << "a run's end sets the overlay";
    EXPECT_FALSE(rig.display->taskbar().ShowInTaskbar());
    // A global counter, so the value of 1 depends on the rig resetting the run values when it is
    // built.
    EXPECT_EQ(TotalGood, 1);
}

TEST(RunStateTest, RunStartClearsTheOverlayAndHidesTheTaskbarBar)
{
    RunRig rig;
    TaskbarProgress& taskbar = rig.display->taskbar();
    // This and the next two lines set up leftovers of an earlier run, each of them different from
    // what the start must leave behind.
    taskbar.setOverlayImageIndex(0);
    taskbar.setShowInTaskbar(true);
    prCurrent = eprWarningPlusError;

    rig.runState.SetRunning(true);
    EXPECT_EQ(taskbar.overlayImageIndex(), -1);
    EXPECT_FALSE(taskbar.ShowInTaskbar());
    EXPECT_EQ(prCurrent, eprNone) << "a run starts without an outcome";

    rig.runState.SetPaused(true);
    EXPECT_EQ(taskbar.progressBarState(), TaskbarProgress::pbsPaused);
    rig.runState.SetPaused(false);
    EXPECT_EQ(taskbar.progressBarState(), TaskbarProgress::pbsNormal);
    rig.runState.SetRunning(false);
    // Nothing was noted between start and end, and the overlay still goes from -1 to 0.
    EXPECT_EQ(taskbar.overlayImageIndex(), 0);
}

TEST(RunStateTest, PausingRewritesTheCaptionEachTimeButTheTrayIconOnce)
{
    RunRig rig;
    rig.display->setTrayIconActive(true);
    rig.runState.SetRunning(true);
    // CurrentResultIndex counts from zero, so 1 of 4 reads as "(2/4)" in the caption. iaFileLen
    // and the size of Content are kept equal.
    ChecksumFileCount = 4;
    CurrentResultIndex = 1;
    RunResults.iaFileLen = 2;
    RunResults.Content.resize(2);
    // Brings the progress text up to date before it is read for the expected caption.
    rig.display->UpdateStatusbar();
    const QString paused =
        QStringLiteral("Zandel vT") + rig.display->CaptionProgressText() + QStringLiteral("  - PAUSED! -");
    // Makes sure the expected caption really holds the progress part; with an empty text the
    // comparisons below would say little.
    ASSERT_TRUE(rig.display->CaptionProgressText().startsWith(QStringLiteral(" (2/4) - File: ")));

    // Created after the run start, so the count covers the pause calls alone.
    QSignalSpy trayChanges(rig.display, &ProgressDisplay::trayIconChanged);
    rig.runState.SetPaused(true);
    EXPECT_EQ(rig.window.windowTitle(), paused);
    EXPECT_EQ(rig.display->applicationTitle(), paused);
    EXPECT_EQ(trayChanges.count(), 1);

    // Without another title in between, the second pause would leave the same text either way and
    // a rewrite could not be seen.
    rig.window.setWindowTitle(QStringLiteral("changed meanwhile"));
    rig.runState.SetPaused(true);
    EXPECT_EQ(rig.window.windowTitle(), paused);
    EXPECT_EQ(trayChanges.count(), 1) << "an unchanged pause draws no new tray icon";
}

namespace {

struct RescanCase {
    const char* name;
    bool folderSet;
    // Has a meaning only with folderSet; otherwise LastCheckedFolder is left as the rig set it up.
    bool folderExists;
    bool fileExists;
    bool running;
    bool enabled;
    // Separate from enabled, since the hint can name a folder that is gone and cannot be
    // rescanned.
    bool hintNamesFolder;
};

void PrintTo(const RescanCase& c, std::ostream* os)
{
    *os << c.name;
}

// An existing folder or an existing file is enough to enable the command while no run is going.
// "FolderGone" is disabled yet still names the folder in the hint; "DuringARun" has a folder that
// exists, but is disabled and shows the general hint.
const RescanCase kRescanCases[] = {
    {"NothingCheckedYet", false, false, false, false, false, false},
    {"FolderExists", true, true, false, false, true, true},
    {"FolderGone", true, false, false, false, false, true},
    {"OnlyTheFileExists", false, false, true, false, true, false},
    {"DuringARun", true, true, false, true, false, false},
};

class RescanCommandTest : public ::testing::TestWithParam<RescanCase> {};

}  // namespace

TEST_P(RescanCommandTest, FollowsTheLastCheckedFolderOrFile)
{
    const RescanCase& c = GetParam();
    RunRig rig;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileTree tree;
    tree.write(QStringLiteral("last.sfv"), "x");
    QAction RescanDirectory1(QStringLiteral("Rescan Last Directory"));
    // The hints expected below end in "(F5)", which matches this shortcut.
    RescanDirectory1.setShortcut(QKeySequence(Qt::Key_F5));
    QToolButton tbRescanDirectory;
    rig.runState.setRescanCommand(&RescanDirectory1, &tbRescanDirectory);
    // The "gone" folder is a name inside a fresh temporary folder where nothing creates it, so it
    // is sure to be missing.
    if (c.folderSet)
        LastCheckedFolder = c.folderExists ? dir.path() + u'/' : dir.path() + QStringLiteral("/gone/");
    // The path is never empty: without a file it points to a name that was not written, so the
    // test covers a missing file and not an unset path.
    LastCheckedFile = c.fileExists ? tree.path(QStringLiteral("last.sfv")) : tree.path(QStringLiteral("gone.sfv"));
    if (c.running)
        rig.runState.SetRunning(true);

    // Called directly because the rows without a run do not go through SetRunning.
    rig.runState.EnableDisableMainButtons();

    EXPECT_EQ(RescanDirectory1.isEnabled(), c.enabled);
    EXPECT_EQ(tbRescanDirectory.isEnabled(), c.enabled);
    const QString hint =
        c.hintNamesFolder
            ? QStringLiteral("rescan the last directory ...\n(") + LastCheckedFolder + QStringLiteral(")\n(F5)")
            : QStringLiteral("rescan the last directory/file ...\n(F5)");
    EXPECT_EQ(tbRescanDirectory.toolTip(), hint);
}

INSTANTIATE_TEST_SUITE_P(Rescan, RescanCommandTest, ::testing::ValuesIn(kRescanCases),
                         [](const ::testing::TestParamInfo<RescanCase>& info) { return info.param.name; });

TEST(RunStateTest, ListCommandsAreRefreshedAfterTheMainButtonsInOrder)
{
    RunRig rig;
    QAction SelectDirectory1(QStringLiteral("Select Directory"));
    rig.runState.addDisabledWhileRunning(&SelectDirectory1);
    QStringList order;
    // The first entry records the state of a main button at the moment it is called: "log-" proves
    // the button was switched off before the lists were refreshed. The lambdas hold references to
    // order and the action, which must therefore outlive the calls.
    rig.runState.setListCommandRefresh({
        [&] { order << (SelectDirectory1.isEnabled() ? QStringLiteral("log+") : QStringLiteral("log-")); },
        [&] { order << QStringLiteral("summary"); },
        [&] { order << QStringLiteral("bmf"); },
    });
    rig.runState.SetRunning(true);
    EXPECT_EQ(order, (QStringList{QStringLiteral("log-"), QStringLiteral("summary"), QStringLiteral("bmf")}));
    order.clear();
    rig.runState.SetRunning(true);
    EXPECT_TRUE(order.isEmpty()) << "an unchanged state refreshes no commands";
}
