// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the language-file reader arbitrary files: each entry is taken or
// refused, and every text it takes keeps the placeholders of its English
// text and holds no control characters but TAB and line breaks.
#include "enginetexts.h"
#include "languagefile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const languagefile::Contents contents = languagefile::parse(bytes, enginetexts::english);
    for (auto it = contents.texts.cbegin(); it != contents.texts.cend(); ++it) {
        const std::optional<QString> english = enginetexts::english(it.key());
        if (!english || !languagefile::samePlaceholders(*english, it.value()))
            __builtin_trap();
        for (const QChar c : it.value())
            if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n')
                __builtin_trap();
    }
    return 0;
}
