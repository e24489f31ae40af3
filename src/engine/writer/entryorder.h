// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>
#include <QLocale>

#include <array>
#include <cstdint>
#include <string_view>

// The order of the lines of an SFV file: the locale's collation ignoring
// letter case, the exact order deciding between lines that differ only in
// case, so that every run writes the same text. Lines are UTF-8.
//
// Collating costs far more than the lines of a large folder tree are worth
// when both are plain ASCII, as nearly all are. For such lines the order is
// read from one weight per character, taken from the collator itself. That
// holds only when every printable ASCII character collates on its own (no
// contraction such as a locale's "ch" or "aa", none ignorable), only the
// case pairs share a weight, and two different weights decide at the first
// character that differs (not so where "y" sorts as "i" and tells only
// after the rest of the line); the constructor tests exactly that and
// otherwise leaves every comparison to the collator.
class EntryOrder {
public:
    explicit EntryOrder(const QLocale& locale);

    // Whether line holds printable ASCII characters only.
    static bool isPlainAscii(std::string_view line);

    // Whether line a comes before line b; aPlain and bPlain are what
    // isPlainAscii says of them.
    bool less(std::string_view a, bool aPlain, std::string_view b, bool bPlain) const;
    bool less(std::string_view a, std::string_view b) const { return less(a, isPlainAscii(a), b, isPlainAscii(b)); }

    // Whether ASCII lines are ordered by their weights (for tests).
    bool usesAsciiWeights() const { return m_asciiWeights; }

private:
    bool collatedLess(std::string_view a, std::string_view b) const;

    QCollator m_collator;
    bool m_asciiWeights = false;
    std::array<std::uint8_t, 128> m_weight{};  // 0: not a printable ASCII character
};
