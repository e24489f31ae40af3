// SPDX-License-Identifier: GPL-3.0-or-later
// The XDG base folders: a variable that is unset, empty or relative is
// ignored, for every folder, and the places built on them follow.
#include "desktopintegration.h"
#include "recyclebin.h"
#include "xdgfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <unistd.h>

namespace {

// Sets or unsets one environment variable for the scope of a test.
class ScopedVariable {
public:
    // The old value is read in the initializer list, before set() changes the variable. qgetenv()
    // gives an empty array both for an unset and for an empty variable, so the question to
    // qEnvironmentVariableIsSet() keeps the two apart for the restore.
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(m_old); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        // An empty array leaves the variable set but empty, while no value removes it; the cases
        // DataEmpty and DataUnset depend on that difference.
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    // Kept as a pointer, not a copy, so the text must outlive this object; the callers pass
    // literals or fields of the case table.
    const char* m_name;
    std::optional<QByteArray> m_old;
};

struct XdgCase {
    const char* name;
    XdgFolder folder;
    const char* variable;
    std::optional<QByteArray> value;
    const char* expected;  // "~" stands for the home folder; empty for none
};

void PrintTo(const XdgCase& c, std::ostream* os)
{
    *os << c.name;
}

// A trailing slash is dropped: "/srv/data/" must come back as "/srv/data". The runtime folder has
// no fallback under the home folder, so a relative value yields an empty string.
const XdgCase kXdgCases[] = {
    {"DataUnset", XdgFolder::DataHome, "XDG_DATA_HOME", std::nullopt, "~/.local/share"},
    {"DataEmpty", XdgFolder::DataHome, "XDG_DATA_HOME", QByteArray(""), "~/.local/share"},
    {"DataRelative", XdgFolder::DataHome, "XDG_DATA_HOME", QByteArray("rel/data"), "~/.local/share"},
    {"DataDotRelative", XdgFolder::DataHome, "XDG_DATA_HOME", QByteArray("./data"), "~/.local/share"},
    {"DataAbsolute", XdgFolder::DataHome, "XDG_DATA_HOME", QByteArray("/srv/data/"), "/srv/data"},
    {"ConfigRelative", XdgFolder::ConfigHome, "XDG_CONFIG_HOME", QByteArray("cfg"), "~/.config"},
    {"ConfigAbsolute", XdgFolder::ConfigHome, "XDG_CONFIG_HOME", QByteArray("/srv/cfg"), "/srv/cfg"},
    {"CacheRelative", XdgFolder::CacheHome, "XDG_CACHE_HOME", QByteArray("cache"), "~/.cache"},
    {"StateEmpty", XdgFolder::StateHome, "XDG_STATE_HOME", QByteArray(""), "~/.local/state"},
    {"RuntimeRelative", XdgFolder::RuntimeDir, "XDG_RUNTIME_DIR", QByteArray("run"), ""},
    {"RuntimeAbsolute", XdgFolder::RuntimeDir, "XDG_RUNTIME_DIR", QByteArray("/run/user/7"), "/run/user/7"},
};

class XdgFolderTest : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgFolderTest, OnlyAnAbsoluteValueCounts)
{
    const XdgCase& c = GetParam();
    QTemporaryDir home;
    // Declared after the folder, so HOME is put back before the folder is deleted.
    ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
    ScopedVariable variable(c.variable, c.value);
    QString expected = QString::fromUtf8(c.expected);
    // With home at /tmp/h, "~/.config" becomes "/tmp/h/.config"; absolute and empty expectations
    // pass through unchanged.
    if (expected.startsWith(u'~'))
        expected = home.path() + expected.mid(1);
    EXPECT_EQ(xdgFolder(c.folder), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgFolderTest, ::testing::ValuesIn(kXdgCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With relative data and config folders, the desktop files and the trash go
// under the home folder, never under the folder the program was started in.
TEST(XdgPlacesTest, RelativeFoldersNeverSendFilesIntoTheCurrentFolder)
{
    QTemporaryDir home;
    QTemporaryDir current;
    ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
    ScopedVariable data("XDG_DATA_HOME", QByteArray("rel/data"));
    ScopedVariable config("XDG_CONFIG_HOME", QByteArray("rel/config"));
    const QString before = QDir::currentPath();
    // From here a relative path resolves inside this temporary folder, so a wrongly accepted
    // "rel/data" would show up there.
    ASSERT_TRUE(QDir::setCurrent(current.path()));

    const DesktopPlaces places = DesktopPlaces::current();
    EXPECT_EQ(places.dataHome, home.path() + QStringLiteral("/.local/share"));
    EXPECT_EQ(places.configHome, home.path() + QStringLiteral("/.config"));

    const QString victim = current.path() + QStringLiteral("/victim.bin");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file gives the trash a reason to create its folders; whether the deletion succeeds is
    // not looked at.
    RecycleBinDelete(victim, false);
    // "rel" is the first part of both relative values, so one look covers data and config.
    EXPECT_FALSE(QFileInfo::exists(current.path() + QStringLiteral("/rel")));
    // The test leaves the temporary folder before the destructor of current deletes it.
    QDir::setCurrent(before);
}

}  // namespace
