// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engineharness.h"
#include "nativepath.h"
#include "testtree.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// What the creation tests share: a creation through the engine as the
// command line starts it, and files named by raw bytes.

// Creates one checksum file of type for items, with the harness's options.
inline void createFor(EngineHarness& h, eChecksumType type, const QStringList& items)
{
    h.engine.setOptions(h.options);
    h.engine.createChecksumFileForItems(type, items);
}

// The content of a file named by a path that need not be valid UTF-8.
inline QByteArray readNative(const QString& path)
{
    QByteArray out;
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, got);
    ::close(fd);
    return out;
}

inline bool writeNative(const QString& path, const QByteArray& content)
{
    const int fd = ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), static_cast<size_t>(content.size())) == content.size();
    ::close(fd);
    return ok;
}

// The lines of a written checksum file that are entries (not comments),
// decoded as UTF-8.
inline QStringList entryLines(const QByteArray& text, QChar commentChar)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\n"), Qt::SkipEmptyParts)) {
        if (!line.startsWith(commentChar))
            lines << line;
    }
    return lines;
}

// Content that makes a whole-file routine let messages run several times
// while it hashes, so a command can arrive in the middle of the file.
inline QByteArray bigTestContent()
{
    QByteArray data(300 * 1024, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131) % 251);
    return data;
}
