// SPDX-License-Identifier: GPL-3.0-or-later
// The files an installed or a not installed program puts on the desktop:
// the per-user desktop entry and icon, and the application the desktop
// opens plain text with.
#include "defaultapplication.h"
#include "desktopentry.h"
#include "desktopintegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks what the integration places on the desktop with and without a system-wide install, and
// which application is chosen for plain text. Each test builds a temporary desktop with user and
// system folders, optionally fills the system part as an install would, and then works through an
// integration that was handed the entry and icon content. Results are read back from disk, mostly
// byte for byte. The plain text tests bypass the integration: they lay out association lists, ask
// for the chosen entry, and finally launch one for real.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Missing parent folders are created, so a case can place a file anywhere below the temporary
// folder. An open failure and a short write both give false.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Gives an empty array for a file that cannot be opened, so a comparison with expected content
// also fails when the file is missing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kPackage =
    "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\"/>\n";
// Small but distinct content, so comparing bytes shows whether the icon on disk is the program's
// or the user's.
const QByteArray kIcon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";

// Reads the entry that ships with the sources, so the expected keys follow that file and need no
// second list here.
QByteArray installedEntry()
{
    return readFile(QStringLiteral(ZANDEL_SOURCE_DIR "/resources/desktop/zandel.desktop"));
}

// The keys of a desktop entry with their values, Exec left out.
QMap<QString, QString> keysOf(const QByteArray& entry)
{
    QMap<QString, QString> keys;
    for (const QByteArray& line : entry.split('\n')) {
        // The first equals sign separates key and value, so a value may contain more of them.
        // Group headers and blank lines have none and are skipped, and a repeated key keeps its
        // last value.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !line.startsWith("Exec="))
            keys.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return keys;
}

// A home with its data and config folders, a system data folder, and the
// program in a folder of its own.
class Desktop {
public:
    // The system folders are below the temporary folder as well, so a copy of the program
    // installed on the test machine cannot change the results. The program path is only a name; no
    // file is created for it.
    Desktop()
    {
        m_places.home = path(u("home"));
        m_places.dataHome = path(u("home/data"));
        m_places.configHome = path(u("home/config"));
        m_places.dataDirs = {path(u("system"))};
        m_places.configDirs = {path(u("xdg"))};
        QDir().mkpath(m_places.home);
        m_program = path(u("bin/prog"));
    }

    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    const DesktopPlaces& places() const { return m_places; }

    // Each call gives a new object that works on the same folders. The entry and icon content is
    // handed over before the object is returned, because registering and adding write copies of
    // it.
    DesktopIntegration integration() const
    {
        DesktopIntegration integration(m_places, m_program);
        integration.setOwnFiles(installedEntry(), kIcon);
        return integration;
    }

    // Puts the entry and icon where a system-wide install would. Call it before the integration is
    // used. A failed assertion leaves only this function, but still marks the test as failed.
    void install() const
    {
        ASSERT_TRUE(writeFile(path(u("system/applications/zandel.desktop")), installedEntry()));
        ASSERT_TRUE(writeFile(path(u("system/icons/hicolor/scalable/apps/zandel.svg")), kIcon));
    }

private:
    QTemporaryDir m_dir;
    DesktopPlaces m_places;
    QString m_program;
};

// ---- The per-user desktop entry ----

TEST(PerUserEntryTest, WithoutAnInstallTheEntryHasTheInstalledKeysAndGoesWithTheLastType)
{
    Desktop desktop;
    DesktopIntegration integration = desktop.integration();
    // The full list of types goes along with each registration, while the first argument names the
    // one to make the default.
    const QStringList types = {u("text/x-zandel-sfv"), u("text/x-zandel-md5")};
    ASSERT_TRUE(integration.registerFileType(types[0], types, kPackage).isEmpty());
    ASSERT_TRUE(integration.registerFileType(types[1], types, kPackage).isEmpty());

    const QByteArray entry = readFile(integration.desktopEntryFile());
    QMap<QString, QString> expected = keysOf(installedEntry());
    // The marker is the only key the per-user entry has beyond the installed one. It is what later
    // allows the program to recognise and delete the file.
    expected.insert(u("X-Zandel-Entry"), u("application"));
    EXPECT_EQ(keysOf(entry), expected);
    // keysOf leaves Exec out because it must differ: the per-user entry names the program by its
    // full path.
    EXPECT_TRUE(entry.contains("\nExec=" + desktop.path(u("bin/prog")).toUtf8() + " %F\n")) << entry.constData();
    // An extra check where the tool exists. Its absence does not skip the test, since the
    // comparisons above stand on their own.
    const QString validate = QStandardPaths::findExecutable(u("desktop-file-validate"));
    if (!validate.isEmpty()) {
        QProcess run;
        run.start(validate, {integration.desktopEntryFile()});
        ASSERT_TRUE(run.waitForFinished(20000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().constData();
    }
    // The entry's Icon= resolves in the user's icons.
    EXPECT_EQ(readFile(integration.iconFile()), kIcon);

    // One type is still registered after this, so the entry must stay; its default would otherwise
    // point at nothing. The second removal takes entry and icon along.
    ASSERT_TRUE(integration.unregisterFileType(types[0]).isEmpty());
    EXPECT_TRUE(QFile::exists(integration.desktopEntryFile()));
    ASSERT_TRUE(integration.unregisterFileType(types[1]).isEmpty());
    EXPECT_FALSE(QFile::exists(integration.desktopEntryFile()));
    EXPECT_FALSE(QFile::exists(integration.iconFile()));
}

TEST(PerUserEntryTest, AnInstalledEntryGetsOnlyTheDefaultAndIsNeverShadowed)
{
    Desktop desktop;
    desktop.install();
    DesktopIntegration integration = desktop.integration();
    EXPECT_TRUE(integration.desktopEntryInstalled());
    // An entry of the program's own from before would hide the installed one.
    ASSERT_TRUE(writeFile(integration.desktopEntryFile(), "[Desktop Entry]\nX-Zandel-Entry=application\nExec=old\n"));
    // The user's data folder is searched before the system's, so the old per-user entry with
    // "Exec=old" would win. Registering has to delete it and set only the default in the list.
    ASSERT_TRUE(integration.registerFileType(u("text/x-zandel-sfv"), {u("text/x-zandel-sfv")}, kPackage).isEmpty());
    EXPECT_TRUE(integration.fileTypeRegistered(u("text/x-zandel-sfv")));
    EXPECT_FALSE(QFile::exists(integration.desktopEntryFile()));
    // The install is expected to provide the MIME package and the icon, so no per-user copies may
    // appear either.
    EXPECT_FALSE(QFile::exists(desktop.places().dataHome + u("/mime/packages/zandel.xml")));
    EXPECT_FALSE(QFile::exists(integration.iconFile()));
    ASSERT_TRUE(integration.unregisterFileType(u("text/x-zandel-sfv")).isEmpty());
    EXPECT_FALSE(integration.fileTypeRegistered(u("text/x-zandel-sfv")));
}

TEST(PerUserEntryTest, TheUsersOwnEntryUnderTheNameStays)
{
    // Both situations matter, because without an install the program wants to write under this
    // name, and with one it wants to clear it. Each round gets a fresh desktop.
    for (const bool installed : {false, true}) {
        Desktop desktop;
        if (installed)
            desktop.install();
        DesktopIntegration integration = desktop.integration();
        // Has no marker, which is what makes it the user's. Registration still succeeds with it in
        // place.
        const QByteArray mine = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %F\n";
        ASSERT_TRUE(writeFile(integration.desktopEntryFile(), mine));
        ASSERT_TRUE(integration.registerFileType(u("text/x-zandel-sfv"), {u("text/x-zandel-sfv")}, kPackage).isEmpty());
        ASSERT_TRUE(integration.unregisterFileType(u("text/x-zandel-sfv")).isEmpty());
        EXPECT_EQ(readFile(integration.desktopEntryFile()), mine) << "installed: " << installed;
    }
}

// ---- The icon of the file-manager entries ----

TEST(EntryIconTest, TheIconComesWithTheFirstEntryAndGoesWithTheLast)
{
    Desktop desktop;
    DesktopIntegration integration = desktop.integration();
    // Two entries of different kinds share the one icon file, so the icon may go only when neither
    // is left.
    const ShellEntry check{u("check-folder"), true, QString(), {{u("check"), u("Check"), {}}}};
    const ShellEntry sendTo{u("sendto"), false, QString(), {{u("check"), u("Check"), {}}}};
    ASSERT_TRUE(integration.addEntry(check).isEmpty());
    EXPECT_EQ(readFile(integration.iconFile()), kIcon);
    ASSERT_TRUE(integration.addEntry(sendTo).isEmpty());
    ASSERT_TRUE(integration.removeEntry(check.id).isEmpty());
    // One of the two entries is gone and the other still refers to the icon.
    EXPECT_TRUE(QFile::exists(integration.iconFile()));
    ASSERT_TRUE(integration.removeEntry(sendTo.id).isEmpty());
    EXPECT_FALSE(QFile::exists(integration.iconFile()));

    // An icon the user put there is neither replaced nor removed.
    ASSERT_TRUE(writeFile(integration.iconFile(), "<svg>mine</svg>"));
    ASSERT_TRUE(integration.addEntry(check).isEmpty());
    ASSERT_TRUE(integration.removeEntry(check.id).isEmpty());
    // The content is compared rather than the mere existence, because a replaced icon would exist
    // too.
    EXPECT_EQ(readFile(integration.iconFile()), QByteArray("<svg>mine</svg>"));
}

TEST(EntryIconTest, AnInstalledIconIsNotCopied)
{
    Desktop desktop;
    desktop.install();
    DesktopIntegration integration = desktop.integration();
    ASSERT_TRUE(integration.addEntry({u("sendto"), false, QString(), {{u("check"), u("Check"), {}}}}).isEmpty());
    // The icon in the system folder already serves the entry, and a copy in the home would hide
    // later versions of it.
    EXPECT_FALSE(QFile::exists(integration.iconFile()));
}

TEST(EntryIconTest, TheCreateMenuHasItsSeparatorAfterTheFirstType)
{
    Desktop desktop;
    DesktopIntegration integration = desktop.integration();
    ShellEntry create{u("create-folder"), true, u("Zandel"),
                      {{u("SFV"), u("Create SFV-File ..."), {u("-CreateSFV")}},
                       {u("MD4"), u("Create MD4-File ..."), {u("-CreateRipeMD4")}},
                       {u("MD5"), u("Create MD5-File ..."), {u("-CreateMD5")}}}};
    // Asks for a separator behind the first action. With SFV, MD4 and MD5 the Actions line becomes
    // SFV, separator, MD4, MD5.
    create.separatorAfterFirst = true;
    ASSERT_TRUE(integration.addEntry(create).isEmpty());
    // The newlines on both sides pin the whole line, so the order and the single separator are
    // both checked.
    EXPECT_TRUE(readFile(integration.dolphinFile(create.id)).contains("\nActions=SFV;_SEPARATOR_;MD4;MD5;\n"));
}

// ---- The application for plain text ----

struct TextApplicationCase {
    const char* name;
    // Files below the temporary folder: home/config is the config home,
    // home/data the data home, system the data dir, xdg the config dir.
    std::vector<std::pair<const char*, const char*>> files;
    const char* expected;  // the chosen entry, below the temporary folder
};

void PrintTo(const TextApplicationCase& c, std::ostream* os)
{
    *os << c.name;
}

// A minimal valid application. The cases differ in where it lies and which lists name it, so the
// same content serves for each.
const char* const kEntry = "[Desktop Entry]\nType=Application\nName=App\nExec=app %f\n";

// The cases show the order of the search. A list for the current desktop comes before the general
// one, the user's before the system's, and a default before an application merely announced in
// mimeinfo.cache. Names that are excluded or have no entry file are passed over: with
// "zandel.desktop;edit.desktop;" the second is taken, and with gone.desktop the search moves on to
// the xdg list. An application under Removed Associations is not chosen even if the cache
// announces it.
const TextApplicationCase kTextApplicationCases[] = {
    {"UsersDefault",
     {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop;\n"},
      {"system/applications/edit.desktop", kEntry},
      {"system/applications/other.desktop", kEntry},
      {"system/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=other.desktop;\n"}},
     "system/applications/edit.desktop"},
    {"ZandelIsPassedOver",
     {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=zandel.desktop;edit.desktop;\n"},
      {"system/applications/zandel.desktop", kEntry},
      {"home/data/applications/edit.desktop", kEntry}},
     "home/data/applications/edit.desktop"},
    {"DefaultOfTheCurrentDesktopFirst",
     {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop;\n"},
      {"home/config/test-mimeapps.list", "[Default Applications]\ntext/plain=other.desktop;\n"},
      {"system/applications/edit.desktop", kEntry},
      {"system/applications/other.desktop", kEntry}},
     "system/applications/other.desktop"},
    {"AnUninstalledDefaultFallsThrough",
     {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=gone.desktop;\n"},
      {"xdg/mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop;\n"},
      {"system/applications/edit.desktop", kEntry}},
     "system/applications/edit.desktop"},
    {"AnnouncedApplicationWithoutDefault",
     {{"system/applications/zandel.desktop", kEntry},
      {"system/applications/edit.desktop", kEntry},
      {"system/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=zandel.desktop;edit.desktop;\n"}},
     "system/applications/edit.desktop"},
    {"RemovedAssociationIsNotChosen",
     {{"home/config/mimeapps.list", "[Removed Associations]\ntext/plain=edit.desktop;\n"},
      {"system/applications/edit.desktop", kEntry},
      {"system/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=edit.desktop;\n"}},
     ""},
    {"OnlyZandel",
     {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=zandel.desktop;\n"},
      {"system/applications/zandel.desktop", kEntry}},
     ""},
    {"NoList", {}, ""},
};

class TextApplicationTest : public ::testing::TestWithParam<TextApplicationCase> {};

TEST_P(TextApplicationTest, TheDesktopsChoiceOtherThanZandel)
{
    Desktop desktop;
    // Files are written before the lookup and exactly as listed, so a row describes everything the
    // search can find.
    for (const auto& [rel, content] : GetParam().files)
        ASSERT_TRUE(writeFile(desktop.path(QString::fromUtf8(rel)), content));
    // The third argument holds the entries to pass over, the fourth the names of the current
    // desktop. "test" is what makes test-mimeapps.list count.
    const QString chosen =
        defaultApplicationEntry(desktop.places(), u("text/plain"), {u("zandel.desktop")}, {u("test")});
    const QString expected = QString::fromUtf8(GetParam().expected);
    // The row gives a path relative to the temporary folder, while the lookup returns an absolute
    // one, so the expected path is made absolute first.
    EXPECT_EQ(chosen, expected.isEmpty() ? QString() : QFileInfo(desktop.path(expected)).absoluteFilePath());
}

INSTANTIATE_TEST_SUITE_P(Lists, TextApplicationTest, ::testing::ValuesIn(kTextApplicationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextApplicationLaunchTest, TheEntrysProgramGetsThePath)
{
    if (QStandardPaths::findExecutable(u("gio")).isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is missing";
    Desktop desktop;
    const QString program = desktop.path(u("bin/edit"));
    const QString received = desktop.path(u("bin/received"));
    // The script writes to received.part and renames it when done. The wait below looks for the
    // final name, so it can never see a half-written file.
    ASSERT_TRUE(writeFile(program, "#!/bin/sh\nprintf '%s' \"$1\" >\"$(dirname \"$0\")/received.part\" && "
                                   "mv \"$(dirname \"$0\")/received.part\" \"$(dirname \"$0\")/received\"\n"));
    // The launcher starts the script directly, which needs the execute permission that writeFile
    // does not set.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString entry = desktop.path(u("system/applications/edit.desktop"));
    // The program path stands in Exec without quotes, so it must not contain a blank. The file's
    // path may, since the launcher inserts it for %f as one argument.
    ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Application\nName=Edit\nExec=" + program.toUtf8() + " %f\n"));
    const QString file = desktop.path(u("a b.sfv"));
    ASSERT_TRUE(writeFile(file, "a.txt 00000000\n"));
    ASSERT_TRUE(launchDesktopEntry(entry, file));
    // The launcher returns once the program is started, not once it ends.
    for (int i = 0; i < 500 && !QFile::exists(received); ++i)
        QThread::msleep(20);
    // The wait ends after at most 500 rounds of 20 ms, ten seconds. If the program never ran, the
    // missing file reads as empty and the comparison fails.
    EXPECT_EQ(QString::fromUtf8(readFile(received)), file);
}

}  // namespace
