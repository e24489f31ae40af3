// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

// A fresh temporary folder in which tests make files and folders by
// relative path.
class TestTree {
public:
    bool isValid() const { return m_dir.isValid(); }

    // The absolute path of rel; with a trailing "/" for "" (the root).
    QString path(const QString& rel = QString()) const
    {
        return rel.isEmpty() ? m_dir.path() + u'/' : m_dir.path() + u'/' + rel;
    }

    void write(const QString& rel, const QByteArray& content) const
    {
        const QString full = path(rel);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }

    void mkdir(const QString& rel) const { QDir().mkpath(path(rel)); }

    bool symlink(const QString& target, const QString& rel) const
    {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(rel)).constData()) == 0;
    }

    bool exists(const QString& rel) const { return QFileInfo::exists(path(rel)) || QFileInfo(path(rel)).isSymLink(); }
    bool isDir(const QString& rel) const { return QFileInfo(path(rel)).isDir(); }

    QByteArray read(const QString& rel) const
    {
        QFile file(path(rel));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every file below rel (links not followed) by its path relative to the
    // root, with its content; a link's content is its target.
    QMap<QString, QByteArray> snapshot(const QString& rel = QString()) const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(path(rel), QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString relative = info.filePath().mid(path().size());
            files.insert(relative, info.isSymLink() ? QFile::encodeName(info.symLinkTarget()) : read(relative));
        }
        return files;
    }

private:
    QTemporaryDir m_dir;
};
