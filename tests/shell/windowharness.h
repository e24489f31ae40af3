// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "runvalues.h"
#include "zandelmainfrm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A text from UTF-8, for the tests' expectations.
inline QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The main window as the window tests start it: its settings in the config
// folder under dir (config/Zandel/zandel.ini), the program beside them in
// dir/program, shown.
inline std::unique_ptr<TZandelMainFrm> openTestWindow(const QString& dir, const QStringList& params = {})
{
    QDir().mkpath(dir + QStringLiteral("/program"));
    TZandelMainFrm::StartParameters start;
    start.params = params;
    start.iniLocation.programFilePath = dir + QStringLiteral("/program/zandel");
    start.iniLocation.configHome = dir + QStringLiteral("/config");
    start.iniLocation.folderWritable = [](const QString&) { return true; };
    auto window = std::make_unique<TZandelMainFrm>(std::move(start));
    window->show();
    return window;
}

// Closes the window; true when it closed once and wrote its settings.
inline bool closeTestWindow(TZandelMainFrm& window)
{
    QSignalSpy closed(&window, &TZandelMainFrm::closed);
    window.close();
    return closed.count() == 1;
}

// Writes a file, making its folders; false when it cannot be written.
inline bool writeTestFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size();
}

// What every window test starts from: a fresh folder for the program, its
// settings and its trees, and the program's own values afresh; they are
// reset again once the window is gone.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QApplication::setQuitOnLastWindowClosed(false);
        resetChecksumTypeTable();
        resetRunValues();
    }

    void TearDown() override
    {
        m_window.reset();
        resetChecksumTypeTable();
        resetRunValues();
    }

    QString path(const QString& rel = QString()) const { return rel.isEmpty() ? m_dir.path() : m_dir.filePath(rel); }
    QString iniPath() const { return path(QStringLiteral("config/Zandel/zandel.ini")); }

    void write(const QString& rel, const QByteArray& content) const
    {
        ASSERT_TRUE(writeTestFile(path(rel), content));
    }

    template <typename T>
    T* child(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TZandelMainFrm> m_window;
};
