// SPDX-License-Identifier: GPL-3.0-or-later
// Every log line of a check and a creation comes from the text table, so a
// language reaches all of them.
#include "creationtests.h"
#include "engineharness.h"
#include "testtree.h"

#include "enginetexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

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

// The texts are kept per thread between calls; a change of the tables must
// still show at once, on every thread, for the engine's own names and for
// those it passes on to the platform layer.
TEST(EngineTextsTest, ALanguageSwitchShowsAtOnceOnEveryThread)
{
    struct Name {
        const char* name;
        QString english;
    };
    const std::vector<Name> names{{"sLogFinished", QStringLiteral("Finished!")},
                                  {"sCannotRead", *enginetexts::english(QStringLiteral("sCannotRead"))}};
    const auto textsNow = [&names] {
        QStringList texts;
        for (const Name& n : names)
            texts << enginetexts::text(n.name);
        return texts;
    };
    QStringList english;
    QStringList marked;
    for (const Name& n : names) {
        english << n.english;
        marked << u'\u00ab' + n.english + u'\u00bb';
    }

    std::promise<void> changed;
    std::promise<void> resetDone;
    std::promise<QStringList> before;
    std::promise<QStringList> afterChange;
    std::promise<QStringList> afterReset;
    std::thread other([&] {
        before.set_value(textsNow());
        changed.get_future().wait();
        afterChange.set_value(textsNow());
        resetDone.get_future().wait();
        afterReset.set_value(textsNow());
    });

    EXPECT_EQ(textsNow(), english);
    EXPECT_EQ(before.get_future().get(), english);
    for (const Name& n : names)
        ASSERT_TRUE(enginetexts::set(QString::fromLatin1(n.name), u'\u00ab' + n.english + u'\u00bb'));
    changed.set_value();
    EXPECT_EQ(textsNow(), marked);
    EXPECT_EQ(afterChange.get_future().get(), marked);
    enginetexts::reset();
    resetDone.set_value();
    EXPECT_EQ(textsNow(), english);
    EXPECT_EQ(afterReset.get_future().get(), english);
    other.join();
}

// A name is looked up by its text, also when a caller reuses one buffer
// for several names.
TEST(EngineTextsTest, ANameInAReusedBufferIsLookedUpAfresh)
{
    char buffer[32];
    for (const char* name : {"sLogAborting", "sLogFinished", "sNoSuchTextName", "sLogAborting"}) {
        std::strcpy(buffer, name);
        const QString expected = enginetexts::english(QString::fromLatin1(name)).value_or(QString::fromLatin1(name));
        EXPECT_EQ(enginetexts::text(buffer), expected) << name;
    }
}

}  // namespace
