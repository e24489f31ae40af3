// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

// File names on this platform are bytes, usually but not always UTF-8.
// A name that is not valid UTF-8 is kept in a QString by writing each byte
// that does not decode as U+DC00 plus the byte (a lone low surrogate, which
// no decoded text contains), so that it reaches the file system unchanged.

QString pathFromNative(std::string_view bytes);
// A path holding U+0000 is refused: it becomes a name longer than PATH_MAX,
// which every call on the file system rejects (ENAMETOOLONG).
std::string nativePath(const QString& path);
// nativePath(path) appended to out, for callers that join many texts.
void appendNativePath(std::string& out, const QString& path);

// path made absolute against the current folder, without resolving links
// or "..", so that a name that is not valid UTF-8 stays as it is.
QString absolutePath(const QString& path);
