// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The source of a pasted name/CRC list.
enum eClipboardType : std::uint8_t {
    ectSRRDb,  // a release database's list: a name first, its CRC-32 last
};

// Pasted text longer than this (in UTF-16 units) is refused whole.
inline constexpr qsizetype maxPastedTextSize = qsizetype(16) * 1024 * 1024;

// Shorter pasted text holds no name/CRC line worth checking.
inline constexpr qsizetype minPastedTextSize = 11;

// Cleans line in place (trailing blanks, TABs and other control characters
// removed) and tells whether it is a name/CRC line of type (always SFV): a
// name without a leading blank, one or more blanks, and a last field of
// exactly 8 characters, hexadecimal or not. isComment is set for a line starting with
// the type's comment character or a character no file name holds.
bool IsClipboardChecksumLine(eChecksumType type, QString& line, bool& isComment);

// Whether a pasted name stays inside the folder it is checked in: not
// absolute and without ".." components, with "\" and "/" both separating.
bool pastedNameStaysInFolder(const QString& name);

// Fills cc with the name/CRC lines of text in SFV form ("name CRC"), the
// name cut at its first blank. iDel receives the lines left out, among them
// the refusedNames whose names lead outside the folder. False, leaving cc
// and iDel alone, for a text shorter than minPastedTextSize or another
// bType; otherwise whether a line remains.
bool FormatClipboard(const QString& text, QStringList& cc, eClipboardType bType, int& iDel,
                     int* refusedNames = nullptr);

// The caption of the preview item: the first 50 characters with control
// characters as blanks and "&" doubled, then " ...".
QString clipboardPreviewCaption(const QString& text);
