// SPDX-License-Identifier: GPL-3.0-or-later
#include "resourcestrings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class StringTableTest : public ::testing::Test {
protected:
    // The table is shared by the whole process, so a text replaced in one test must not reach the
    // next.
    void TearDown() override { resetResourceStrings(); }
};

TEST_F(StringTableTest, LanguageReplacesKnownTextsAndResetRestoresEnglish)
{
    const QString name = QStringLiteral("sMsgDlgConfirm");
    EXPECT_EQ(resourceString(name), QStringLiteral("Confirm"));
    EXPECT_TRUE(setResourceString(name, QStringLiteral("Bestätigen")));
    EXPECT_EQ(resourceString(name), QStringLiteral("Bestätigen"));
    // The built-in text stays readable while a translation is in force; comparisons with English
    // rely on that.
    EXPECT_EQ(defaultResourceString(name), QStringLiteral("Confirm"));
    resetResourceStrings();
    EXPECT_EQ(resourceString(name), QStringLiteral("Confirm"));
}

TEST_F(StringTableTest, UnknownNamesAreRefusedAndShownAsThemselves)
{
    // Taken before the refused call, to show that it does not add the name to the table.
    const QStringList before = resourceStringNames();
    EXPECT_FALSE(setResourceString(QStringLiteral("sNoSuchText"), QStringLiteral("x")));
    EXPECT_FALSE(hasResourceString(QStringLiteral("sNoSuchText")));
    // The lookup gives back the name itself, so a missing text stays visible instead of leaving an
    // empty caption.
    EXPECT_EQ(resourceString(QStringLiteral("sNoSuchText")), QStringLiteral("sNoSuchText"));
    EXPECT_EQ(resourceStringNames(), before);
}

// The English language file is the translators' list of every name: it
// must hold exactly the names of the tables, each with its English text.
TEST_F(StringTableTest, EnglishLanguageFileListsEveryNameWithItsText)
{
    QFile file(QStringLiteral(ZANDEL_TEST_LANGUAGE_DIR "/Zandel.english.lng"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Entries stand in the file as remarks, such as "# sFile1=&File". A name cannot contain an
    // equals sign, so the first one ends it and later ones belong to the text. The plus sign is
    // allowed for names such as "Ctrl+".
    const QRegularExpression entry(QStringLiteral("^# ([A-Za-z][A-Za-z0-9_+]*)=(.*)$"));
    QMap<QString, QString> listed;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        QString text = m.captured(2);
        // An entry takes one line in the file while a table text can hold line breaks, so the
        // escapes are undone before comparing.
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        // Checked before the insert, because QMap::insert silently replaces an earlier value.
        EXPECT_FALSE(listed.contains(m.captured(1))) << "listed twice: " << m.captured(1).toStdString();
        listed.insert(m.captured(1), text);
    }
    QMap<QString, QString> table;
    for (const QString& name : resourceStringNames())
        table.insert(name, defaultResourceString(name));
    // The placeholder tells a missing name from one listed with an empty text. This loop finds
    // names absent from the file, and the next one finds names the tables do not have.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        EXPECT_EQ(listed.value(it.key(), QStringLiteral("<not listed>")), it.value()) << it.key().toStdString();
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        EXPECT_TRUE(table.contains(it.key())) << "not a name of the tables: " << it.key().toStdString();
}

// English texts name what a Linux desktop has, as its users know it, and
// the help documents do too.
TEST_F(StringTableTest, EnglishTextsNameNoWindowsFacility)
{
    const QStringList foreign = {QStringLiteral("Recycle Bin"), QStringLiteral("Explorer"),
                                 QStringLiteral("exe bundle"),  QStringLiteral("ParamStr"),
                                 QStringLiteral("/Directory"),  QStringLiteral("Existance"),
                                 QStringLiteral("Registry"),    QStringLiteral("App Paths")};
    // Holds both interface texts and whole help documents, keyed by resource name or file name, so
    // a failure says where the word was found.
    QMap<QString, QString> texts;
    for (const QString& name : resourceStringNames())
        texts.insert(name, defaultResourceString(name));
    for (const QString& document : QDir(QStringLiteral(ZANDEL_TEST_SOURCE_DIR "/resources/doc")).entryList(QDir::Files)) {
        QFile file(QStringLiteral(ZANDEL_TEST_SOURCE_DIR "/resources/doc/") + document);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        texts.insert(document, QString::fromUtf8(file.readAll()));
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // Words are matched as parts of the text and without regard to case, so "explorer" inside
        // a longer phrase fails too.
        for (const QString& word : foreign)
            EXPECT_FALSE(it.value().contains(word, Qt::CaseInsensitive)) << it.key().toStdString() << ": " << word.toStdString();
    }
}

// Every resource name the program's code looks up is in a table, so no
// caption or log line shows a bare name instead of its text.
TEST_F(StringTableTest, EveryNameTheCodeUsesIsInATable)
{
    // Settings keys that look like resource names.
    const QSet<QString> notTexts{QStringLiteral("sEditChecksumFileApp")};
    // Matches a quoted literal that starts with a small s and a capital: "sFile1" is taken,
    // "select" is not. Names put together at run time are not found this way.
    const QRegularExpression quoted(QStringLiteral("\"(s[A-Z][A-Za-z0-9_]*)\""));
    int files = 0;
    QDirIterator it(QStringLiteral(ZANDEL_TEST_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QString code = QString::fromUtf8(source.readAll());
        for (const QRegularExpressionMatch& m : quoted.globalMatch(code)) {
            if (!notTexts.contains(m.captured(1))) {
                EXPECT_TRUE(hasResourceString(m.captured(1)))
                    << m.captured(1).toStdString() << " in " << path.toStdString();
            }
        }
    }
    // A wrong source path would make the iterator find nothing and the test pass; the minimum
    // prevents that.
    EXPECT_GT(files, 100);
}

}  // namespace
