#include "formatsettings.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The system's long time format without its time-zone part, which a time of
// day written into a text does not carry.
QString longTimeFormatOf(const QLocale& locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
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
    QString text = m_locale.toString(value, 'f', maxDecimals);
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
