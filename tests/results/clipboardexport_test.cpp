// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the result lists put on the clipboard and the export of a
// checksum file's stored lines.
#include "clipboardexport.h"
#include "checksumtypes.h"
#include "formatsettings.h"
#include "summarymodel.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks what the result lists hand out as text: one path in a chosen form, the selected rows for
// the clipboard, menu and status texts, and an export file of checksum lines. The path cases run
// from a table, and the column tests build a summary model of three rows. The export test writes
// into a temporary folder and compares the bytes it reads back.
struct PathFormCase {
    const char* name;
    PathList list;
    const char* path;
    PathForm form;
    const char* expected;
};

void PrintTo(const PathFormCase& c, std::ostream* os)
{
    *os << c.name;
}

// For a file directly under the root, the summary list keeps the slash, as in "/x.sfv", while the
// bad and missing list gives the bare "x.bin".
const PathFormCase kPathForms[] = {
    {"SummaryComplete", PathList::Summary, "/r/f/x.sfv", PathForm::Complete, "/r/f/x.sfv"},
    {"SummaryFolderAndFile", PathList::Summary, "/r/f/x.sfv", PathForm::FolderAndFileName, "f/x.sfv"},
    {"SummaryFileName", PathList::Summary, "/r/f/x.sfv", PathForm::FileName, "x.sfv"},
    {"SummaryFolderName", PathList::Summary, "/r/f/x.sfv", PathForm::FolderName, "f"},
    {"SummaryRootFolderAndFile", PathList::Summary, "/x.sfv", PathForm::FolderAndFileName, "/x.sfv"},
    {"BadMissingRootFolderAndFile", PathList::BadMissing, "/x.bin", PathForm::FolderAndFileName, "x.bin"},
    {"BadMissingRootFolderName", PathList::BadMissing, "/x.bin", PathForm::FolderName, ""},
    {"LogEmptyPath", PathList::Log, "", PathForm::FolderAndFileName, ""},
    {"FolderGoneNeedsNoDisk", PathList::Summary, "/gone/away/x.sfv", PathForm::FolderName, "away"},
};

class PathFormTest : public ::testing::TestWithParam<PathFormCase> {};

TEST_P(PathFormTest, GivesTheChosenForm)
{
    const PathFormCase& c = GetParam();
    EXPECT_EQ(pathInForm(QString::fromUtf8(c.path), c.form, c.list), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFormTest, ::testing::ValuesIn(kPathForms),
                         [](const auto& info) { return std::string(info.param.name); });

class ColumnCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 3; ++i) {
            SummaryRow row;
            row.Caption = QStringLiteral("/r%1/").arg(i);
            row.SubItems[0] = QStringLiteral("r%1.sfv").arg(i);
            // SubItems[14] is the last column, so the copy of a whole row must end with it.
            row.SubItems[14] = QStringLiteral("last%1").arg(i);
            model.appendRow(row);
        }
    }
    // Declared before the model, which is built from it.
    FormatSettings formats{QLocale::c()};
    SummaryModel model{formats};
};

TEST_F(ColumnCopyTest, CopiesByColumnIdWhateverTheScreenOrder)
{
    // Rows 0 and 2 hold r1 and r3. Each value ends with CR LF, the last one too.
    EXPECT_EQ(columnText(model, {0, 2}, SummaryModel::colFilename), QStringLiteral("r1.sfv\r\nr3.sfv\r\n"));
    EXPECT_EQ(columnText(model, {0, 2}, SummaryModel::colFilepath), QStringLiteral("/r1/\r\n/r3/\r\n"));
    EXPECT_EQ(columnText(model, {0}, 99), QString());
    const QString all = allColumnsText(model, {1});
    EXPECT_TRUE(all.startsWith(QStringLiteral("/r2/\tr2.sfv\t")));
    EXPECT_TRUE(all.endsWith(QStringLiteral("\tlast2\t\r\n")));
    // Each cell is followed by a tab, the last one included, so there are as many tabs as columns.
    EXPECT_EQ(all.count(u'\t'), SummaryModel::columnCountValue);
}

TEST(ClipboardTextTest, MenuCaptionsAndStatusPanels)
{
    // In a Qt menu a single ampersand marks the shortcut letter and a tab starts the shortcut
    // text, so the first is doubled and the second becomes a space.
    EXPECT_EQ(menuCaptionText(QStringLiteral("R&D\tx")), QStringLiteral("R&&D x"));
    EXPECT_LE(menuCaptionText(QString(300, u'a')).size(), 80);
    EXPECT_EQ(statusPanelsText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                QStringLiteral("E")}),
              QStringLiteral("A|B|C|D|E"));
}

// The export never proposes the checksum file itself, whose stored lines
// are only those it kept; pasted lines get a new name in their folder.
TEST(ExportTest, ProposesANewNameAndWritesLfLines)
{
    resetChecksumTypeTable();
    QTemporaryDir dir;
    tFREntry entry;
    entry.eType = ecsMD5;
    entry.sSFVFilename = dir.filePath(QStringLiteral("set.md5"));
    EXPECT_EQ(proposedExportName(entry, QStringLiteral("Zandel"), QStringLiteral("Ab3xK9qQ")),
              dir.filePath(QStringLiteral("set.export.md5")));
    // A path that ends in a slash names only a folder, so the file name is built from the two
    // given words and the extension.
    entry.sSFVFilename = dir.path() + u'/';
    EXPECT_EQ(proposedExportName(entry, QStringLiteral("Zandel"), QStringLiteral("Ab3xK9qQ")),
              dir.filePath(QStringLiteral("Zandel.Ab3xK9qQ.md5")));

    const QString target = dir.filePath(QStringLiteral("out.md5"));
    QString error;
    ASSERT_TRUE(writeExportFile(target, {QStringLiteral("aa  a.bin"), QStringLiteral("bb  b.bin")}, false, &error));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("aa  a.bin\nbb  b.bin\n"));
    // A folder cannot be opened as the output file, which forces the failure and its error text.
    EXPECT_FALSE(writeExportFile(dir.path(), {QStringLiteral("x")}, false, &error));
    EXPECT_FALSE(error.isEmpty());

    // Lines read from or written as UTF-16 stay UTF-16, with the mark.
    const QString wide = dir.filePath(QStringLiteral("wide.md5"));
    ASSERT_TRUE(writeExportFile(wide, {QString::fromUtf8("aa  \xc3\xa4.bin")}, true, &error));
    QFile wideFile(wide);
    ASSERT_TRUE(wideFile.open(QIODevice::ReadOnly));
    // Two bytes of mark plus ten characters of two bytes make 22. The length is given because the
    // text contains zero bytes, at which it would otherwise end.
    EXPECT_EQ(wideFile.readAll(), QByteArray("\xFF\xFE"
                                             "a\0a\0 \0 \0\xE4\0.\0b\0i\0n\0\n\0",
                                             22));
}

}  // namespace
