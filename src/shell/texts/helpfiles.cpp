// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpfiles.h"

#include "resourcestrings.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifndef ZANDEL_HELP_SOURCE_DIR
#define ZANDEL_HELP_SOURCE_DIR ""
#endif

QStringList helpDocumentNames()
{
    return {QStringLiteral("license.txt"), QStringLiteral("changelog.nfo"), QStringLiteral("readme.nfo"),
            QStringLiteral("shortcuts.nfo")};
}

QString helpFolder()
{
    // A program in /usr/bin gives /usr/share/doc/zandel. cleanPath takes the ".." out of the text
    // alone, without following links.
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/zandel"));
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(ZANDEL_HELP_SOURCE_DIR);
}

QString resolveEditor(const QString& setting)
{
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A slash makes the setting a path. A relative one such as bin/edit is refused, so the result
    // does not depend on the working directory.
    if (trimmed.contains(u'/')) {
        const QFileInfo info(trimmed);
        if (info.isAbsolute() && info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
        return {};
    }
    return QStandardPaths::findExecutable(trimmed);
}

bool editorLeftToDesktop(const QString& editorSetting)
{
    return editorSetting.trimmed().isEmpty() || editorSetting == defaultEditChecksumFileApp();
}

bool helpItemsEnabled(const QString& editorSetting)
{
    return !resolveEditor(editorSetting).isEmpty() || editorLeftToDesktop(editorSetting);
}

HelpOpenResult openHelpDocument(const QString& path, const QString& editorSetting)
{
    const QFileInfo info(path);
    // isFile follows links, so a link to a regular file would pass it; the separate link test
    // makes such a path count as Missing.
    if (info.isSymLink() || !info.isFile())
        return HelpOpenResult::Missing;
    const QString editor = resolveEditor(editorSetting);
    // A resolved editor is final: if it fails to start, the desktop is not tried instead. Started
    // means that the process was launched, not that it showed the document.
    if (!editor.isEmpty())
        return QProcess::startDetached(editor, {info.absoluteFilePath()}) ? HelpOpenResult::Started
                                                                          : HelpOpenResult::StartFailed;
    if (editorLeftToDesktop(editorSetting))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? HelpOpenResult::Started
                                                                                      : HelpOpenResult::StartFailed;
    // Reached when the setting names a program that does not resolve and is not the default; no
    // other program is put in its place.
    return HelpOpenResult::StartFailed;
}

QString missingHelpFileMessage(const QString& fileName)
{
    return resourceString(QStringLiteral("sHelpFileMissing"))
        .arg(fileName);
}

void OpenHelpFile(const QString& filetoopen, const QString& editorSetting, bool bShowResult, QWidget* parent)
{
    const HelpOpenResult result = openHelpDocument(filetoopen, editorSetting);
    // Success stays silent. With bShowResult false a failure is silent too, and the caller does
    // not learn of it.
    if (result == HelpOpenResult::Started || !bShowResult)
        return;
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    result == HelpOpenResult::Missing ? missingHelpFileMessage(QFileInfo(filetoopen).fileName())
                                                      : resourceString(QStringLiteral("sEditAppCouldNotStart")),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("helpFileMessage"));
    // The message can hold a file name; plain text keeps characters such as < or & in it from
    // being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
