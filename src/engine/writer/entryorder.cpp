// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryorder.h"

#include <QString>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr char kFirstPrintable = 0x20;
constexpr char kLastPrintable = 0x7E;

struct AsciiWeights {
    bool usable = false;
    std::array<std::uint8_t, 128> weight{};
};

// The weights of the printable ASCII characters under collator, when the
// collator orders strings of them character by character.
AsciiWeights asciiWeightsOf(const QCollator& collator)
{
    AsciiWeights out;
    // The case-insensitive setting has no effect on some back ends.
    if (collator.compare(QStringLiteral("a"), QStringLiteral("A")) != 0)
        return out;

    std::vector<QChar> chars;
    for (char c = kFirstPrintable; c <= kLastPrintable; ++c)
        chars.push_back(QChar::fromLatin1(c));
    for (const QChar c : chars) {
        // An ignorable character would compare equal to nothing.
        if (collator.compare(QStringView(&c, 1), QStringView()) <= 0)
            return out;
    }
    std::stable_sort(chars.begin(), chars.end(), [&collator](QChar a, QChar b) {
        return collator.compare(QStringView(&a, 1), QStringView(&b, 1)) < 0;
    });
    std::uint8_t weight = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || collator.compare(QStringView(&chars[i - 1], 1), QStringView(&chars[i], 1)) != 0) {
            ++weight;
        } else if (chars[i - 1].toLower() != chars[i].toLower()) {
            // Two different letters share a weight: their order would rest
            // on a finer level than the weights tell.
            return out;
        }
        out.weight[static_cast<std::size_t>(chars[i].unicode())] = weight;
    }

    // The pairs below are compared by the thousand: they are built in place
    // rather than as strings of their own.
    const auto pairLess = [&collator](QChar a1, QChar a2, QChar b1, QChar b2) {
        const QChar a[2] = {a1, a2};
        const QChar b[2] = {b1, b2};
        return collator.compare(QStringView(a, 2), QStringView(b, 2)) < 0;
    };

    // Two neighbouring weights must differ from the first character on: the
    // lower one followed by the highest must still come before the higher
    // one followed by the lowest. Where two letters differ only on a finer
    // level (a "y" that sorts as "i" and decides only after the rest of the
    // line), the rest of the line comes first, which the weights cannot tell.
    const QChar lowest = chars.front();
    const QChar highest = chars.back();
    for (std::size_t i = 1; i < chars.size(); ++i) {
        if (out.weight[chars[i - 1].unicode()] != out.weight[chars[i].unicode()]
            && !pairLess(chars[i - 1], highest, chars[i], lowest))
            return out;
    }

    // Every two-character string must lie between its neighbours in weight
    // order; a contraction ("ch" after "h", "aa" after "z") does not.
    for (const QChar x : chars) {
        for (std::size_t i = 1; i < chars.size(); ++i) {
            if (out.weight[chars[i - 1].unicode()] != out.weight[chars[i].unicode()]
                && !pairLess(x, chars[i - 1], x, chars[i]))
                return out;
        }
    }
    out.usable = true;
    return out;
}

// The test above takes some thousand comparisons; a request that writes
// many checksum files runs it once per locale.
AsciiWeights cachedAsciiWeights(const QCollator& collator)
{
    static std::mutex mutex;
    static std::map<QString, AsciiWeights> cache;
    const QString key = collator.locale().bcp47Name() + u'/' + collator.locale().name();
    const std::lock_guard lock(mutex);
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    return cache.emplace(key, asciiWeightsOf(collator)).first->second;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

EntryOrder::EntryOrder(const QLocale& locale)
    : m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    const AsciiWeights weights = cachedAsciiWeights(m_collator);
    m_asciiWeights = weights.usable;
    m_weight = weights.weight;
}

bool EntryOrder::collatedLess(std::string_view a, std::string_view b) const
{
    const QString left = fromUtf8(a);
    const QString right = fromUtf8(b);
    const int folded = m_collator.compare(left, right);
    return folded != 0 ? folded < 0 : left.compare(right) < 0;
}

bool EntryOrder::isPlainAscii(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= kFirstPrintable && c <= kLastPrintable; });
}

bool EntryOrder::less(std::string_view a, bool aPlain, std::string_view b, bool bPlain) const
{
    if (!m_asciiWeights || !aPlain || !bPlain)
        return collatedLess(a, b);
    const std::size_t shorter = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const std::uint8_t wa = m_weight[static_cast<unsigned char>(a[i])];
        const std::uint8_t wb = m_weight[static_cast<unsigned char>(b[i])];
        if (wa != wb)
            return wa < wb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Equal ignoring case: the exact order, which for ASCII is byte order.
    return a < b;
}
