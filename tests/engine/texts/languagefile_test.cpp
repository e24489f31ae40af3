// SPDX-License-Identifier: GPL-3.0-or-later
#include "enginetexts.h"
#include "languagefile.h"
#include "languagetable.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A small English table standing in for the program's.
std::optional<QString> englishOf(const QString& name)
{
    // The parser cases below lean on these texts: sCount has one numbered placeholder, sPair two,
    // sCreate a printf one, sHint the token %M, and sTitle none. Changing a placeholder here can
    // turn an accepted line there into a refused one, or the reverse.
    static const QHash<QString, QString> table = {
        {QStringLiteral("sTitle"), QStringLiteral("Check")},
        {QStringLiteral("sCount"), QStringLiteral("Counting Files: %1 Found.")},
        {QStringLiteral("sCreate"), QStringLiteral("Create %s-File ...")},
        {QStringLiteral("sHint"), QStringLiteral("You Can Use %M For Size")},
        {QStringLiteral("sPair"), QStringLiteral("%1 vs. %2")},
    };
    const auto it = table.constFind(name);
    // An empty optional marks a name that does not exist, which parse has to refuse; sNoSuch in
    // the cases below takes this way.
    return it == table.constEnd() ? std::nullopt : std::optional<QString>(it.value());
}

// One input for parse with its outcome. A file can be accepted while single lines of it are
// refused, and refusals counts those lines; the files rejected as a whole count as one refusal and
// yield no texts.
struct ParseCase {
    const char* what;
    QByteArray file;
    bool accepted;
    QHash<QString, QString> texts;
    int refusals;
};

TEST(LanguageFileTest, EntriesAreTakenOrRefusedOneByOne)
{
    // The literal is split before "fen" because a hexadecimal escape takes in every hex digit that
    // follows, and f and e are such digits. The entry is valid and 15 bytes long, so the last
    // case, which adds kMaxFileBytes to it, exceeds the cap by 15 and must lose even this good
    // line.
    const QByteArray de = QByteArrayLiteral("sTitle=Pr\xC3\xBC" "fen\n");
    // In the escapes case the file holds a\nb\\n\x: the first pair becomes a line feed, the double
    // backslash one backslash with a plain n after it, and the unknown \x stays, so escapes must
    // be consumed from left to right. The NUL case passes its length, 11 + 12 = 23 bytes, since
    // the text would otherwise end at the NUL. A duplicate counts as a refusal although its later
    // value is taken. C3 28 lacks a continuation byte, and C0 AF is a two-byte form of the slash.
    const std::vector<ParseCase> cases = {
        {"good entries, comments, CR LF and a mark", QByteArrayLiteral("\xEF\xBB\xBF# comment\r\nsTitle=Pr\xC3\xBC" "fen\r\n\r\nsCount=Z\xC3\xA4hle: %1 gefunden.\r\n"),
         true, {{"sTitle", QStringLiteral("Prüfen")}, {"sCount", QStringLiteral("Zähle: %1 gefunden.")}}, 0},
        {"escapes", QByteArrayLiteral("sTitle=a\\nb\\\\n\\x\n"), true, {{"sTitle", QStringLiteral("a\nb\\n\\x")}}, 0},
        {"placeholder dropped", QByteArrayLiteral("sCount=Z\xC3\xA4hle\nsTitle=x\n"), true, {{"sTitle", "x"}}, 1},
        {"placeholder added", QByteArrayLiteral("sTitle=%1 x\n"), true, {}, 1},
        {"placeholders reordered", QByteArrayLiteral("sPair=%2 gegen %1\n"), true, {{"sPair", "%2 gegen %1"}}, 0},
        {"printf kind changed", QByteArrayLiteral("sCreate=Erstelle %d-Datei ...\n"), true, {}, 1},
        {"literal token dropped", QByteArrayLiteral("sHint=Gr\xC3\xB6\xC3\x9F" "e\n"), true, {}, 1},
        {"percent sign escaped", QByteArrayLiteral("sTitle=100%% x\n"), true, {{"sTitle", "100%% x"}}, 0},
        {"markup in a plain entry", QByteArrayLiteral("sTitle=<b>x</b>\nsPair=%1 &amp; %2\n"), true, {}, 2},
        {"unknown name", QByteArrayLiteral("sNoSuch=x\nsTitle=y\n"), true, {{"sTitle", "y"}}, 1},
        {"NUL in a value", QByteArray("sTitle=a\0b\nsPair=%1 %2\n", 23), true, {{"sPair", "%1 %2"}}, 1},
        {"escape character", QByteArrayLiteral("sTitle=a\x1b[31m\n"), true, {}, 1},
        {"not a name=text line", QByteArrayLiteral("just words\n=x\n"), true, {}, 2},
        {"last duplicate wins", QByteArrayLiteral("sTitle=a\nsTitle=b\n"), true, {{"sTitle", "b"}}, 1},
        {"overlong value", "sTitle=" + QByteArray(languagefile::kMaxTextChars + 1, 'x') + "\n", true, {}, 1},
        {"invalid UTF-8", QByteArrayLiteral("sTitle=\xC3\x28\n"), false, {}, 1},
        {"overlong UTF-8 form", QByteArrayLiteral("sTitle=\xC0\xAF\n"), false, {}, 1},
        {"too many lines", QByteArray(languagefile::kMaxLines + 1, '\n'), false, {}, 1},
        {"larger than the cap", de + QByteArray(languagefile::kMaxFileBytes, '#'), false, {}, 1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const languagefile::Contents contents = languagefile::parse(c.file, englishOf);
        EXPECT_EQ(contents.accepted, c.accepted);
        EXPECT_EQ(contents.texts, c.texts);
        // Just the number of refusals is compared; their wording is free to change and is printed
        // when the number is off.
        EXPECT_EQ(contents.refusals.size(), c.refusals) << contents.refusals.join(u'|').toStdString();
    }
}

TEST(LanguageFileTest, ReadsOnlyBoundedRegularFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString small = dir.filePath(QStringLiteral("small.lng"));
    const QString large = dir.filePath(QStringLiteral("large.lng"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.lng"));
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("sTitle=x\n");
    // Closing flushes the buffered bytes; without it the reader below could find an empty file.
    file.close();
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 2 << 20 is 2,097,152 bytes, which has to stay above the reader's size cap for the refusal
    // expected below.
    big.write(QByteArray(2 << 20, '#'));
    big.close();
    // Nothing ever opens this pipe for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QString error;
    EXPECT_EQ(languagefile::readBounded(small, error), QByteArray("sTitle=x\n"));
    EXPECT_FALSE(languagefile::readBounded(large, error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the message from the large file cannot satisfy the check after the next
    // call.
    error.clear();
    EXPECT_FALSE(languagefile::readBounded(fifo, error));  // and does not hang
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(languagefile::readBounded(dir.path(), error));
    EXPECT_FALSE(languagefile::readBounded(dir.filePath(QStringLiteral("missing.lng")), error));
}

TEST(LanguageFileTest, CompatibilityFollowsTheShippedCrc)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString german = dir.filePath(languageFileName(1));
    QFile file(german);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("sTitle=Pr\xC3\xBC" "fen\n");
    file.close();

    const LanguageFileState missing = examineLanguageFile(dir.path(), 2, false, englishOf);
    EXPECT_FALSE(missing.present);
    // The file's bytes are not the shipped ones, so its CRC differs. With false as the third
    // argument it is reported as present but incompatible, with a problem text and without its
    // entries; with true the same file is compatible and its entries are delivered.
    const LanguageFileState release = examineLanguageFile(dir.path(), 1, false, englishOf);
    EXPECT_TRUE(release.present);
    EXPECT_FALSE(release.compatible);
    EXPECT_FALSE(release.problem.isEmpty());
    EXPECT_TRUE(release.contents.texts.isEmpty());
    const LanguageFileState preRelease = examineLanguageFile(dir.path(), 1, true, englishOf);
    EXPECT_TRUE(preRelease.compatible);
    EXPECT_EQ(preRelease.contents.texts.value(QStringLiteral("sTitle")), QStringLiteral("Prüfen"));
}

TEST(LanguageFileTest, ShippedFilesAreAcceptedByTheirCrc)
{
    const QString folder = QStringLiteral(ZANDEL_TEST_LANGUAGE_DIR);
    for (int row = 0; row < kLanguageRows; ++row) {
        SCOPED_TRACE(row);
        QString error;
        const std::optional<QByteArray> bytes = languagefile::readBounded(folder + u'/' + languageFileName(row), error);
        ASSERT_TRUE(bytes) << error.toStdString();
        // The Shortcut field of a language row holds the CRC-32 of its shipped file, so a change
        // of even one byte in such a file needs a new value in the table.
        EXPECT_EQ(languagefile::crc32Of(*bytes), languageRows()[static_cast<size_t>(row)].Shortcut);
    }
}

TEST(LanguageFileTest, StartLanguageFollowsStoredValueThenLocale)
{
    struct Case {
        const char* locale;
        std::optional<qint64> stored;
        int expected;
    };
    // A stored index beats the locale: de_DE with 4 stays 4. Without one the territory can matter,
    // as zh_TW and zh_HK give 3 but zh_CN gives 0, and a locale such as fr_FR falls back to 0. At
    // the edges 9 becomes 6 and -3 becomes 0.
    const Case cases[] = {
        {"de_DE", 4, 4},          {"fr_FR", 4, 4},         {"fr_FR", std::nullopt, 0},
        {"de_DE", std::nullopt, 1}, {"de_AT", std::nullopt, 1}, {"sv_SE", std::nullopt, 2},
        {"zh_TW", std::nullopt, 3}, {"zh_HK", std::nullopt, 3}, {"zh_CN", std::nullopt, 0},
        {"ru_RU", std::nullopt, 4}, {"pl_PL", std::nullopt, 5}, {"uk_UA", std::nullopt, 6},
        {"en_GB", std::nullopt, 0}, {"C", std::nullopt, 0},
        // Out of range is held to the table, as the stored index of a
        // newer version with more languages would be.
        {"de_DE", 9, 6},          {"de_DE", -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(startLanguageIndex(c.stored, QLocale(QString::fromLatin1(c.locale))), c.expected);
    }
}

TEST(LanguageFileTest, EngineTextsTakeTranslationsAndReset)
{
    const QByteArray file = QByteArrayLiteral("sLogFinished=Fertig!\nsLogCountingFiles=Z\xC3\xA4hle: %1.\n");
    const languagefile::Contents contents = languagefile::parse(file, enginetexts::english);
    ASSERT_EQ(contents.texts.size(), 2);
    for (auto it = contents.texts.cbegin(); it != contents.texts.cend(); ++it)
        EXPECT_TRUE(enginetexts::set(it.key(), it.value()));
    EXPECT_EQ(enginetexts::text("sLogFinished"), QStringLiteral("Fertig!"));
    // The texts outlive the test, so this reset is also what hands English back to the tests that
    // run later in the same process.
    enginetexts::reset();
    EXPECT_EQ(enginetexts::text("sLogFinished"), QStringLiteral("Finished!"));
}

}  // namespace
