// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"

#include <QString>
#include <QStringList>

#include <array>

// The rules that decide which files a run takes up: skip-list entries, the
// additional extensions, the hidden-file option and the auto-delete patterns.
// Extensions and skip-list entries compare ignoring letter case on this
// platform; file names and paths compare exactly.

// The refusal shown when a skip-list entry or additional extension is neither
// a valid extension entry nor a valid folder entry.
QString invalidEntryMessage();

// True when s is NOT a valid extension entry: it holds "*", has fewer than
// 2 characters, or does not begin with ".".
bool fCheckExt(const QString& s);

// True when s is NOT a valid folder entry: it does not begin and end with
// "/". A lone "/" is valid; an empty text is not.
bool fCheckExtFolder(const QString& s);

// Whether the skip-list editor shows t as wrong while it is typed: not empty
// and neither kind of entry.
bool skipEntryTextIsInvalid(const QString& t);

// The refusal for adding t to a skip list, or an empty text when t may be
// added.
QString skipEntryRefusal(const QString& t);

// Adds a typed entry to an editor's list: lower-cased, and only when the list
// does not hold it yet, ignoring case. True when it was added.
bool addTypedEntry(QStringList& items, const QString& newItem);

// The extension of a file name as the rules use it: from the name's last
// "." to its end, the dot included; empty when the name has no dot. Only the
// part after the last "/" is looked at.
QString fileExtensionOf(const QString& name);

// Whether a skip list holds the extension of fileName as an extension entry,
// ignoring case. The file count of a folder uses this whether or not the
// list is switched on.
bool skipListHoldsExtension(const QStringList& slSkiplist, const QString& fileName);

// Whether a creation leaves out the file fileName lying in folder: the type's
// skip list is switched on and holds the file's extension or the folder
// entry "/" + the last component of folder + "/", ignoring case. A folder
// entry thus leaves out the files lying directly in every folder of that
// name, not those of its sub-folders.
bool SkipListExcludes(const tCHType& type, const QString& fileName, const QString& folder);

// The skip list as the Copy command puts it on the clipboard: every entry
// followed by CR LF.
QString skipListClipboardText(const QStringList& entries);

// Pasted clipboard text is outside input: text beyond this many characters
// is not looked at, and a line longer than a file name can be is passed over.
inline constexpr qsizetype skipListPasteMaxChars = 1 << 20;
inline constexpr qsizetype skipListPasteMaxLineChars = 255;

// The Paste command: adds each line of clipboardText (lines end at CR LF, CR
// or LF) that is a valid extension entry and not yet in entries, ignoring
// case, unchanged (neither lower-cased nor trimmed). Folder entries and other
// lines are passed over. Returns the number of entries added.
int pasteIntoSkipList(QStringList& entries, const QString& clipboardText);

// Whether s may be kept as an additional extension of type ec when the
// settings are read. False when s is not a valid extension entry (an empty
// one would make every file without an extension a checksum file), when it
// equals the extension of any type, its own included (the folder walk would
// check those files twice), or when it is an additional extension of another
// type (one file would be checked as two types); all ignoring case.
bool fCheckAddExt(eChecksumType ec, const QString& s);

// Sets the additional extensions of every type in aCHTypes from the values
// the settings file holds, indexed by type: each value that fCheckAddExt
// accepts, lower-cased, in order, without repeats. When two types claim one
// extension, the type earlier in the table keeps it.
void SetAdditionalExtensions(const std::array<QStringList, checksumTypeCount>& stored);

// The refusal for adding t as an additional extension in the editor, or an
// empty text when it may be added: invalidEntryMessage() when t is no valid
// extension entry, else the first type in table order whose extension or one
// of whose additional extensions equals t ignoring case, named in the
// message with that extension. Every type takes part, the chosen one too.
QString additionalExtensionRefusal(const QString& t);

// Whether t may join the auto-delete list: at least 2 characters, and its
// extension is not that of a checksum file of any type. Refusals show no
// message.
bool autoDeletePatternAccepted(const QString& t);

// Sets FileSearchAttr from the hidden-file option of a check
// (cbDontCheckHiddenFilesFolders) or a creation (cbDontAddHiddenFilesFolders):
// 509 when hidden files and folders are left out, else 511.
void applyHiddenFilesOption(bool bDontIncludeHidden);

// Whether a search with attrMask sees an entry: every attribute it has among
// hidden (a name beginning with ".") and folder must be in the mask.
bool fileSearchSees(int attrMask, bool hidden, bool folder);
