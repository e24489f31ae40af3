// SPDX-License-Identifier: GPL-3.0-or-later
#include "languagetable.h"

#include "enginetexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

// Generated at build time from the language files in the source tree.
extern const std::uint32_t kShippedLanguageCrc[kLanguageRows];

namespace {

constexpr const char* kTeam = "Zandel Team";
constexpr const char* kPage = "https://zandel.invalid/contact/";
constexpr const char* kMail = "mailto:translations@zandel.invalid";

}  // namespace

// Row numbers are shared: languageRowForLocale returns them as literals, startLanguageIndex holds
// a stored one to their range, and the image index and the checksum array follow the same order. A
// row moved here must move in all of those.
const std::array<LanguageRecord, kLanguageRows>& languageRows()
{
    // Placeholder contacts until the release names its translators: the
    // maker's page for the first three rows, a mail address for the others.
    static const std::array<LanguageRecord, kLanguageRows> rows = {{
        {"sLangEnglish", ".english.lng", kTeam, "2022-07-23", kPage, 0, kShippedLanguageCrc[0]},
        {"sLangGerman", ".german.lng", kTeam, "2022-07-23", kPage, 1, kShippedLanguageCrc[1]},
        {"sLangSwedish", ".swedish.lng", kTeam, "2022-07-02", kPage, 2, kShippedLanguageCrc[2]},
        {"sLangTraditionalChinese", ".chinese.lng", kTeam, "2022-07-02", kMail, 3, kShippedLanguageCrc[3]},
        {"sLangRussian", ".russian.lng", kTeam, "2022-07-05", kMail, 4, kShippedLanguageCrc[4]},
        {"sLangPolish", ".polish.lng", kTeam, "2022-07-17", kMail, 5, kShippedLanguageCrc[5]},
        {"sLangUkrainian", ".ukrainian.lng", kTeam, "2022-07-05", kMail, 6, kShippedLanguageCrc[6]},
    }};
    return rows;
}

QString languageFileName(int row)
{
    // at() throws std::out_of_range for a bad row, a negative one included, since the cast makes
    // it huge. examineLanguageFile relies on this call coming before its own unchecked indexing.
    return QStringLiteral("Zandel") + QString::fromLatin1(languageRows().at(static_cast<size_t>(row)).LngFilename);
}

QString languageFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString beside = programFolder + QStringLiteral("/languages");
    if (QFileInfo(beside).isDir())
        return beside;
    // Returned without a test that it exists; if it is missing, examineLanguageFile finds no file
    // and leaves present false.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/zandel/languages"));
}

int languageRowForLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::English:
        return 0;
    case QLocale::German:
        return 1;
    case QLocale::Swedish:
        return 2;
    case QLocale::Chinese:
        return locale.script() == QLocale::TraditionalChineseScript ? 3 : 0;
    case QLocale::Russian:
        return 4;
    case QLocale::Polish:
        return 5;
    case QLocale::Ukrainian:
        return 6;
    default:
        return 0;
    }
}

int startLanguageIndex(std::optional<qint64> stored, const QLocale& locale)
{
    if (!stored)
        return languageRowForLocale(locale);
    // Clamped in 64 bits before narrowing: 9 gives 6 and -3 gives 0, while 4294967297 cast first
    // would turn into 1 instead of 6.
    return static_cast<int>(std::clamp<qint64>(*stored, 0, kLanguageRows - 1));
}

LanguageFileState examineLanguageFile(const QString& folder, int row, bool preRelease,
                                      const languagefile::EnglishLookup& english)
{
    LanguageFileState state;
    const QString path = folder + u'/' + languageFileName(row);
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; isSymLink() lets that through, so it
    // is reported as present with the error from opening it.
    if (!info.exists() && !info.isSymLink())
        return state;
    state.present = true;
    QString error;
    const std::optional<QByteArray> bytes = languagefile::readBounded(path, error);
    if (!bytes) {
        state.problem = error;
        return state;
    }
    // The checksum covers the raw bytes and comes before parsing, so a file that fails it yields
    // no texts at all.
    if (!preRelease && languagefile::crc32Of(*bytes) != languageRows()[static_cast<size_t>(row)].Shortcut) {
        state.problem = enginetexts::text("sItsCRC32IsNotTheOneThisVersionExpects");
        return state;
    }
    state.contents = languagefile::parse(*bytes, english);
    state.compatible = state.contents.accepted;
    // parse stops at the first whole-file fault, so the first refusal is the reason. Refused
    // entries leave compatible true and problem empty, and are found in contents.refusals.
    if (!state.compatible && !state.contents.refusals.isEmpty())
        state.problem = state.contents.refusals.constFirst();
    return state;
}
