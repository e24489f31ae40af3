#pragma once

#include "zandelmainfrm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <memory>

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
