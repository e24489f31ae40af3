// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatsettings.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>

namespace {

// The system's long time format without its time-zone part, which a time of
// day written into a text does not carry.
QString longTimeFormatOf(const QLocale& locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

// value (finite, not negative) rounded to decimals places, half away from
// zero, as QLocale's fixed notation gives it with ASCII digits and
// separator between the whole and the decimal digits. Exact: the double is
// a whole number times a power of two, which is scaled in 128-bit
// arithmetic. False, leaving text alone, when the scaled value would not
// fit.
bool fixedDigits(double value, int decimals, QString& text, QStringView separator)
{
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    unsigned __int128 scaled = mantissa;
    for (int i = 0; i < decimals; ++i)
        scaled *= 10;
    unsigned __int128 whole = 0;
    if (exponent >= 0) {
        int bits = 0;
        for (unsigned __int128 rest = scaled; rest != 0; rest >>= 1)
            ++bits;
        if (bits + exponent > 127)
            return false;
        whole = scaled << exponent;
    } else if (-exponent < 127) {
        const int shift = -exponent;
        whole = scaled >> shift;
        const unsigned __int128 remainder = scaled - (whole << shift);
        if (remainder >= (static_cast<unsigned __int128>(1) << (shift - 1)))
            ++whole;
    }

    char reversed[48];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + static_cast<int>(whole % 10));
        whole /= 10;
    } while (whole != 0);
    while (count <= decimals)
        reversed[count++] = '0';

    text.clear();
    text.reserve(count + separator.size());
    for (int i = count - 1; i >= 0; --i) {
        if (i == decimals - 1)
            text += separator;
        text += QLatin1Char(reversed[i]);
    }
    return true;
}

}  // namespace

FormatSettings::FormatSettings()
    : FormatSettings(QLocale::system())
{
}

FormatSettings::FormatSettings(const QLocale& locale)
    : m_locale(locale)
    , m_shortDateFormat(locale.dateFormat(QLocale::ShortFormat))
    , m_longTimeFormat(longTimeFormatOf(locale))
{
    // Sizes and speeds are written as plain numbers, which group separators would break up.
    m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
    m_decimalPoint = m_locale.decimalPoint();
    m_negativeSign = m_locale.negativeSign();
    m_zeroDigit = m_locale.zeroDigit().at(0);
    m_asciiDigits = m_locale.zeroDigit() == QStringLiteral("0");
}

void FormatSettings::useChecksumCommentFormats()
{
    m_shortDateFormat = QStringLiteral("yyyy-MM-dd");
    m_longTimeFormat = QStringLiteral("HH-mm.ss");
}

QString FormatSettings::formatDate(const QDate& date) const
{
    return m_locale.toString(date, m_shortDateFormat);
}

QString FormatSettings::formatTime(const QTime& time) const
{
    return m_locale.toString(time, m_longTimeFormat);
}

QString FormatSettings::formatFloat(double value, int minDecimals, int maxDecimals) const
{
    if (!std::isfinite(value))
        value = 0;
    // Sizes and speeds are formatted for every file of a check. With ASCII
    // digits the locale adds nothing to the digits but its separator.
    QString text;
    if (!(m_asciiDigits && value >= 0 && maxDecimals >= 0 && maxDecimals <= 9
          && fixedDigits(value, maxDecimals, text, m_decimalPoint)))
        text = m_locale.toString(value, 'f', maxDecimals);
    // A value that rounds to zero is written without a minus sign.
    if (text.startsWith(m_negativeSign) && m_locale.toDouble(text) == 0)
        text = m_locale.toString(0.0, 'f', maxDecimals);
    const QString& separator = m_decimalPoint;
    const qsizetype point = text.lastIndexOf(separator);
    if (point < 0)
        return text;
    qsizetype keep = text.size();
    const qsizetype minimumEnd = point + separator.size() + minDecimals;
    while (keep > minimumEnd && text.at(keep - 1) == m_zeroDigit)
        --keep;
    if (keep == point + separator.size())
        keep = point;  // no decimals left: no separator either
    return text.left(keep);
}
