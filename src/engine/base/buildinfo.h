// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The four parts of a program version, with the pre-release mark.
struct FileVersion {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
    bool PreRelease = false;
};

// The version of this build, as the project's build files give it.
FileVersion programFileVersion();

// Text := Format with each "%d" replaced by the next of Major, Minor,
// Release and Build ("%%" gives "%"; parts beyond the fourth "%d" are not
// shown). Number := the decimal forms of the first N parts (N is held to 1
// to 4) joined without separators and read as a number, so 2.0.10 with N = 3
// gives 2010; it stays unchanged when that does not fit. PreRelease := the
// version's mark. Without a version, Text is emptied and PreRelease and
// Number are left alone.
void GetFileVersionText(const std::optional<FileVersion>& version, const QString& Format, int N, QString& Text,
                        bool& PreRelease, qint64& Number);

// The same for this program's own version.
void GetFileVersionText(const QString& Format, int N, QString& Text, bool& PreRelease, qint64& Number);

// When this program was built, in seconds since 1970-01-01 UTC; 0 when the
// build did not record it.
qint64 GetExeBuildTime();
