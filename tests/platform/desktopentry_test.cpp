// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopentry.h"
#include "desktopintegration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A well-formed MIME package that declares no type, for tests where registration needs a package
// but nothing looks up a content type.
const QByteArray kEmptyPackage =
    "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\"/>\n";

// Creates the parent folders first, so a test can name a file in a folder that does not exist yet.
// A short write counts as failure, as does a failed open. The QFile closes on return, so another
// process can read the content straight afterwards.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A file that is missing or cannot be opened reads as an empty array, just like an empty file.
// Tests where that difference matters check existence separately.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A temporary home with its own data and config folders, and a fake program
// in a folder named by the case; the program writes its arguments, one per
// line, beside itself.
class DesktopHome {
public:
    // Only the home folder and the program's folder are created. The data and config folders are
    // merely named, so the integration has to create what it needs below them.
    explicit DesktopHome(const QString& programFolder)
    {
        m_places.home = m_dir.filePath(u("home"));
        m_places.dataHome = m_dir.filePath(u("home/data"));
        m_places.configHome = m_dir.filePath(u("home/config"));
        QDir().mkpath(m_places.home);
        m_program = m_dir.filePath(programFolder + u("/prog"));
        // The shell expansions are quoted so that a folder such as "prog dir" or "prog$dir"
        // survives. The redirection truncates argv at each start, so the file describes the last
        // run only: two paths in it mean one process received both.
        writeFile(m_program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"$(dirname \"$0\")/argv\"\n");
        // A newly written file has no execute permission, and a launcher could not start it
        // without this.
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner | QFileDevice::ExeOther);
    }

    const DesktopPlaces& places() const { return m_places; }
    QString program() const { return m_program; }
    QString argvFile() const { return QFileInfo(m_program).path() + u("/argv"); }
    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    // Starts from the system environment so that PATH still finds gio and sh. The three overrides
    // then point child processes at the same folders that places() gives the integration, so both
    // sides read and write the same lists.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u("HOME"), m_places.home);
        env.insert(u("XDG_DATA_HOME"), m_places.dataHome);
        env.insert(u("XDG_CONFIG_HOME"), m_places.configHome);
        return env;
    }

private:
    // Deletes the folder with its content on destruction. Paths handed out by this class are
    // usable only while the object lives.
    QTemporaryDir m_dir;
    DesktopPlaces m_places;
    QString m_program;
};

// Runs a desktop entry with the two arguments through GLib's launcher and
// returns what the fake program received.
QStringList launchEntry(const DesktopHome& home, const QString& entryPath, const QStringList& args)
{
    // An argv file left by an earlier launch would end the wait below at once and pass off old
    // arguments as new ones.
    QFile::remove(home.argvFile());
    QProcess gio;
    gio.setProcessEnvironment(home.environment());
    // The arguments go to gio as separate list items with no shell between, so any splitting or
    // unquoting seen later comes from the entry's Exec line.
    gio.start(u("gio"), QStringList{u("launch"), entryPath} + args);
    // The result is not checked here. If gio fails to start the program, the wait below runs out
    // after 200 rounds of 20 ms, four seconds, and the caller compares against an empty list.
    gio.waitForFinished(20000);
    // gio returns once the program is started.
    for (int i = 0; i < 200 && !QFile::exists(home.argvFile()); ++i)
        QThread::msleep(20);
    // The shell creates argv before its loop has written to it, so the file's existence does not
    // yet mean it is complete. The pause gives the script time to finish.
    QThread::msleep(50);
    // Every argument ends with a newline, so a plain split would add an empty last item. Skipping
    // empty parts removes it, but it would also hide an argument that is itself empty.
    return QString::fromUtf8(readFile(home.argvFile())).split(u'\n', Qt::SkipEmptyParts);
}

struct ProgramPathCase {
    const char* name;
    const char* folder;
    // Whether the path can be written in an Exec line at all. If false, the tests expect a refusal
    // instead of a launch.
    bool expressible;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const ProgramPathCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each folder name holds a character that the shell or the Exec rules treat specially, first alone
// and then combined. Only the percent sign is expected to be refused, because Exec lines use it
// for field codes such as %F. In the source "prog\\dir" stands for a name with one backslash.
const ProgramPathCase kProgramPaths[] = {
    {"Plain", "progdir", true},
    {"Blank", "prog dir", true},
    {"DoubleQuote", "prog\"dir", true},
    {"Dollar", "prog$dir", true},
    {"Backtick", "prog`dir", true},
    {"Backslash", "prog\\dir", true},
    {"SingleQuote", "prog'dir", true},
    {"AllAtOnce", "prog dir $q'\"x\\", true},
    {"Percent", "prog%dir", false},
};

// Carries only the parameter. Both tests below run for each of the nine paths, which makes
// eighteen tests.
class ProgramPathTest : public ::testing::TestWithParam<ProgramPathCase> {};

// Each way of starting the program, written for the program's own path,
// gives it exactly the selected paths: the desktop entry of the file types,
// the file managers' folder actions (desktop entries and Nemo actions use
// the same Exec rules) and the script of the script-running file manager.
TEST_P(ProgramPathTest, EveryEntryStartsTheProgramWithTheSelectedPathsUnchanged)
{
    // launchEntry needs gio. The skip comes before the case is looked at, so the refusal checks
    // for the percent sign are skipped on such a machine too.
    if (QStandardPaths::findExecutable(u("gio")).isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is missing";
    DesktopHome home(u(GetParam().folder));
    DesktopIntegration integration(home.places(), home.program());
    const QString error = integration.addEntry(
        {u("check-folder"), true, QString(), {{u("check"), u("Check Folder with Zandel ..."), {u("-CreateSFV")}}}});
    if (!GetParam().expressible) {
        // Launchers refuse such a line even with "%%": a clear refusal, and
        // no entry left behind.
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(integration.entryPresent(u("check-folder")));
        // The helper itself gives no value for this path, so the refusal does not depend on which
        // kind of entry is being written.
        EXPECT_FALSE(desktopExecArgument(home.program()).has_value());
        return;
    }
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The selected file is never created, since only the text of the argument matters. Its blank
    // would show any splitting, and /tmp/-m has a name that looks like an option. The action's
    // fixed argument must come first, then the paths in the order given.
    const QString selected = home.path(u("a b.sfv"));
    const QStringList expected{u("-CreateSFV"), selected, u("/tmp/-m")};

    // The service menu's action, as a launcher reads its Exec line.
    QString exec;
    // The entry has one action, so the service menu has one Exec line to find; with several, the
    // last would win. mid(5) cuts off the five characters of "Exec=" and keeps the escaping as
    // written.
    for (const QString& line : QString::fromUtf8(readFile(integration.dolphinFile(u("check-folder")))).split(u'\n')) {
        if (line.startsWith(u("Exec=")))
            exec = line.mid(5);
    }
    // gio launches application entries, not service menus. The Exec value is therefore moved
    // unchanged into a minimal application entry, which puts the integration's own quoting through
    // GLib's parser.
    const QString asApplication = home.path(u("entry/check.desktop"));
    ASSERT_TRUE(writeFile(asApplication, ("[Desktop Entry]\nType=Application\nName=t\nExec=" + exec + "\n").toUtf8()));
    EXPECT_EQ(launchEntry(home, asApplication, {selected, u("/tmp/-m")}), expected);

    // The newlines on both sides make this a match of the whole line, so a Nemo action with
    // anything added after the same command would fail.
    const QString nemo = QString::fromUtf8(readFile(integration.nemoFile(u("check-folder"), u("check"))));
    EXPECT_TRUE(nemo.contains(u("\nExec=") + exec + u'\n'));

    // The script gets names relative to the current folder.
    QProcess script;
    // With the temporary folder as current folder, "a b.sfv" must arrive as the full path in
    // selected, and "-m" as a full path too, so that the program cannot take it for an option.
    script.setWorkingDirectory(home.path(QString()));
    // The script is named after the action's label and is passed to sh, so this check does not
    // depend on its execute permission.
    script.start(u("sh"), {integration.nautilusFolder() + u("/Folder/Check Folder with Zandel ..."), u("a b.sfv"), u("-m")});
    ASSERT_TRUE(script.waitForFinished(20000));
    // argv still holds the arguments of the gio launch above, which end in /tmp/-m. A script that
    // never started the program would therefore fail the comparison rather than pass on old
    // content.
    EXPECT_EQ(QString::fromUtf8(readFile(home.argvFile())).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{u("-CreateSFV"), selected, home.path(u("-m"))}));
}

// Here the Exec line adds no argument of its own, so the program must receive the two paths and
// nothing else.
TEST_P(ProgramPathTest, TheFileTypesDesktopEntryOpensTheGivenFiles)
{
    if (QStandardPaths::findExecutable(u("gio")).isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is missing";
    DesktopHome home(u(GetParam().folder));
    DesktopIntegration integration(home.places(), home.program());
    const QString error =
        integration.registerFileType(u("text/x-zandel-sfv"), {u("text/x-zandel-sfv")}, kEmptyPackage);
    // A refusal must also leave the type unregistered; otherwise the desktop would have a default
    // that cannot be started.
    if (!GetParam().expressible) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(integration.fileTypeRegistered(u("text/x-zandel-sfv")));
        return;
    }
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString selected = home.path(u("a b.sfv"));
    // Both paths are expected in one argv file, which a separate start for each file could not
    // produce.
    EXPECT_EQ(launchEntry(home, integration.desktopEntryFile(), {selected, u("/tmp/-m")}),
              (QStringList{selected, u("/tmp/-m")}));
}

// The case name becomes the end of the test name, so names in the table must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ProgramPaths, ProgramPathTest, ::testing::ValuesIn(kProgramPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- mimeapps.list ----

struct MimeAppsCase {
    const char* name;
    // Content of mimeapps.list before the first call. The two fields below hold the whole expected
    // content after each step, not just the changed line.
    const char* before;
    const char* registered;    // after registering text/x-zandel-sfv
    const char* unregistered;  // after unregistering it again
};

void PrintTo(const MimeAppsCase& c, std::ostream* os)
{
    *os << c.name;
}

// A new default goes to the end of its group, and comments, blank lines and even a lone "\r\n"
// ending are kept. In OtherGroups the last line has no newline, so one is added before the new
// group starts, and the same key under Added Associations is no default and stays. In
// OwnedByAnother registering replaces other.desktop, and unregistering removes the line without
// bringing the earlier default back.
const MimeAppsCase kMimeApps[] = {
    {"Absent", "", "[Default Applications]\ntext/x-zandel-sfv=zandel.desktop\n", "[Default Applications]\n"},
    {"CommentsAndOtherDefaults",
     "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n\n# keep\r\nimage/png=eog.desktop\n",
     "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n\n# keep\r\nimage/png=eog.desktop\n"
     "text/x-zandel-sfv=zandel.desktop\n",
     "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n\n# keep\r\nimage/png=eog.desktop\n"},
    {"OtherGroups",
     "[Added Associations]\ntext/x-zandel-sfv=zandel.desktop;other.desktop;\n\n[Removed Associations]\nx/y=z.desktop",
     "[Added Associations]\ntext/x-zandel-sfv=zandel.desktop;other.desktop;\n\n[Removed Associations]\nx/y=z.desktop\n"
     "[Default Applications]\ntext/x-zandel-sfv=zandel.desktop\n",
     "[Added Associations]\ntext/x-zandel-sfv=zandel.desktop;other.desktop;\n\n[Removed Associations]\nx/y=z.desktop\n"
     "[Default Applications]\n"},
    {"OwnedByAnother", "[Default Applications]\ntext/x-zandel-sfv=other.desktop\ntext/x-zandel-md5=other.desktop\n",
     "[Default Applications]\ntext/x-zandel-sfv=zandel.desktop\ntext/x-zandel-md5=other.desktop\n",
     "[Default Applications]\ntext/x-zandel-md5=other.desktop\n"},
};

// Used by the TEST_P below. The plain TEST cases under the same suite name do not derive from this
// class and have no parameter.
class MimeAppsTest : public ::testing::TestWithParam<MimeAppsCase> {};

// Only the program's own line changes; every other byte stays.
TEST_P(MimeAppsTest, RegisteringAndUnregisteringChangeOnlyTheProgramsOwnDefault)
{
    const QStringList sfv{u("text/x-zandel-sfv")};
    // The functions take content and return new content, so no file is involved. A missing value
    // means the content was refused, which is not expected for any row.
    const std::optional<QByteArray> registered = withMimeDefault(GetParam().before, sfv, u("zandel.desktop"));
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(*registered, QByteArray(GetParam().registered));
    EXPECT_TRUE(mimeDefaultIs(*registered, u("text/x-zandel-sfv"), u("zandel.desktop")));
    // Works on the result of registering, not on the original, so each row checks the round trip.
    // A group header that registering added stays behind.
    const std::optional<QByteArray> unregistered = withoutMimeDefault(*registered, sfv, u("zandel.desktop"));
    ASSERT_TRUE(unregistered.has_value());
    EXPECT_EQ(*unregistered, QByteArray(GetParam().unregistered));
    EXPECT_FALSE(mimeDefaultIs(*unregistered, u("text/x-zandel-sfv"), u("zandel.desktop")));
}

INSTANTIATE_TEST_SUITE_P(Files, MimeAppsTest, ::testing::ValuesIn(kMimeApps),
                         [](const auto& info) { return std::string(info.param.name); });

// The first entry of a list is the default, so a program named second does not count as
// registered. Unregistering still takes its name out: "other.desktop;zandel.desktop;" becomes
// "other.desktop;".
TEST(MimeAppsTest, UnregisteringLeavesAnotherProgramsDefaultAlone)
{
    const QByteArray other = "[Default Applications]\ntext/x-zandel-sfv=other.desktop;zandel.desktop;\n";
    EXPECT_FALSE(mimeDefaultIs(other, u("text/x-zandel-sfv"), u("zandel.desktop")));
    // A refusal would turn into "?" and fail the comparison, instead of reading an optional
    // without a value.
    EXPECT_EQ(withoutMimeDefault(other, {u("text/x-zandel-sfv")}, u("zandel.desktop")).value_or("?"),
              QByteArray("[Default Applications]\ntext/x-zandel-sfv=other.desktop;\n"));
}

TEST(MimeAppsTest, AFileThatIsNoListIsNeverRewritten)
{
    // A line inside a group with no equals sign is no key, so the whole content is refused rather
    // than partly understood and written back.
    EXPECT_FALSE(withMimeDefault("[Default Applications]\nthis is no key\n", {u("a/b")}, u("zandel.desktop")));
    // One byte above the limit. The content is a single comment line, which would otherwise be
    // acceptable, so the size alone causes the refusal.
    EXPECT_FALSE(withoutMimeDefault(QByteArray(mimeAppsListMaxBytes + 1, '#'), {u("a/b")}, u("zandel.desktop")));
}

// The state agrees with GLib's own reading of the defaults.
TEST(MimeAppsTest, RegisteredTypeIsTheDefaultThatGioReports)
{
    if (QStandardPaths::findExecutable(u("gio")).isEmpty()
        || QStandardPaths::findExecutable(u("update-mime-database")).isEmpty())
        GTEST_SKIP() << "gio or update-mime-database is missing";
    DesktopHome home(u("bin"));
    DesktopIntegration integration(home.places(), home.program());
    // The real package is needed here, because gio can only report the content type if the MIME
    // database learns it. The path is put together at compile time from the source folder macro.
    const QByteArray package = readFile(u(ZANDEL_SOURCE_DIR "/resources/desktop/zandel.xml"));
    ASSERT_FALSE(package.isEmpty());
    // Another program's default is in place beforehand, so the final comparison can show that
    // registering and unregistering left it alone.
    ASSERT_TRUE(writeFile(integration.mimeappsListFile(),
                          "[Default Applications]\ntext/x-zandel-md5=other.desktop\n"));
    ASSERT_TRUE(integration.registerFileType(u("text/x-zandel-sfv"), {u("text/x-zandel-sfv")}, package).isEmpty());
    ASSERT_TRUE(writeFile(home.path(u("a b.sfv")), "a 00000000\n"));

    // Runs gio with the temporary home's environment, so it reads the lists the integration wrote
    // and not those of the person running the test. A failed start gives empty output, which the
    // positive checks below reject.
    const auto gio = [&home](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(home.environment());
        p.start(u("gio"), args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_TRUE(gio({u("info"), u("-a"), u("standard::content-type"), home.path(u("a b.sfv"))})
                    .contains(u("text/x-zandel-sfv")));
    // Only the first line names the default; later lines can list the same entry as a registered
    // application. Checking just the end of the line keeps the test independent of how gio words
    // the message.
    EXPECT_TRUE(gio({u("mime"), u("text/x-zandel-sfv")}).section(u'\n', 0, 0).endsWith(u(": zandel.desktop")));
    EXPECT_TRUE(integration.fileTypeRegistered(u("text/x-zandel-sfv")));
    EXPECT_FALSE(integration.fileTypeRegistered(u("text/x-zandel-md5")));

    ASSERT_TRUE(integration.unregisterFileType(u("text/x-zandel-sfv")).isEmpty());
    EXPECT_FALSE(gio({u("mime"), u("text/x-zandel-sfv")}).section(u'\n', 0, 0).endsWith(u(": zandel.desktop")));
    // The file is back to exactly the content written before registering.
    EXPECT_EQ(readFile(integration.mimeappsListFile()),
              QByteArray("[Default Applications]\ntext/x-zandel-md5=other.desktop\n"));
}

// ---- Entries switched on and off ----

QStringList treeOf(const QString& root)
{
    // Lists names only, so callers who care about content must compare it separately.
    QStringList files;
    // Hidden entries are included, and the System filter adds links whose target is missing.
    // Without it a dangling link could vanish or appear unnoticed. Links to folders are not
    // followed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(root.size()));
    // The iterator promises no order, and callers compare whole lists. Cutting off the root leaves
    // paths such as "/home/data" with their leading slash.
    files.sort();
    return files;
}

// Two entries are removed out of four. The ids "sendto" and "sendto-create-md5" share a beginning,
// so removing the first by prefix would wrongly take the second as well.
TEST(DesktopIntegrationTest, EachEntryIsAddedAndRemovedOnItsOwn)
{
    DesktopHome home(u("bin"));
    const ShellEntry check{u("check-folder"), true, QString(), {{u("check"), u("Check Folder with Zandel ..."), {}}}};
    const ShellEntry create{u("create-folder"), true, u("Zandel"),
                            {{u("SFV"), u("Create SFV-File ..."), {u("-CreateSFV")}},
                             {u("MD5"), u("Create MD5-File ..."), {u("-CreateMD5")}}}};
    const ShellEntry sendTo{u("sendto"), false, QString(), {{u("check"), u("Check with Zandel ..."), {}}}};
    const ShellEntry sendToCreate{u("sendto-create-md5"), false, QString(), {{u("MD5"), u("Create MD5-File ..."), {u("-CreateMD5")}}}};
    {
        // The inner scope destroys this object before the checks, so nothing it remembered can
        // answer for the files.
        DesktopIntegration integration(home.places(), home.program());
        for (const ShellEntry* entry : {&check, &create, &sendTo, &sendToCreate})
            ASSERT_TRUE(integration.addEntry(*entry).isEmpty());
        ASSERT_TRUE(integration.removeEntry(u("check-folder")).isEmpty());
        ASSERT_TRUE(integration.removeEntry(u("sendto")).isEmpty());
    }
    // As after a restart: the state comes from the files alone.
    DesktopIntegration integration(home.places(), home.program());
    EXPECT_FALSE(integration.entryPresent(u("check-folder")));
    EXPECT_TRUE(integration.entryPresent(u("create-folder")));
    EXPECT_FALSE(integration.entryPresent(u("sendto")));
    // Only the beginning of the id is given, and the full id of the entry that is present comes
    // back.
    EXPECT_EQ(integration.presentEntryWithPrefix(u("sendto-create-")), u("sendto-create-md5"));
    const QString service = QString::fromUtf8(readFile(integration.dolphinFile(u("create-folder"))));
    // The entry's second field is true here, which gives the folder type. The entry with false,
    // checked below, gets all/all instead.
    EXPECT_TRUE(service.contains(u("MimeType=inode/directory;\n")));
    EXPECT_TRUE(service.contains(u("X-KDE-Submenu=Zandel\n")));
    EXPECT_TRUE(QFileInfo(integration.dolphinFile(u("create-folder"))).isExecutable());
    EXPECT_TRUE(QString::fromUtf8(readFile(integration.dolphinFile(u("sendto-create-md5")))).contains(u("MimeType=all/all;")));
}

TEST(DesktopIntegrationTest, RemovingDeletesOnlyFilesThatCarryTheMarker)
{
    DesktopHome home(u("bin"));
    DesktopIntegration integration(home.places(), home.program());
    ASSERT_TRUE(integration.addEntry({u("sendto"), false, QString(), {{u("check"), u("Check with Zandel ..."), {}}}}).isEmpty());
    // Files the program did not write, under its names and in its folders.
    const QString foreignScript = integration.nautilusFolder() + u("/Mine");
    // This name follows the pattern of the entry being removed, with another action. Deleting by
    // file name would catch it; only the absent marker protects it.
    const QString foreignNemo = integration.nemoFile(u("sendto"), u("other"));
    ASSERT_TRUE(writeFile(foreignScript, "#!/bin/sh\n"));
    ASSERT_TRUE(writeFile(foreignNemo, "[Nemo Action]\nName=x\n"));
    ASSERT_TRUE(integration.removeEntry(u("sendto")).isEmpty());
    // The foreign Nemo file is still there, yet the entry counts as absent, since presence goes by
    // the marker as well.
    EXPECT_FALSE(integration.entryPresent(u("sendto")));
    EXPECT_TRUE(QFile::exists(foreignScript));
    EXPECT_TRUE(QFile::exists(foreignNemo));
    EXPECT_FALSE(QFile::exists(integration.dolphinFile(u("sendto"))));
}

// Thunar keeps every action in one file of the user's: only the program's
// own actions change, the rest stays byte for byte.
TEST(DesktopIntegrationTest, ThunarActionsAreMergedIntoTheUsersFileAndTakenOutAgain)
{
    // The blank in the folder makes the quoting of the command visible.
    DesktopHome home(u("prog dir"));
    DesktopIntegration integration(home.places(), home.program());
    const QByteArray mine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
                            "\t<unique-id>1234-1</unique-id>\n\t<command>mine %f</command>\n</action>\n</actions>\n";
    ASSERT_TRUE(writeFile(integration.thunarActionsFile(), mine));
    ASSERT_TRUE(integration.addEntry({u("sendto"), false, QString(), {{u("check"), u("Check & more"), {}}}}).isEmpty());
    // Here too one id begins with the other. The double dash after the id keeps them apart:
    // "zandel-sendto--" does not occur in "zandel-sendto-create-md5--MD5".
    ASSERT_TRUE(integration.addEntry({u("sendto-create-md5"), false, QString(), {{u("MD5"), u("Create"), {u("-CreateMD5")}}}}).isEmpty());
    const QByteArray both = readFile(integration.thunarActionsFile());
    // Everything up to the closing tag must be unchanged, which means new actions are inserted
    // just before it.
    EXPECT_TRUE(both.startsWith(mine.left(mine.indexOf("</actions>"))));
    EXPECT_TRUE(both.contains("<unique-id>zandel-sendto--check</unique-id>"));
    EXPECT_TRUE(both.contains("<name>Check &amp; more</name>"));
    // The path is in single quotes and %F outside them, so that Thunar still replaces it with the
    // selected files.
    EXPECT_TRUE(both.contains("<command>'" + home.program().toUtf8() + "' %F</command>"));
    ASSERT_TRUE(integration.removeEntry(u("sendto")).isEmpty());
    EXPECT_FALSE(readFile(integration.thunarActionsFile()).contains("zandel-sendto--"));
    EXPECT_TRUE(readFile(integration.thunarActionsFile()).contains("zandel-sendto-create-md5--MD5"));
    ASSERT_TRUE(integration.removeEntry(u("sendto-create-md5")).isEmpty());
    // With the last own action gone, the file equals the user's original byte for byte, including
    // its indentation.
    EXPECT_EQ(readFile(integration.thunarActionsFile()), mine);

    // A file that cannot be parsed offers no place to merge into. Adding must report that and keep
    // the content, rather than start a new file over it.
    ASSERT_TRUE(writeFile(integration.thunarActionsFile(), "not xml at all"));
    EXPECT_FALSE(integration.addEntry({u("sendto"), false, QString(), {{u("check"), u("Check"), {}}}}).isEmpty());
    EXPECT_EQ(readFile(integration.thunarActionsFile()), QByteArray("not xml at all"));
}

TEST(DesktopIntegrationTest, AFailedWriteIsReportedAndLeavesTheStateTrue)
{
    DesktopHome home(u("bin"));
    DesktopIntegration integration(home.places(), home.program());
    // A folder where the service menu file goes: no user, root included, can
    // write the file.
    ASSERT_TRUE(QDir().mkpath(integration.dolphinFile(u("check-folder"))));
    const QString error =
        integration.addEntry({u("check-folder"), true, QString(), {{u("check"), u("Check Folder with Zandel ..."), {}}}});
    EXPECT_FALSE(error.isEmpty());
    // The path exists as a folder, so a check for mere existence would wrongly report the entry as
    // present.
    EXPECT_FALSE(integration.entryPresent(u("check-folder")));
}

TEST(DesktopIntegrationTest, TheCommandLinkIsMadeOnlyWhereNothingStandsAndRemovedOnlyWhenItIsOurs)
{
    DesktopHome home(u("bin"));
    DesktopIntegration integration(home.places(), home.program());
    ASSERT_TRUE(integration.addCommandLink().isEmpty());
    EXPECT_TRUE(integration.commandLinkPresent());
    EXPECT_EQ(QFileInfo(integration.commandLinkPath()).symLinkTarget(), home.program());
    ASSERT_TRUE(integration.removeCommandLink().isEmpty());
    // exists() follows links, and the program itself is still there, so false means that the link
    // is gone and not merely broken.
    EXPECT_FALSE(QFileInfo::exists(integration.commandLinkPath()));

    ASSERT_TRUE(writeFile(integration.commandLinkPath(), "#!/bin/sh\n# the user's own\n"));
    // Adding is an error when the name is taken, but removing below is not: there is no link of
    // the program's to remove, so nothing is left undone.
    EXPECT_FALSE(integration.addCommandLink().isEmpty());
    EXPECT_FALSE(integration.commandLinkPresent());
    EXPECT_TRUE(integration.removeCommandLink().isEmpty());
    EXPECT_EQ(readFile(integration.commandLinkPath()), QByteArray("#!/bin/sh\n# the user's own\n"));
}

// What already stands under the name. LinkToOwnFile catches a check that reads the marker through
// the link, and DanglingLink catches one that asks only whether the file exists, which is false
// although the name is taken.
enum class Occupant { UsersFile, LinkToOwnFile, DanglingLink, Folder };

struct OccupiedCase {
    const char* name;
    const char* file;  // "dolphin", "nemo", "script", "application" or "mime"
    Occupant occupant;
};

void PrintTo(const OccupiedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Not every occupant is tried with every file. The service menu gets all four kinds, the other
// files one or two each.
const OccupiedCase kOccupied[] = {
    {"ServiceMenuOfTheUser", "dolphin", Occupant::UsersFile},
    {"ServiceMenuLinkToOurOwn", "dolphin", Occupant::LinkToOwnFile},
    {"ServiceMenuDanglingLink", "dolphin", Occupant::DanglingLink},
    {"ServiceMenuFolder", "dolphin", Occupant::Folder},
    {"NemoActionOfTheUser", "nemo", Occupant::UsersFile},
    {"NemoActionLinkToOurOwn", "nemo", Occupant::LinkToOwnFile},
    {"ScriptOfTheUser", "script", Occupant::UsersFile},
    {"ScriptDanglingLink", "script", Occupant::DanglingLink},
    {"DesktopEntryLinkToOurOwn", "application", Occupant::LinkToOwnFile},
    {"MimePackageOfTheUser", "mime", Occupant::UsersFile},
};

class OccupiedNameTest : public ::testing::TestWithParam<OccupiedCase> {};

// Whatever stands under one of the program's file names without its
// marker (the user's own file, a link, a folder) is never replaced or
// removed: adding reports it and writes nothing of the entry, removing
// leaves it.
TEST_P(OccupiedNameTest, WhatIsNotTheProgramsOwnStaysAndIsReported)
{
    const OccupiedCase& c = GetParam();
    DesktopHome home(u("bin"));
    DesktopIntegration integration(home.places(), home.program());
    const ShellEntry entry{u("check-folder"), true, QString(), {{u("check"), u("Check Folder with Zandel ..."), {}}}};
    // The std::string on the right makes this a comparison of text rather than of pointers. Any
    // name not listed falls through to the MIME package.
    const QString file = c.file == std::string("dolphin")       ? integration.dolphinFile(entry.id)
                         : c.file == std::string("nemo")        ? integration.nemoFile(entry.id, u("check"))
                         : c.file == std::string("script")      ? integration.scriptFile(entry, entry.actions.first())
                         : c.file == std::string("application") ? integration.desktopEntryFile()
                                                                : home.places().dataHome + u("/mime/packages/zandel.xml");
    // Carries a valid marker, but for the id "other", so finding some marker is not enough: it has
    // to be the one for this entry.
    const QByteArray own = "# the user's own\n" + entryMarker(u("other")) + "\n";
    const QString ownCopy = home.path(u("elsewhere/copy"));
    // A link to a file that carries the program's marker is still no file of its own.
    ASSERT_TRUE(writeFile(ownCopy, "[Desktop Entry]\n" + entryMarker(entry.id) + "\n"
                                       + entryMarker(u("application")) + "\n<!-- " + entryMarker(u("mime")) + " -->\n"));
    // Neither QFile::link nor the integration's refusal creates the parent folder, so it must
    // exist before the occupant is placed.
    QDir().mkpath(QFileInfo(file).path());
    switch (c.occupant) {
    case Occupant::UsersFile: ASSERT_TRUE(writeFile(file, own)); break;
    case Occupant::LinkToOwnFile: ASSERT_TRUE(QFile::link(ownCopy, file)); break;
    case Occupant::DanglingLink: ASSERT_TRUE(QFile::link(home.path(u("nowhere")), file)); break;
    case Occupant::Folder: ASSERT_TRUE(QDir().mkpath(file)); break;
    }
    // Taken after the occupant is in place, so any later difference comes from the integration.
    const QStringList before = treeOf(home.path(QString()));
    const QByteArray ownBefore = readFile(ownCopy);

    // The desktop entry and the MIME package are written when a file type is registered, the other
    // files when an entry is added. The call has to match the file under test.
    const QString error = c.file == std::string("application") || c.file == std::string("mime")
                              ? integration.registerFileType(u("text/x-zandel-sfv"), {u("text/x-zandel-sfv")},
                                                             kEmptyPackage)
                              : integration.addEntry(entry);
    // Registration can go on while a foreign desktop entry holds the name, as
    // TheUsersOwnEntryUnderTheNameStays shows, so neither an error nor an unchanged tree is
    // demanded for that file.
    if (c.file != std::string("application")) {
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        // The whole tree is compared, so an occupied Nemo action must also keep the service menu
        // from being written. Names have to be checked before the first write.
        EXPECT_EQ(treeOf(home.path(QString())), before);
    }
    EXPECT_TRUE(integration.removeEntry(entry.id).isEmpty());
    // Writing through the link would leave the link intact and change its target, which only this
    // comparison notices.
    EXPECT_EQ(readFile(ownCopy), ownBefore);
    const QFileInfo after(file);
    switch (c.occupant) {
    case Occupant::UsersFile: EXPECT_EQ(readFile(file), own); break;
    case Occupant::LinkToOwnFile: EXPECT_EQ(after.symLinkTarget(), ownCopy); break;
    case Occupant::DanglingLink: EXPECT_TRUE(after.isSymLink()); break;
    case Occupant::Folder: EXPECT_TRUE(after.isDir()); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OccupiedNameTest, ::testing::ValuesIn(kOccupied),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopIntegrationTest, NothingIsWrittenOutsideTheUsersFolders)
{
    DesktopHome home(u("bin"));
    const QString root = home.path(QString());
    // Taken before the integration is used. The program's folder lies outside the home, so nothing
    // may be added there.
    const QStringList outsideBefore = treeOf(home.path(u("bin")));
    DesktopIntegration integration(home.places(), home.program());
    ASSERT_TRUE(integration.addCommandLink().isEmpty());
    ASSERT_TRUE(integration.addEntry({u("sendto"), false, QString(), {{u("check"), u("Check with Zandel ..."), {}}}}).isEmpty());
    ASSERT_TRUE(integration.registerFileType(u("text/x-zandel-sfv"), {u("text/x-zandel-sfv")}, kEmptyPackage).isEmpty());
    // treeOf cuts off the root, so each path starts with the folder directly below it. Anything
    // beside home and bin would be a stray file.
    for (const QString& file : treeOf(root)) {
        EXPECT_TRUE(file.startsWith(u("/home")) || file.startsWith(u("/bin"))) << file.toStdString();
    }
    EXPECT_EQ(treeOf(home.path(u("bin"))), outsideBefore);
}

}  // namespace
