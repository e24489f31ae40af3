// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Which file a path named when it was read, and how it looked then. A file
// is rewritten in place only while it still matches.
struct FileIdentity {
    bool valid = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileReadResult {
    bool ok = false;
    QByteArray data;
    QString errorText;  // the system's message, or why the file was refused
    FileIdentity identity;
};

// The temporary files the program writes beside a checksum file before it
// renames them into place: the prefix, then six characters of mkostemp.
inline constexpr char createTemporaryPrefix[] = ".zandel-create-";
inline constexpr char stripTemporaryPrefix[] = ".zandel-strip-";

// Whether name is one of those temporary files, which a creation never
// lists: one left by an interrupted run holds a part of a checksum file.
bool isOwnTemporaryName(const QString& name);

// Paths are QStrings in the form of pathFromNative, so names that are not
// valid UTF-8 reach the file system unchanged.

// Reads a whole regular file of at most maxSize bytes. Folders, FIFOs,
// sockets and devices are refused without waiting on them, and so is a
// file that is, or grows while it is read, larger than maxSize.
FileReadResult readRegularFile(const QString& path, qint64 maxSize);

// The first count bytes of a regular file (fewer when it is shorter).
FileReadResult readRegularFileStart(const QString& path, qint64 count);

// Writes data in place of the regular file at path through a temporary file
// in the same folder and a rename, so that the path holds either the old or
// the new text, never a mixture. Refused when path is a symbolic link or no
// longer the file described by expected. The file's permission bits are kept.
bool replaceFileAtomically(const QString& path, const QByteArray& data, const FileIdentity& expected,
                           QString* errorText);
