// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>

// Points HOME and XDG_DATA_HOME into a temporary folder for as long as it
// lives, so that nothing a test moves to the trash reaches the real one.
class ScopedTrashHome {
public:
    // The old values are read in the initialiser list, before the body overwrites them. m_dir is
    // declared first, so the folder exists by then and home() can build on its path.
    ScopedTrashHome() : m_oldHome(saved("HOME")), m_oldDataHome(saved("XDG_DATA_HOME"))
    {
        QDir().mkpath(home());
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    }
    // The variables are put back before the members are destroyed, so HOME stops pointing into the
    // folder before QTemporaryDir removes it.
    ~ScopedTrashHome()
    {
        restore("HOME", m_oldHome);
        restore("XDG_DATA_HOME", m_oldDataHome);
    }
    ScopedTrashHome(const ScopedTrashHome&) = delete;
    ScopedTrashHome& operator=(const ScopedTrashHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    QString trash() const { return dataHome() + QStringLiteral("/Trash"); }
    QString trashedFile(const QString& name) const { return trash() + QStringLiteral("/files/") + name; }
    // In the trash layout a file and its record share a name: "a.txt" lies at files/a.txt and its
    // record at info/a.txt.trashinfo.
    QString trashInfo(const QString& name) const { return trash() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"); }

private:
    static std::optional<QByteArray> saved(const char* name)
    {
        // qgetenv alone gives an empty array for both an unset and an empty variable. The optional
        // keeps them apart, so restore() can unset the one and set the other to empty.
        return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    QTemporaryDir m_dir;
    std::optional<QByteArray> m_oldHome;
    std::optional<QByteArray> m_oldDataHome;
};
