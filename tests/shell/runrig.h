// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "badmissingmodel.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "checksumtypes.h"
#include "formatsettings.h"
#include "guihost.h"
#include "progressdisplay.h"
#include "progresslogmodel.h"
#include "resultmodelswriter.h"
#include "runstatecontroller.h"
#include "runvalues.h"
#include "summarymodel.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QString>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The main window's run machinery without the window: a plain widget as
// the window with its two status bars, the result models, the GUI host, the
// engine, the run state and the progress display, wired as the window
// wires them. Each rig starts from the program's start-up state and a
// locale with "." as decimal separator.
class RunRig {
public:
    RunRig()
        : formats(QLocale::c())
        , log(formats)
        , summary(formats)
        , writer(log, summary, badMissing)
        , host(&window)
        , engine(host, writer, formats)
        , runState(engine, host, &window)
    {
        QLocale::setDefault(QLocale::c());
        resetRunValues();
        resetChecksumTypeTable();
        writer.setAbortRequested([this] { return engine.bAbort; });
        options.sAppTitle = QStringLiteral("Zandel vT");
        engine.setOptions(options);

        auto* layout = new QVBoxLayout(&window);
        StatusBarProgress = new QStatusBar(&window);
        StatusBarProgress->setObjectName(QStringLiteral("StatusBarProgress"));
        StatusBarDetails = new QStatusBar(&window);
        StatusBarDetails->setObjectName(QStringLiteral("StatusBarDetails"));
        layout->addWidget(StatusBarProgress);
        layout->addWidget(StatusBarDetails);
        display = new ProgressDisplay(engine, host, runState, &window, StatusBarDetails, StatusBarProgress, &window);
        display->setAppTitle(options.sAppTitle);
    }

    ~RunRig()
    {
        resetRunValues();
        resetChecksumTypeTable();
        QLocale::setDefault(QLocale::system());
    }

    RunRig(const RunRig&) = delete;
    RunRig& operator=(const RunRig&) = delete;

    void check(const QStringList& items)
    {
        engine.setOptions(options);
        engine.checkItems(items);
    }

    QString details(int panel) const { return display->detailsPanel(panel)->text(); }
    QString progress(int panel) const { return display->progressPanel(panel)->text(); }

    QWidget window;
    QStatusBar* StatusBarDetails = nullptr;
    QStatusBar* StatusBarProgress = nullptr;
    FormatSettings formats;
    ProgressLogModel log;
    SummaryModel summary;
    BadMissingModel badMissing;
    ResultModelsWriter writer;
    GuiHost host;
    CheckEngine engine;
    RunStateController runState;
    ProgressDisplay* display = nullptr;
    CheckOptions options;
};

// A folder of test files made by relative path.
class FileTree {
public:
    bool isValid() const { return m_dir.isValid(); }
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

private:
    QTemporaryDir m_dir;
};

// CRC-32 computed bit by bit, independent of the program's own routine.
inline QString crc32Of(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return QStringLiteral("%1").arg(crc ^ 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
}
