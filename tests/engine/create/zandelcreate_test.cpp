// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end tests of creations through the headless runner: the files it
// writes pass the usual Linux tools, and the questions take the --answer
// list.
#include "engineharness.h"
#include "testtree.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory = QString())
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

ProgramRun runCreate(const QStringList& arguments)
{
    return runProgram(QStringLiteral(ZANDEL_CHECK_BINARY), arguments);
}

// The files the interoperation tests list, below the folder "set".
const char* const kSetFiles[] = {"a.txt", "b c.txt", "sub/d.txt", "sub/deeper/e.bin"};

void writeSetTree(const TestTree& tree)
{
    QByteArray big(70 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 11 + 5) % 251);
    tree.write(QStringLiteral("set/a.txt"), "abc");
    tree.write(QStringLiteral("set/b c.txt"), "hello world\n");
    tree.write(QStringLiteral("set/sub/d.txt"), "123456789");
    tree.write(QStringLiteral("set/sub/deeper/e.bin"), big);
}

struct InteropCase {
    const char* name;
    const char* type;  // as --create takes it
    const char* tool;
    QStringList checkArguments;  // before the file's name
    bool addMadeBy;  // busybox counts every comment line as a failed entry
    bool lowerCase = false;  // busybox compares MD5 digests as they stand
};

void PrintTo(const InteropCase& c, std::ostream* os)
{
    *os << c.type << " with " << c.tool;
}

// busybox's check takes a CR before the line end as part of the name, so
// it fails on every entry of a file with CR LF line ends.
const InteropCase kInteropCases[] = {
    {"Md5sum", "md5", "md5sum", {QStringLiteral("-c")}, true},
    {"Sha1sum", "sha1", "sha1sum", {QStringLiteral("-c")}, true},
    {"Sha256sum", "sha256", "sha256sum", {QStringLiteral("-c")}, true},
    {"Sha512sum", "sha512", "sha512sum", {QStringLiteral("-c")}, true},
    {"RhashSfv", "sfv", "rhash", {QStringLiteral("-c")}, true},
    {"RhashMd4", "md4", "rhash", {QStringLiteral("-c")}, true},
    {"RhashTiger", "tiger192", "rhash", {QStringLiteral("-c")}, true},
    {"RhashRipemd160", "ripemd160", "rhash", {QStringLiteral("-c")}, true},
    {"BusyboxSha256sum", "sha256", "busybox", {QStringLiteral("sha256sum"), QStringLiteral("-c")}, false},
    {"BusyboxMd5sum", "md5", "busybox", {QStringLiteral("md5sum"), QStringLiteral("-c")}, false, true},
    {"BusyboxSha1sum", "sha1", "busybox", {QStringLiteral("sha1sum"), QStringLiteral("-c")}, false},
    {"BusyboxSha512sum", "sha512", "busybox", {QStringLiteral("sha512sum"), QStringLiteral("-c")}, false},
};

class CreateInteropTest : public ::testing::TestWithParam<InteropCase> {};

TEST_P(CreateInteropTest, WrittenFilePassesTheToolsCheck)
{
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(GetParam().tool));
    if (tool.isEmpty())
        GTEST_SKIP() << GetParam().tool << " is not installed, so the file cannot be checked against it";
    TestTree tree;
    writeSetTree(tree);
    const QString type = QString::fromLatin1(GetParam().type);
    const ProgramRun created = runCreate({QStringLiteral("--set"), QStringLiteral("Options/AlwaysPromptForFilename=0"),
                                          QStringLiteral("--set"),
                                          QStringLiteral("Options/AddMadeBy=") + (GetParam().addMadeBy ? u'1' : u'0'),
                                          QStringLiteral("--set"),
                                          QStringLiteral("Options/StripCreateToLowerCase=")
                                              + (GetParam().lowerCase ? u'1' : u'0'),
                                          QStringLiteral("--create"), type, tree.path(QStringLiteral("set"))});
    ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
    const QString target = QStringLiteral("set.") + type;
    ASSERT_TRUE(tree.exists(QStringLiteral("set/") + target));

    const QString folder = tree.path(QStringLiteral("set"));
    const ProgramRun good = runProgram(tool, GetParam().checkArguments + QStringList{target}, folder);
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
    const QStringList lines = good.out.split(u'\n');
    for (const char* name : kSetFiles) {
        const QString file = QString::fromLatin1(name);
        const bool passed = std::any_of(lines.begin(), lines.end(), [&file](const QString& line) {
            return line.startsWith(file) && line.contains(QStringLiteral("OK"));
        });
        EXPECT_TRUE(passed) << name << " not verified:\n" << good.out.toStdString();
    }

    // The tool really compares: one changed byte fails its check.
    tree.write(QStringLiteral("set/sub/d.txt"), "123456780");
    const ProgramRun bad = runProgram(tool, GetParam().checkArguments + QStringList{target}, folder);
    EXPECT_NE(bad.exitCode, 0) << bad.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tools, CreateInteropTest, ::testing::ValuesIn(kInteropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A checksum file stripped of its comment lines is written again with LF
// line ends, so busybox's strict check then takes every entry.
TEST(StripInteropTest, StrippedFilePassesBusyboxCheck)
{
    const QString busybox = QStandardPaths::findExecutable(QStringLiteral("busybox"));
    if (busybox.isEmpty())
        GTEST_SKIP() << "busybox is not installed, so the file cannot be checked against it";
    TestTree tree;
    writeSetTree(tree);
    tree.write(QStringLiteral("set/set.sha256"),
               "# a comment line\r\n"
               "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.txt\r\n"
               "# another one\r\n"
               "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225  sub/d.txt\r\n");
    const ProgramRun checked = runCreate({QStringLiteral("--set"), QStringLiteral("Options/cbStripComments=1"),
                                          tree.path(QStringLiteral("set/set.sha256"))});
    ASSERT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sha256")),
              QByteArray("15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225  sub/d.txt\n"
                         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.txt\n"));
    const ProgramRun good = runProgram(busybox, {QStringLiteral("sha256sum"), QStringLiteral("-c"), QStringLiteral("set.sha256")},
                                       tree.path(QStringLiteral("set")));
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
}

// The questions of a creation take the --answer list in order, and
// "cancel" once it is used up.
struct AnswerCase {
    const char* name;
    bool alwaysPrompt;   // AlwaysPromptForFilename
    bool targetExists;   // set/set.sha1 holds "old" before the run
    QStringList answers; // "<tree>" stands for the temporary folder
    const char* written; // the file that holds the new entries, or nullptr
    bool oldKept;        // set/set.sha1 still holds "old"
    const char* logPart;
    int exitCode;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

// An existing proposed file opens the save dialog before the overwrite
// question, so its first answer names the file.
const AnswerCase kAnswerCases[] = {
    {"NoAnswerCancelsTheSaveDialog", true, false, {}, nullptr, false,
     "Result (Total): 0 file(s), created 0 checksum file(s)", 0},
    {"PathAnswerNamesTheFile", true, false, {QStringLiteral("<tree>set/chosen.sha1")}, "set/chosen.sha1", false,
     "SHA1 Successfully Created: chosen.sha1.", 0},
    {"YesTakesTheProposedName", true, false, {QStringLiteral("yes")}, "set/set.sha1", false,
     "SHA1 Successfully Created: set.sha1.", 0},
    {"NoKeepsTheExistingFile", false, true, {QStringLiteral("yes"), QStringLiteral("no")}, nullptr, true,
     "File creation skipped, requested by user (", 0},
    {"YesOverwritesTheExistingFile", false, true, {QStringLiteral("yes"), QStringLiteral("yes")}, "set/set.sha1",
     false, "SHA1 Successfully Created: set.sha1.", 0},
    {"NoneLeftCancelsTheQuestion", false, true, {QStringLiteral("yes")}, nullptr, true, "Cancelled!", 1},
    {"RetryOpensTheDialogAgain", false, true,
     {QStringLiteral("yes"), QStringLiteral("retry"), QStringLiteral("<tree>set/other.sha1")}, "set/other.sha1",
     true, "SHA1 Successfully Created: other.sha1.", 0},
};

class CreateAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(CreateAnswerTest, QuestionsTakeTheAnswers)
{
    const AnswerCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("set/a.txt"), "abc");
    if (c.targetExists)
        tree.write(QStringLiteral("set/set.sha1"), "old");
    QStringList arguments = {QStringLiteral("--set"),
                             QStringLiteral("Options/AlwaysPromptForFilename=") + (c.alwaysPrompt ? u'1' : u'0'),
                             QStringLiteral("--set"), QStringLiteral("Options/AddMadeBy=0"),
                             QStringLiteral("--create"), QStringLiteral("SHA1")};
    for (QString answer : c.answers)
        arguments << QStringLiteral("--answer") << answer.replace(QStringLiteral("<tree>"), tree.path());
    arguments << tree.path(QStringLiteral("set"));
    const ProgramRun run = runCreate(arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.logPart))) << run.out.toStdString();
    if (c.written) {
        EXPECT_EQ(tree.read(QString::fromLatin1(c.written)), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d *a.txt\n"));
    }
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sha1")) == "old", c.oldKept);
}

INSTANTIATE_TEST_SUITE_P(Answers, CreateAnswerTest, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// How a file gets left out of a creation; the tree is set/, holding a.txt.
struct LeftOutCase {
    const char* name;
    const char* type;
    void (*leaveOut)(const TestTree& tree);
    bool asUnprivilegedUser;  // the super-user reads every file
};

void PrintTo(const LeftOutCase& c, std::ostream* os)
{
    *os << c.name;
}

const LeftOutCase kLeftOutCases[] = {
    {"NameWithLineBreak", "md5", [](const TestTree& tree) { tree.write(QStringLiteral("set/b\nc.txt"), "x"); }, false},
    {"NameNotUtf8", "sfv",
     [](const TestTree& tree) {
         const QByteArray path = QFile::encodeName(tree.path(QStringLiteral("set/"))) + "b\xFF.txt";
         const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
         ASSERT_GE(fd, 0);
         ::close(fd);
     },
     false},
    {"UnreadableFile", "sha256",
     [](const TestTree& tree) {
         tree.write(QStringLiteral("set/b.txt"), "x");
         ASSERT_TRUE(QFile::setPermissions(tree.path(QStringLiteral("set/b.txt")), QFileDevice::Permissions()));
     },
     true},
};

class CreateLeftOutTest : public ::testing::TestWithParam<LeftOutCase> {};

// A creation that could not list every file must not look complete to a
// script.
TEST_P(CreateLeftOutTest, ExitsWithErrorAndListsTheRest)
{
    const LeftOutCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("set/a.txt"), "abc");
    c.leaveOut(tree);
    const QStringList arguments = {QStringLiteral("--set"), QStringLiteral("Options/AlwaysPromptForFilename=0"),
                                   QStringLiteral("--set"), QStringLiteral("Options/AddMadeBy=0"),
                                   QStringLiteral("--create"), QString::fromLatin1(c.type),
                                   tree.path(QStringLiteral("set"))};
    ProgramRun run;
    if (c.asUnprivilegedUser && ::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        ASSERT_FALSE(setpriv.isEmpty());
        for (const QString& folder : {tree.path(), tree.path(QStringLiteral("set"))})
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        run = runProgram(setpriv, QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                              QStringLiteral("--clear-groups"), QStringLiteral(ZANDEL_CHECK_BINARY)}
                                      + arguments);
    } else {
        run = runCreate(arguments);
    }
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Error Adding The Following File: "))) << run.out.toStdString();
    const QByteArray written = tree.read(QStringLiteral("set/set.") + QString::fromLatin1(c.type));
    EXPECT_TRUE(written.contains("a.txt")) << written.constData();
    EXPECT_EQ(written.count('\n'), 1) << written.constData();
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateLeftOutTest, ::testing::ValuesIn(kLeftOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary files of a creation or strip never go into a checksum
// file: one left by an interrupted run is reported, one of a run going on
// now is none of this run's business.
TEST(CreateTemporaryFileTest, OwnTemporaryFilesAreNeverListed)
{
    TestTree tree;
    tree.write(QStringLiteral("set/a.txt"), "abc");
    tree.write(QStringLiteral("set/.zandel-create-Ab3xY9"), "a9993e364706816aba3e25717850c26c9cd0d89d *a.txt\r\n");
    tree.write(QStringLiteral("set/sub/.zandel-strip-q1W2e3"), "half");
    tree.write(QStringLiteral("set/.zandel-create-young1"), "being written");
    tree.write(QStringLiteral("set/.zandel-create-toolong7"), "not ours");
    const QDateTime past = QDateTime::currentDateTime().addDays(-2);
    for (const char* old : {"set/.zandel-create-Ab3xY9", "set/sub/.zandel-strip-q1W2e3"}) {
        QFile file(tree.path(QString::fromLatin1(old)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    {
        QFile young(tree.path(QStringLiteral("set/.zandel-create-young1")));
        ASSERT_TRUE(young.open(QIODevice::ReadWrite));
        ASSERT_TRUE(young.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }

    const ProgramRun run = runCreate({QStringLiteral("--set"), QStringLiteral("Options/AlwaysPromptForFilename=0"),
                                      QStringLiteral("--set"), QStringLiteral("Options/AddMadeBy=0"),
                                      QStringLiteral("--create"), QStringLiteral("sha1"), tree.path(QStringLiteral("set"))});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sha1")),
              QByteArray("ab98d223c8ec93cc6c194604122b0f40064457b6 *.zandel-create-toolong7\n"
                         "a9993e364706816aba3e25717850c26c9cd0d89d *a.txt\n"));
    const QString reported = QStringLiteral("A Temporary File Left By An Interrupted Run!");
    EXPECT_TRUE(run.out.contains(QStringLiteral("set/.zandel-create-Ab3xY9, ") + reported)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("set/sub/.zandel-strip-q1W2e3, ") + reported));
    EXPECT_FALSE(run.out.contains(QStringLiteral(".zandel-create-young1, ")));
}

TEST(CreateUsageTest, UnknownTypeIsAUsageError)
{
    TestTree tree;
    tree.write(QStringLiteral("a.txt"), "abc");
    EXPECT_EQ(runCreate({QStringLiteral("--create"), QStringLiteral("crc64"), tree.path()}).exitCode, 64);
    EXPECT_EQ(runCreate({QStringLiteral("--answer"), QStringLiteral("yes"), tree.path()}).exitCode, 64);
}

}  // namespace
