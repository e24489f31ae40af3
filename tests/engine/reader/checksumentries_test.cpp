// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumentries.h"
#include "checksumtypes.h"
#include "linegrammar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Checks how ChecksumEntries stores the parts of checksum lines and gives them back.
// parseChecksumLines fills it from a LineStore, and the results are compared with the case table
// and with parseChecksumLine, which splits one line by itself. The remaining tests cover a long
// list with folders in mixed order, a lone digest that takes its name from the checksum file, and
// entries added as values without any line behind them.
struct EntryCase {
    const char* name;
    eChecksumType type;
    const char* line;  // UTF-8
    const char* file;
    const char* dir;   // after the checksum file's folder "/r/"
    const char* crc;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// SFV lines put the checksum last, the hash types put it first. The folder ends at the last slash
// or backslash and is given with slashes: x/y\a b.bin becomes x/y/ and a b.bin. A digest with no
// separator after it yields an empty checksum and a name that starts at its second character, so
// da39... becomes a39...
const EntryCase kEntries[] = {
    {"SfvPlain", ecsSFV, "a.bin 0A1B2C3D", "a.bin", "", "0A1B2C3D"},
    {"SfvFolders", ecsSFV, "x/y\\a b.bin 0A1B2C3D", "a b.bin", "x/y/", "0A1B2C3D"},
    {"SfvTabAfterCrc", ecsSFV, "a.bin 0A1B2C3D\t", "a.bin", "", "0A1B2C3D"},
    {"Md5TwoBlanks", ecsMD5, "d41d8cd98f00b204e9800998ecf8427e  sub/f.txt", "f.txt", "sub/",
     "d41d8cd98f00b204e9800998ecf8427e"},
    {"Md5Binary", ecsMD5, "d41d8cd98f00b204e9800998ecf8427e *s\\t\\f.txt", "f.txt", "s/t/",
     "d41d8cd98f00b204e9800998ecf8427e"},
    {"Md5OneBlank", ecsMD5, "d41d8cd98f00b204e9800998ecf8427e f.txt", "f.txt", "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"Sha1WithoutSeparator", ecsSHA1, "da39a3ee5e6b4b0d3255bfef95601890afd80709", "a39a3ee5e6b4b0d3255bfef95601890afd80709",
     "", ""},
    {"Sha1NameEndsInDelimiter", ecsSHA1, "da39  dir/", "", "dir/", "da39"},
    {"Latin1Name", ecsMD5, "d41d8cd98f00b204e9800998ecf8427e  caf\xC3\xA9/\xC3\xBF.txt", "\xC3\xBF.txt",
     "caf\xC3\xA9/", "d41d8cd98f00b204e9800998ecf8427e"},
    {"CyrillicName", ecsMD5, "d41d8cd98f00b204e9800998ecf8427e  \xD0\xB4\\\xD1\x84.txt", "\xD1\x84.txt",
     "\xD0\xB4/", "d41d8cd98f00b204e9800998ecf8427e"},
};

class ChecksumEntriesFromLines : public ::testing::TestWithParam<EntryCase> {};

// Checks an entry twice, as a whole value from operator[] and through the accessors for its parts,
// since callers may use either way and both must agree.
void expectEntry(const ChecksumEntries& entries, std::size_t i, const EntryCase& c)
{
    const QString dir = QStringLiteral("/r/") + QString::fromUtf8(c.dir);
    const tCSEntry entry = entries[i];
    EXPECT_EQ(entry.sFilename, QString::fromUtf8(c.file)) << c.name;
    EXPECT_EQ(entry.sDirname, dir) << c.name;
    EXPECT_EQ(entry.sCRC, QString::fromUtf8(c.crc)) << c.name;
    EXPECT_EQ(entries.fileName(i), entry.sFilename);
    EXPECT_EQ(entries.folder(i), entry.sDirname);
    EXPECT_EQ(entries.checksum(i), entry.sCRC);
    EXPECT_EQ(entries.path(i), dir + QString::fromUtf8(c.file));
}

// The line alone, and after a line that makes every line of the store take
// two bytes a character.
TEST_P(ChecksumEntriesFromLines, SplitsTheLineAsTheGrammarDoes)
{
    const EntryCase& c = GetParam();
    const QString line = QString::fromUtf8(c.line);
    const QString wide = QString::fromUtf8("0A1B2C3D \xE2\x82\xAC");
    // The second line also keeps the count at two. With one line, the digest without a separator
    // would be named after the checksum file and the comparison with parseChecksumLine, which is
    // told false for a single line, would fail.
    for (const LineStore& lines : {LineStore{line, QStringLiteral("x 1")}, LineStore{line, wide}}) {
        const ChecksumEntries entries = parseChecksumLines(c.type, lines, QStringLiteral("/r/"), QStringLiteral("/r/c.x"));
        ASSERT_EQ(entries.size(), 2u);
        expectEntry(entries, 0, c);
        const tCSEntry parsed = parseChecksumLine(c.type, line, QStringLiteral("/r/"), false, QString());
        EXPECT_EQ(parsed.sFilename, entries[0].sFilename);
        EXPECT_EQ(parsed.sDirname, entries[0].sDirname);
        EXPECT_EQ(parsed.sCRC, entries[0].sCRC);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChecksumEntriesFromLines, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChecksumEntries, ListsEveryLineInOrderWithFoldersInAnyOrder)
{
    LineStore lines;
    QStringList names;
    // Sorted by digest, as hash lists are: the folders come in no order.
    for (int i = 0; i < 5'000; ++i) {
        // 7919 leaves 2 when divided by 13, so the folders run t0, t2, t4 up to t12, then t1, t3
        // and so on. Neighbouring lines thus have different folders and each folder recurs many
        // times.
        const QString name = QStringLiteral("t%1/f%2.bin").arg((i * 7919) % 13).arg(i);
        lines.append(QStringLiteral("%1  %2").arg(i, 32, 16, QLatin1Char('0')).arg(name));
        names.append(name);
    }
    const ChecksumEntries entries = parseChecksumLines(ecsMD5, lines, QStringLiteral("/r/"), QString());
    ASSERT_EQ(entries.size(), 5'000u);
    std::size_t i = 0;
    for (const tCSEntry& entry : entries) {
        // ASSERT stops at the first wrong entry instead of printing thousands of failures.
        ASSERT_EQ(entry.sDirname + entry.sFilename, QStringLiteral("/r/") + names.at(static_cast<qsizetype>(i))) << i;
        ASSERT_EQ(entry.sCRC, QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'))) << i;
        ++i;
    }
}

TEST(ChecksumEntries, SingleBareDigestIsNamedByTheChecksumFile)
{
    // The name is the checksum file's own without its last extension, so Movie.avi.md5 stands for
    // Movie.avi. The digest keeps its capitals.
    const ChecksumEntries entries = parseChecksumLines(ecsMD5, LineStore{QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")},
                                                       QStringLiteral("/r/"), QStringLiteral("/r/Movie.avi.md5"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].sFilename, QStringLiteral("Movie.avi"));
    EXPECT_EQ(entries[0].sDirname, QStringLiteral("/r/"));
    EXPECT_EQ(entries[0].sCRC, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST(ChecksumEntries, EntriesGivenAsValuesComeBackAsGiven)
{
    const tCSEntry given[] = {
        {QStringLiteral("a.bin"), QStringLiteral("/r/"), QStringLiteral("0A1B2C3D")},
        {QString::fromUtf8("\xD1\x84.bin"), QStringLiteral("/r/sub"), QString()},
        {QString(), QString(), QString()},
    };
    // Two entries come from the initializer list and one from push_back, so both ways of adding
    // are covered, as are empty parts.
    ChecksumEntries entries = {given[0], given[1]};
    entries.push_back(given[2]);
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].sFilename, given[i].sFilename);
        EXPECT_EQ(entries[i].sDirname, given[i].sDirname);
        EXPECT_EQ(entries[i].sCRC, given[i].sCRC);
    }
    // The folder was given without a closing slash. sDirname returns it unchanged, and path() puts
    // the slash in.
    EXPECT_EQ(entries.path(1), QString::fromUtf8("/r/sub/\xD1\x84.bin"));
    // The copy must own its data: it is read after the source has been cleared.
    const ChecksumEntries copy = entries;
    entries.clear();
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(copy[0].sFilename, QStringLiteral("a.bin"));
}

}  // namespace
