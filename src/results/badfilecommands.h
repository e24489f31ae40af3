// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class BadMissingModel;
class CheckEngine;
class ResultRowWriter;
class RunHost;
class SummaryModel;
struct tFREntry;

// The commands of the result lists that delete, move or rename the files
// and folders behind the rows. Rows may come from a saved list, which is
// outside input, so a row alone never makes them act: a bad file must be
// one this session compared (CheckEngine::badFileCommandRefusal), a folder
// must be the folder of a checksum file this session checked, and nothing
// is ever replaced.
class BadFileCommands {
public:
    BadFileCommands(CheckEngine& engine, RunHost& host, ResultRowWriter& log, SummaryModel& summary,
                    BadMissingModel& badMissing);

    // "Delete Selected Bad File(s)": asks per file (naming its full path)
    // and moves it to the trash; rows are bad-and-missing rows.
    void pumBMFDeleteFileClick(const QList<int>& selectedRows);
    // "Delete All Bad Files": every bad file of the run results.
    void pumDeleteAllFilesClick();
    // "Move all bad file(s)" once the user chose targetFolder: each bad file
    // goes to targetFolder/<its folder's name>/<its name>.
    void moveAllBadFiles(const QString& targetFolder);
    // "Try To Find And Rename Missing File(s)". bAbort is the run's cancel
    // request, which ESC sets while the command lets events run.
    void pumBMFTryToFindAndRenameMissingFilesClick(const QList<int>& selectedRows, bool& bAbort);
    bool bRenamingMissingFiles() const { return m_renaming; }
    // "Delete Folder" of the bad-and-missing list: the folder of the row.
    void pumBMFDeleteFolderClick(int row);
    // The summary folder deletes: the folders of the rows among rows that
    // stand for a checksum file checked in this session (onlyFailed: with
    // bad files, or missing ones and a file checked), after one question
    // that names them.
    void deleteSummaryFolders(const QList<int>& rows, bool onlyFailed);

    // A missing file's stand-in: the file in expected's own folder whose
    // name is expected's name shortened before its extension, as few
    // characters as possible; empty when there is none.
    static QString findRenameCandidate(const QString& expected);
    // The folder part of path with its trailing "/", after one trailing "/"
    // has been removed: "/a/b/" gives "/a/".
    static QString ParentFolderOf(const QString& path);
    // Where "Move all bad file(s)" puts a bad file: target (with its "/"),
    // the name of the file's own folder, the file name; a file in "/" goes
    // straight into target.
    static QString badFileDestination(const QString& target, const QString& path);
    // The question of the folder commands: one line per folder below 20.
    static QString withFolderList(const QString& question, const QStringList& folders);

private:
    int ask(const QString& text, int type, unsigned buttons);
    void memo(const QString& text, const QString& path, int image);
    // Runs act on every bad file of the results that may be acted on, with
    // its entry and its "(j/n) " counter; logs the others.
    void forEachBadFile(const std::function<void(tFREntry&, const QString&, const QString&)>& act);
    // Removes the bad-and-missing row of path, when there is one.
    void forgetRow(const QString& path);
    // Removes the first occurrence of path from the bad files of the results.
    static void forgetBadFile(const QString& path);
    // Whether a file of entry is bad by a comparison of its digest.
    bool hasComparedBadFile(const tFREntry& entry) const;
    // Why the folder of a checksum file checked here must stay; empty when
    // it may go to the trash.
    QString folderRefusal(const QString& folder, const QString& checksumFile) const;

    CheckEngine& m_engine;
    RunHost& m_host;
    ResultRowWriter& m_log;
    SummaryModel& m_summary;
    BadMissingModel& m_badMissing;
    bool m_renaming = false;
};
