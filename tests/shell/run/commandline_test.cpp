// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "checksumtypes.h"
#include "handovermessage.h"
#include "pathprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Found through the global namespace of QString, so failed comparisons show quoted text rather
// than a list of characters. Being static keeps it apart from the same printer in the drop rules
// tests.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

static void PrintTo(const JobDecision& d, std::ostream* os)
{
    // Indexed by the value of JobAction, so the order must follow the enumeration.
    static const char* const actions[] = {"None", "Check", "Create"};
    *os << "{" << actions[static_cast<int>(d.action)] << " type " << int(d.type) << " items ["
        << d.items.join(QStringLiteral(", ")).toStdString() << "] path \"" << d.path.toStdString()
        << "\" clearSummary " << d.clearSummary << " missing [" << d.missing.join(QStringLiteral(", ")).toStdString()
        << "]}";
}

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A made-up tree, so that the rules are tried on exactly the names that
// matter (blanks, quotes, TABs) without any file system in the way.
PathKind fakeProbe(const QString& path)
{
    static const QHash<QString, PathKind> tree = {
        {u("/t/dir"), PathKind::Folder},
        {u("/t/dir2"), PathKind::Folder},
        {u("/t/with blank"), PathKind::Folder},
        {u("/t/file.sfv"), PathKind::File},
        {u("/t/a \"quoted\" name.md5"), PathKind::File},
        {u("/t/tab\tname.sha1"), PathKind::File},
    };
    // A closing slash asks for a folder: "/t/dir/" is looked up as "/t/dir" and found, while
    // "/t/file.sfv/" finds a file and counts as Nothing. The size test keeps "/" itself whole.
    if (path.endsWith(u'/') && path.size() > 1) {
        const PathKind kind = tree.value(path.chopped(1), PathKind::Nothing);
        return kind == PathKind::Folder ? kind : PathKind::Nothing;
    }
    return tree.value(path, PathKind::Nothing);
}

JobDecision none(QStringList missing = {})
{
    JobDecision d;
    d.missing = std::move(missing);
    return d;
}

// A check of items, in order; the parameters naming nothing are logged.
JobDecision check(QStringList items, bool clearSummary = false, QStringList missing = {})
{
    JobDecision d;
    d.action = JobAction::Check;
    d.items = std::move(items);
    d.clearSummary = clearSummary;
    d.missing = std::move(missing);
    return d;
}

// A creation for items; path is where it starts, in the cases below the first item, with a closing
// slash if that is a folder.
JobDecision create(eChecksumType type, QStringList items, const char* path, bool clearSummary = false)
{
    JobDecision d;
    d.action = JobAction::Create;
    d.type = type;
    d.items = std::move(items);
    d.path = u(path);
    d.clearSummary = clearSummary;
    return d;
}

// ---- The command line at start-up ----

struct StartupCase {
    // Also the last part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QStringList params;
    // The setting passed in; the three fields after it are what the scan must return.
    bool bStartHidden;
    bool bStartedVisible;
    bool bHiddenSwitch;
    int iCmdLineCreateType;
    JobDecision job;
};

void PrintTo(const StartupCase& c, std::ostream* os)
{
    *os << c.name;
}

// With parameters, hiding by the setting or by -m needs at least one path that exists: {-m,
// /t/missing, /t/file.sfv} stays hidden, -m alone does not. Without parameters the setting is
// enough. The last creation switch found gives the type, but a job starts only if that switch
// stands first, -m aside: {-CreateSFV, /t/dir, -CreateMD5, /t/dir2} gives MD5 and no job, while
// -CreateMD5 in both places creates for both folders.
const StartupCase kStartupCases[] = {
    {"NoParameters", {}, false, true, false, -1, none()},
    {"NoParametersStartHidden", {}, true, false, false, -1, none()},
    {"HiddenSwitchAloneShowsTheWindow", {u("-m")}, false, true, true, -1, none()},
    {"StartHiddenWithExistingFolder", {u("/t/dir")}, true, false, false, -1, check({u("/t/dir")})},
    {"StartHiddenWithMissingPathShowsTheWindow", {u("/t/missing")}, true, true, false, -1, none({u("/t/missing")})},
    {"HiddenSwitchWithAnyExistingPath", {u("-m"), u("/t/missing"), u("/t/file.sfv")}, false, false, true, -1,
     check({u("/t/file.sfv")}, false, {u("/t/missing")})},
    {"HiddenSwitchAfterTheFolderStillChecksIt", {u("/t/dir"), u("-m")}, false, false, true, -1,
     check({u("/t/dir")})},
    {"EveryPathIsCheckedInOrder", {u("/t/dir2"), u("/t/file.sfv"), u("/t/dir")}, false, true, false, -1,
     check({u("/t/dir2"), u("/t/file.sfv"), u("/t/dir")})},
    {"MissingPathsAreNamedAndTheOthersChecked", {u("/t/file.sfv"), u("/t/missing"), u("/t/gone/")}, false, true,
     false, -1, check({u("/t/file.sfv")}, false, {u("/t/missing"), u("/t/gone/")})},
    {"OnlyMissingPathsCheckNothing", {u("/t/missing")}, false, true, false, -1, none({u("/t/missing")})},
    {"BlankInsideAPathKeptWhole", {u("/t/with blank")}, false, true, false, -1, check({u("/t/with blank")})},
    {"QuotesInsideAPathKept", {u("/t/a \"quoted\" name.md5")}, false, true, false, -1,
     check({u("/t/a \"quoted\" name.md5")})},
    {"TabInsideAPathKept", {u("/t/tab\tname.sha1")}, false, true, false, -1, check({u("/t/tab\tname.sha1")})},
    {"QuotedParameterIsNotUnquoted", {u("\"/t/dir\"")}, false, true, false, -1, none({u("\"/t/dir\"")})},
    {"CreateSfvForTwoFolders", {u("-CreateSFV"), u("/t/dir"), u("/t/dir2")}, false, true, false, ecsSFV,
     create(ecsSFV, {u("/t/dir"), u("/t/dir2")}, "/t/dir/")},
    {"CreateForAFileStartsInItsPath", {u("-CreateRipeMD4"), u("/t/file.sfv")}, false, true, false, ecsMD4,
     create(ecsMD4, {u("/t/file.sfv")}, "/t/file.sfv")},
    {"CreateWithMissingItem", {u("-CreateSHA512"), u("/t/missing")}, false, true, false, ecsSHA512,
     create(ecsSHA512, {u("/t/missing")}, "/t/missing")},
    {"SwitchAfterAFolderStartsNothing", {u("/t/dir"), u("-CreateSFV")}, false, true, false, ecsSFV, none()},
    {"SwitchAloneStartsNothing", {u("-CreateSFV")}, false, true, false, ecsSFV, none()},
    {"LastSwitchFoundDecides", {u("-CreateSFV"), u("/t/dir"), u("-CreateMD5"), u("/t/dir2")}, false, true, false,
     ecsMD5, none()},
    {"RepeatedSwitchIsNoItem", {u("-CreateMD5"), u("/t/dir"), u("-CreateMD5"), u("/t/dir2")}, false, true, false,
     ecsMD5, create(ecsMD5, {u("/t/dir"), u("/t/dir2")}, "/t/dir/")},
    {"SwitchesCompareWithCase", {u("-createsfv"), u("/t/dir")}, false, true, false, -1,
     check({u("/t/dir")}, false, {u("-createsfv")})},
    {"HiddenSwitchBeforeTheCreationSwitch", {u("-m"), u("-CreateSHA256"), u("/t/dir")}, false, false, true,
     ecsSHA256, create(ecsSHA256, {u("/t/dir")}, "/t/dir/")},
    {"HiddenSwitchIsNoItem", {u("-CreateHaval"), u("-m"), u("/t/dir")}, false, false, true, ecsHaval,
     create(ecsHaval, {u("/t/dir")}, "/t/dir/")},
    {"StartHiddenWithOnlySwitchesShowsTheWindow", {u("-CreateSFV"), u("-m")}, true, true, true, ecsSFV, none()},
};

class StartupCommandLineRules : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupCommandLineRules, DecideTheWindowAndTheJob)
{
    const StartupCase& c = GetParam();
    const StartupCommandLine scan = scanStartupCommandLine(c.params, c.bStartHidden, fakeProbe);
    EXPECT_EQ(scan.bStartedVisible, c.bStartedVisible);
    EXPECT_EQ(scan.bHiddenSwitch, c.bHiddenSwitch);
    EXPECT_EQ(scan.iCmdLineCreateType, c.iCmdLineCreateType);
    // startupJob is not given the hide setting, so the job cannot depend on it.
    EXPECT_EQ(startupJob(c.params, fakeProbe), c.job);
}

INSTANTIATE_TEST_SUITE_P(Parameters, StartupCommandLineRules, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartupCommandLine, EverySwitchNamesItsType)
{
    // Listed in the order of eChecksumType: the index is the type that the loop expects back. A
    // type added to the enumeration needs its switch here, or the loop runs past the array.
    const char* const switches[] = {"-CreateSFV",     "-CreateRipeMD4",   "-CreateMD5",       "-CreateSHA1",
                                    "-CreateSHA256",  "-CreateSHA512",    "-CreateTiger192",  "-CreateRipeMD128",
                                    "-CreateRipeMD160", "-CreateHaval"};
    for (int t = 0; t < static_cast<int>(checksumTypeCount); ++t)
        EXPECT_EQ(creationSwitchType(u(switches[t])), t) << switches[t];
    // MD4 has its switch under the name -CreateRipeMD4, and the comparison is exact, so a trailing
    // blank is enough to refuse a text.
    EXPECT_EQ(creationSwitchType(u("-CreateMD4")), -1);
    EXPECT_EQ(creationSwitchType(u("-CreateSFV ")), -1);
    EXPECT_EQ(creationSwitchType(QString()), -1);
}

// ---- The hand-over's job ----

struct HandOverCase {
    const char* name;
    QStringList params;
    JobDecision job;
};

void PrintTo(const HandOverCase& c, std::ostream* os)
{
    *os << c.name;
}

// The rules differ from those at start-up. A job that starts clears the list, the first creation
// switch decides, and a creation uses only the last parameter, which must be an existing folder.
// So {-CreateSHA1, /t/dir, -CreateMD5, /t/dir2} creates SHA1 for /t/dir2 alone, where start-up
// would take MD5 and start nothing. -m is dropped before the last parameter is chosen, so
// {-CreateSFV, /t/dir, -m} still works on /t/dir.
const HandOverCase kHandOverCases[] = {
    {"EveryParameterIsChecked", {u("/t/dir"), u("/t/file.sfv")}, check({u("/t/dir"), u("/t/file.sfv")}, true)},
    {"MissingParameterIsNamed", {u("/t/missing"), u("/t/dir")}, check({u("/t/dir")}, true, {u("/t/missing")})},
    {"OnlyMissingParametersLeaveTheListAlone", {u("/t/missing")}, none({u("/t/missing")})},
    {"FileIsChecked", {u("/t/file.sfv")}, check({u("/t/file.sfv")}, true)},
    {"BlanksQuotesAndTabsKeptWhole", {u("/t/a \"quoted\" name.md5"), u("/t/tab\tname.sha1")},
     check({u("/t/a \"quoted\" name.md5"), u("/t/tab\tname.sha1")}, true)},
    {"SwitchFirstCreatesForTheFolder", {u("-CreateSFV"), u("/t/dir")},
     create(ecsSFV, {u("/t/dir")}, "/t/dir/", true)},
    {"SwitchLastDoesNothing", {u("/t/dir"), u("-CreateSFV")}, none()},
    {"SwitchInTheMiddleCreatesForTheLast", {u("/t/dir"), u("-CreateMD5"), u("/t/with blank")},
     create(ecsMD5, {u("/t/with blank")}, "/t/with blank/", true)},
    {"FirstSwitchFoundDecides", {u("-CreateSHA1"), u("/t/dir"), u("-CreateMD5"), u("/t/dir2")},
     create(ecsSHA1, {u("/t/dir2")}, "/t/dir2/", true)},
    {"CreationForAFileDoesNothing", {u("-CreateSFV"), u("/t/file.sfv")}, none()},
    {"CreationForAMissingFolderNamesIt", {u("-CreateSFV"), u("/t/missing")}, none({u("/t/missing")})},
    {"HiddenSwitchIsNoParameter", {u("-m"), u("/t/dir")}, check({u("/t/dir")}, true)},
    {"HiddenSwitchAloneDoesNothing", {u("-m")}, none()},
    {"HiddenSwitchLastStillLetsTheCreationRun", {u("-CreateSFV"), u("/t/dir"), u("-m")},
     create(ecsSFV, {u("/t/dir")}, "/t/dir/", true)},
};

class HandOverRules : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverRules, DecideTheJobAndWhetherTheListIsCleared)
{
    EXPECT_EQ(handOverJob(GetParam().params, fakeProbe), GetParam().job);
}

INSTANTIATE_TEST_SUITE_P(Parameters, HandOverRules, ::testing::ValuesIn(kHandOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Making paths absolute ----

struct AbsoluteCase {
    const char* name;
    QStringList params;
    // Given by the case instead of the real working folder, so the results do not depend on where
    // the tests are started.
    const char* currentFolder;
    QStringList expected;
};

void PrintTo(const AbsoluteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Segments of a single dot and doubled slashes go: "a/./b" and "a//b" both give /home/u/a/b. ".."
// is kept, since resolving it as text could lead elsewhere when the folder before it is a link.
// "dir/." becomes /home/u/dir/, keeping the ending that asks for a folder. Only exact switches
// pass unchanged, so -createsfv, with its small letters, is taken as a path.
const AbsoluteCase kAbsoluteCases[] = {
    {"PlainName", {u("dir")}, "/home/u", {u("/home/u/dir")}},
    {"CurrentFolderWithTrailingDelimiter", {u("dir")}, "/home/u/", {u("/home/u/dir")}},
    {"RootAsCurrentFolder", {u("x")}, "/", {u("/x")}},
    {"DotSlashDropped", {u("./dir"), u("a/./b"), u("a//b")}, "/home/u",
     {u("/home/u/dir"), u("/home/u/a/b"), u("/home/u/a/b")}},
    {"DotIsTheCurrentFolder", {u("."), u("./")}, "/home/u", {u("/home/u/"), u("/home/u/")}},
    {"FolderOnlyEndingKept", {u("dir/"), u("dir/.")}, "/home/u", {u("/home/u/dir/"), u("/home/u/dir/")}},
    {"DotDotKept", {u("../x")}, "/home/u", {u("/home/u/../x")}},
    {"BlanksAndQuotesKept", {u("my \"odd\" folder")}, "/home/u", {u("/home/u/my \"odd\" folder")}},
    {"AbsoluteUnchanged", {u("/abs/./x")}, "/home/u", {u("/abs/./x")}},
    {"SwitchesUnchanged", {u("-m"), u("-CreateSFV"), u("-CreateRipeMD160")}, "/home/u",
     {u("-m"), u("-CreateSFV"), u("-CreateRipeMD160")}},
    {"OtherDashNamesArePaths", {u("-x"), u("-createsfv")}, "/home/u", {u("/home/u/-x"), u("/home/u/-createsfv")}},
    {"EmptyStaysEmpty", {QString()}, "/home/u", {QString()}},
};

class AbsoluteParameters : public ::testing::TestWithParam<AbsoluteCase> {};

TEST_P(AbsoluteParameters, JoinRelativePathsToTheCurrentFolder)
{
    EXPECT_EQ(absoluteParameters(GetParam().params, u(GetParam().currentFolder)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Parameters, AbsoluteParameters, ::testing::ValuesIn(kAbsoluteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The parameters as the system gives them ----

TEST(CommandLineParameters, TakenAsGivenAndNamesThatAreNotUtf8Survive)
{
    // The first entry is the program's name and is left out, so a count of 6 gives 5 parameters.
    // Quotes and TABs are ordinary characters by now.
    const char* const argv[] = {"zandel", "\"quoted\"", "a b\tc", "/tmp/\xff\xfe", "\xc3\xa9t\xc3\xa9", ""};
    const QStringList params = commandLineParameters(6, argv);
    // A byte that is not valid UTF-8 becomes the code unit 0xDC00 plus the byte, so 0xFF turns
    // into 0xDCFF and 0xFE into 0xDCFE. A lone unit of this kind does not come from valid UTF-8,
    // so it can be turned back into its byte.
    const QStringList expected{u("\"quoted\""), u("a b\tc"),
                               u("/tmp/") + QChar(char16_t(0xDCFF)) + QChar(char16_t(0xDCFE)), u("été"), QString()};
    EXPECT_EQ(params, expected);
}

TEST(CommandLineParameters, DesignedAccessorsReadTheStoredList)
{
    // The list is stored for the whole process and the accessors read it, so the test leaves it
    // empty again at its end.
    setCommandLineParameters({u("/t/dir"), u("-m")});
    EXPECT_EQ(CommandLineParamCount(), 2);
    // Index 0 is the program itself; the parameters run from 1 to the count, here 2.
    EXPECT_EQ(CommandLineParamStr(0), QCoreApplication::applicationFilePath());
    EXPECT_EQ(CommandLineParamStr(1), u("/t/dir"));
    EXPECT_EQ(CommandLineParamStr(2), u("-m"));
    // Outside 0 to the count, the answer is empty text and no failure.
    EXPECT_EQ(CommandLineParamStr(3), QString());
    EXPECT_EQ(CommandLineParamStr(-1), QString());
    setCommandLineParameters({});
    EXPECT_EQ(CommandLineParamCount(), 0);
}

// ---- From the second start's list to the receiver's list ----

TEST(HandOverMessageOfAStart, ParametersOrShowTheWindow)
{
    // A second start without parameters asks only for the running window; -m alone is still a
    // command line.
    EXPECT_EQ(handOverMessage({}), (HandOverMessage{WM_RESTOREINSTANCE, {}}));
    const HandOverMessage message = handOverMessage({u("-m")});
    EXPECT_EQ(message, (HandOverMessage{WM_REMOTECOMMANDLINE, {"-m"}}));
}

TEST(HandOverMessageOfAStart, EveryNameArrivesAsItLeft)
{
    // Names picked to strain the frame: quote marks and a TAB, the byte 0xFF as 0xDCFF, accents,
    // an empty name and one of 401 characters.
    const QStringList sent{u("/home/u/My \"Folder\"\tx"), u("/tmp/") + QChar(char16_t(0xDCFF)) + u("name"),
                           u("/t/été"), QString(), u("/") + QString(400, u'a')};
    const QByteArray frame = encodeHandOverFrame(handOverMessage(sent));
    ASSERT_FALSE(frame.isEmpty());
    HandOverMessage received;
    ASSERT_EQ(readHandOverFrame(frame, received), HandOverFrameStatus::Complete);
    // On the way the name carries its original byte 0xFF, not the code unit 0xDCFF;
    // handOverParameters makes the code unit again.
    EXPECT_EQ(received.params.at(1), QByteArray("/tmp/\xffname"));
    EXPECT_EQ(handOverParameters(received.params), sent);
}

// ---- Asking the file system ----

TEST(ProbePath, TellsFilesFromFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + u("/folder"));
    {
        QFile file(root + u("/file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile::link(root + u("/folder"), root + u("/folderLink"));
    QFile::link(root + u("/file"), root + u("/fileLink"));
    QFile::link(root + u("/gone"), root + u("/danglingLink"));

    EXPECT_EQ(probePath(root + u("/folder")), PathKind::Folder);
    EXPECT_EQ(probePath(root + u("/folder/")), PathKind::Folder);
    EXPECT_EQ(probePath(root + u("/file")), PathKind::File);
    // The closing slash asks for a folder, so a file does not answer to it; fakeProbe keeps to the
    // same rule.
    EXPECT_EQ(probePath(root + u("/file/")), PathKind::Nothing);
    // Links are followed: each counts as what it points to, and one that points to nothing counts
    // as Nothing.
    EXPECT_EQ(probePath(root + u("/folderLink")), PathKind::Folder);
    EXPECT_EQ(probePath(root + u("/fileLink")), PathKind::File);
    EXPECT_EQ(probePath(root + u("/danglingLink")), PathKind::Nothing);
    EXPECT_EQ(probePath(root + u("/missing")), PathKind::Nothing);
    EXPECT_EQ(probePath(QString()), PathKind::Nothing);
}

}  // namespace
