// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "lineblocks.h"
#include "linestore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class FormatSettings;

// The writer's options, named after their check boxes; read when a
// checksum file starts.
struct ChecksumWriterOptions {
    bool cbAddComments = false;             // one comment line per added file
    bool cbAddMadeBy = true;                // the two header lines
    bool cbStripCreateToLowerCase = false;  // digests, header and comments in lower case
    bool cbSaveUnicode = false;             // UTF-16 LE with its byte-order mark
    QString sAppTitle;                      // "Zandel v" and the version, for the header
};

// What the save of a checksum file came to. The caller logs the rows.
struct ChecksumSaveOutcome {
    enum class Result {
        NothingToSave,  // no entry was added, or the run was cancelled: no file touched
        Saved,
        Failed,         // the file at the target path is as it was before
    };
    Result result = Result::NothingToSave;
    // At least one entry name differs from the file's name below the
    // creation root, or leaves the target's folder: the changed-filepath
    // warning is due (before the success or error row).
    bool pathAdjusted = false;
    QString errorText;  // the system's message when the save failed
};

// The program's log texts about a save.
QString changedFilepathWarningText();
QString successfullyCreatedText(const QString& sFileType, const QString& fileName);
QString savingAbortedText(const QString& sFileType);

// Why an entry of type type cannot list name, or empty when it can. Such a
// name would be read back as another file or not at all: a line break ends
// the line, a "\" separates folders when the file is read, an SFV line that
// starts with ";", a blank or one of " * < > ? | is no entry, " *" splits a
// hash-list line, and a name that is not valid UTF-8 (kept in a QString as
// escaped bytes) cannot be written as text without loss.
QString entryNameRefusal(eChecksumType type, const QString& name);

// The digest as a checksum file of type type lists it: upper case for SFV
// and MD5, lower case for the other eight.
QString digestAsWritten(eChecksumType type, const QString& digest);

// The CRC-32 of FileCrc32 as exactly eight upper-case hexadecimal digits.
QString crcText(quint32 crc);

// Whether text comes back unchanged from the system's code page, on this
// platform UTF-8: false only for names that are not valid UTF-8.
bool survivesAnsiRoundTrip(const QString& text);

// Builds the text of one new checksum file while a creation adds its files
// one at a time, and saves it in one step. Paths are absolute, "/" between
// folders, in the form of pathFromNative.
class ChecksumWriter {
public:
    explicit ChecksumWriter(FormatSettings& formats);

    // Starts a checksum file of type at targetPath (LastCheckedFile) for the
    // request's items, with sStartDir as the creation root. Empties the
    // lines of the previous file; with comments on, switches the program's
    // date and time formats for good.
    void startChecksumFile(eChecksumType type, const QString& targetPath, const QString& sStartDir,
                           const QStringList& tsCreateList, const ChecksumWriterOptions& options);

    // The creation root; the walk moves it to a single file's own folder
    // before it adds that file.
    void setStartDir(const QString& sStartDir);
    const QString& startDir() const { return m_startDir; }
    // The deepest folder at or above the creation root that holds every
    // item of the request, or empty when that is the root itself.
    const QString& commonRoot() const { return m_commonRoot; }

    // Makes FileName the file being added and returns its CurrentFileName:
    // its path below the common root (or the creation root), which the log
    // rows and the comment line show.
    const QString& setCurrentFile(const QString& FileName);
    const QString& CurrentFileName() const { return m_currentFileName; }

    // The name under which FileName is listed: its path relative to the
    // target's folder, "/" between folders, "../" for each folder it lies
    // outside of. Folders are compared as whole names.
    QString entryName(const QString& FileName) const;

    // Why FileName cannot be added, or empty: entryNameRefusal of its entry
    // name, and, with comments on, a line break or a name that is not valid
    // UTF-8 in CurrentFileName, which its comment line would carry.
    QString refusalReason(const QString& FileName) const;

    // Appends the entry line of FileName with digest (as a whole-file
    // routine gives it) and, with comments on, its comment line; also makes
    // FileName the current file. Returns the digest as written, or an empty
    // text when the name is refused (nothing is added then).
    QString addEntry(const QString& FileName, const QString& digest);

    // The ANSI round-trip test of a counted file's full path; the first
    // failure of the checksum file is kept with noticeName. UTF-8 holds every
    // name that can be written, and a name it cannot hold is refused, so the
    // result never switches the file to UTF-16 here.
    void noteAnsiRoundTrip(const QString& FileName, const QString& noticeName);
    bool NonAnsiTextFound() const { return m_nonAnsiTextFound; }
    const QString& NonAnsiText() const { return m_nonAnsiText; }

    int entryCount() const { return static_cast<int>(m_entries.size()); }

    // Sorts, adds the header, and saves the file through a temporary file
    // in the target's folder and a rename, so that a failed save leaves the
    // old file whole. Nothing is written when no entry was added or bAbort
    // is set. The entries are released afterwards.
    ChecksumSaveOutcome save(bool bAbort);

    // The lines of the last saved file, before the lower-case option: what
    // the checksum file's result entry keeps.
    const LineStore& ChecksumContent() const { return m_checksumContent; }
    // The checksum file is written as UTF-16 LE.
    bool writesUtf16() const { return m_options.cbSaveUnicode; }

private:
    using Line = LineBlocks::Line;

    QString relativeToBase(const QString& path) const;
    const QString& cachedEntryName(const QString& FileName) const;
    void updateBasePrefix();
    QStringList headerLines() const;
    void sortEntries();
    void releaseEntries();
    bool writeText(const QStringList& header, QString& errorText) const;

    FormatSettings& m_formats;
    eChecksumType m_type = ecsSFV;
    ChecksumWriterOptions m_options;
    QString m_targetPath;
    QString m_targetFolder;  // without trailing "/", except the root "/"
    QString m_startDir;
    QString m_commonRoot;
    QString m_basePrefix;  // the common root, or else the creation root, as folderText gives it
    QString m_currentFileName;
    QString m_currentPath;  // the file CurrentFileName names
    mutable QString m_entryNamePath;  // the file m_entryName names
    mutable QString m_entryName;
    // The entries and comment lines as they are written, in UTF-8, rather
    // than texts per field, which a list of a few hundred thousand files
    // would spend several times its size on. The part the lower-case option
    // changes (the digest, a comment's lead) is the first `changeable` bytes
    // of a line, or for SFV its last ones.
    LineBlocks m_lines;
    std::vector<Line> m_entries;
    LineBlocks m_commentLines;
    std::vector<Line> m_comments;
    std::string m_scratch;  // the line being built
    LineStore m_checksumContent;
    QDateTime m_lastCommentTime;
    bool m_pathAdjusted = false;
    bool m_nonAnsiTextFound = false;
    QString m_nonAnsiText;
};
