/*
 * Checks the table of user-visible texts: a language may replace the text of a known name, while
 * the English default stays readable and a reset brings it back.
 */
#include "resourcestrings.h"

#include <gtest/gtest.h>

namespace {

class StringTableTest : public ::testing::Test {
protected:
    // The texts are shared by the whole process; without the reset a replacement would reach the
    // next test.
    void TearDown() override { resetResourceStrings(); }
};

TEST_F(StringTableTest, LanguageReplacesKnownTextsAndResetRestoresEnglish)
{
    const QString name = QStringLiteral("sMsgDlgConfirm");
    EXPECT_EQ(resourceString(name), QStringLiteral("Confirm"));
    EXPECT_TRUE(setResourceString(name, QStringLiteral("Bestätigen")));
    EXPECT_EQ(resourceString(name), QStringLiteral("Bestätigen"));
    EXPECT_EQ(defaultResourceString(name), QStringLiteral("Confirm"));
    resetResourceStrings();
    EXPECT_EQ(resourceString(name), QStringLiteral("Confirm"));
}

TEST_F(StringTableTest, UnknownNamesAreRefusedAndShownAsThemselves)
{
    // Taken before the refused call, to show that it adds no name.
    const QStringList before = resourceStringNames();
    EXPECT_FALSE(setResourceString(QStringLiteral("sNoSuchText"), QStringLiteral("x")));
    EXPECT_FALSE(hasResourceString(QStringLiteral("sNoSuchText")));
    EXPECT_EQ(resourceString(QStringLiteral("sNoSuchText")), QStringLiteral("sNoSuchText"));
    EXPECT_EQ(resourceStringNames(), before);
}

}  // namespace
