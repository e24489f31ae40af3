// Every log line of a check and a creation comes from the text table, so a
// language reaches all of them.
#include "creationtests.h"
#include "engineharness.h"
#include "testtree.h"

#include "enginetexts.h"

#include <gtest/gtest.h>

namespace {

// Every engine text replaced by its English text between guillemets, so a
// row that holds none of them was written from a literal.
class MarkedTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& name : enginetexts::names())
            ASSERT_TRUE(enginetexts::set(name, u'\u00ab' + *enginetexts::english(name) + u'\u00bb'));
    }
    void TearDown() override { enginetexts::reset(); }

    static void expectEveryRowMarked(const EngineHarness& h)
    {
        ASSERT_GT(h.log.rowCount(), 3);
        for (const LogRow& row : h.rows()) {
            if (!row.text.isEmpty()) {
                EXPECT_TRUE(row.text.contains(u'\u00ab')) << row.text.toStdString();
            }
        }
    }
};

TEST_F(MarkedTextsTest, CheckWithGoodBadAndMissingFiles)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("b.bin"), "hello");
    tree.write(QStringLiteral("x.sfv"), "c.bin DEADBEEF\r\nb.bin 00000000\r\na.bin 352441c2\r\nbroken\r\n");
    EngineHarness h;
    h.check({tree.path()});
    expectEveryRowMarked(h);
    EXPECT_NE(h.findRow(QStringLiteral("\u00abResult (Total): ")), -1);
}

TEST_F(MarkedTextsTest, CreationOfOneFolder)
{
    TestTree tree;
    tree.write(QStringLiteral("set/a.txt"), "abc");
    tree.write(QStringLiteral("set/sub/b.txt"), "");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    createFor(h, ecsSFV, {tree.path(QStringLiteral("set"))});
    expectEveryRowMarked(h);
    EXPECT_NE(h.findRow(QStringLiteral("\u00abResult (Total): ")), -1);
}

}  // namespace
