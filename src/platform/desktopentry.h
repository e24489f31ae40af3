// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Text rules of the freedesktop files the desktop integration writes and
// merges: Exec lines of desktop entries, shell scripts, and the user's
// mimeapps.list.

// The program path as one argument of an Exec line, written into the file:
// quoted when it holds a reserved character (escaping ", `, $ and \ inside
// the quotes), then every backslash doubled by the file's string escape.
// No value when launchers cannot express the path: a "%" is refused by
// them even when doubled, and a line break ends the line.
std::optional<QString> desktopExecArgument(const QString& program);

// The text as one word of a POSIX shell script: in single quotes, each
// single quote written as '\''.
QString shellSingleQuoted(const QString& text);

// mimeapps.list is the user's own file, shared with other programs: these
// change only the lines of the given types in [Default Applications] and
// keep every other byte as it was. No value when the text cannot be parsed
// (a line that is neither a comment, a group header nor a key=value pair),
// so that a file of unknown shape is never rewritten.
inline constexpr qsizetype mimeAppsListMaxBytes = 1 << 20;
std::optional<QByteArray> withMimeDefault(const QByteArray& mimeappsList, const QStringList& mimeTypes,
                                          const QString& desktopId);
// Takes desktopId out of the defaults of the types (a line left without
// any program goes); the defaults of other programs stay.
std::optional<QByteArray> withoutMimeDefault(const QByteArray& mimeappsList, const QStringList& mimeTypes,
                                             const QString& desktopId);
// Whether desktopId is the first (the chosen) default of mimeType.
bool mimeDefaultIs(const QByteArray& mimeappsList, const QString& mimeType, const QString& desktopId);
