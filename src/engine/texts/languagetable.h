// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "languagefile.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// One language the program can show. The display name is a resource name,
// so it follows the language in use.
struct LanguageRecord {
    const char* LngName;      // resource name of the display name
    const char* LngFilename;  // file-name suffix after the product word
    const char* Author;
    const char* Date;   // translation date, year-month-day
    const char* Email;  // contact: a web address or a "mailto:" address
    int byIcon;         // image index, equal to the row index
    std::uint32_t Shortcut;  // the expected CRC-32 of the shipped file
};

inline constexpr int kLanguageRows = 7;

// The seven languages, English first. The expected CRC-32 values are those
// of the files this build ships.
const std::array<LanguageRecord, kLanguageRows>& languageRows();

// The language file's name for a row: the product word and the suffix.
QString languageFileName(int row);

// The folder the language files are read from: "languages" beside the
// program (a build tree or a portable copy), else the installed data
// folder "../share/zandel/languages" next to the program's folder.
QString languageFolder();

// The row a locale starts with when no language is stored: English,
// German, Swedish, Chinese in the traditional script (Taiwan, Hong Kong,
// Macao), Russian, Polish and Ukrainian have a row; every other locale,
// simplified Chinese included, starts in English.
int languageRowForLocale(const QLocale& locale);

// The start language: the stored index held to the rows, else the locale's.
int startLanguageIndex(std::optional<qint64> stored, const QLocale& locale);

// What the examination of one row's file found.
struct LanguageFileState {
    bool present = false;     // a file of that name exists
    bool compatible = false;  // readable and its CRC-32 is the expected one
    QString problem;          // why a present file cannot be used
    languagefile::Contents contents;
};

// Reads one row's file from the folder: bounded, and accepted only with the
// expected CRC-32, or with any CRC in a pre-release build.
LanguageFileState examineLanguageFile(const QString& folder, int row, bool preRelease,
                                      const languagefile::EnglishLookup& english);
