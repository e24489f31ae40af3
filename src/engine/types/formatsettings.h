// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The date, time and number formats of the program's texts. The engine owns
// one object and hands it to whatever writes such texts. The formats start as
// the system's; a creation with per-file comments switches the date and time
// formats for the rest of the program's life.
class FormatSettings {
public:
    FormatSettings();  // the system locale's formats
    explicit FormatSettings(const QLocale& locale);

    // Short date "yyyy-mm-dd" and long time "HH-MM.ss", as the comment
    // lines of written checksum files have them.
    void useChecksumCommentFormats();

    QString shortDateFormat() const { return m_shortDateFormat; }  // a QDate format string
    QString longTimeFormat() const { return m_longTimeFormat; }    // a QTime format string

    QString formatDate(const QDate& date) const;
    QString formatTime(const QTime& time) const;

    // A number with at least minDecimals and at most maxDecimals decimals,
    // the locale's decimal separator and no digit grouping: (2, 2) is the
    // picture "0.00", (1, 2) the picture "0.0#".
    QString formatFloat(double value, int minDecimals, int maxDecimals) const;

    const QLocale& locale() const { return m_locale; }

private:
    QLocale m_locale;
    QString m_shortDateFormat;
    QString m_longTimeFormat;
    // The system locale looks these up anew on every call, under a lock;
    // formatFloat runs for every file of a check.
    QString m_decimalPoint;
    QString m_negativeSign;
    QChar m_zeroDigit;
    bool m_asciiDigits = true;
};
