// SPDX-License-Identifier: GPL-3.0-or-later
#include "buildinfo.h"

#include <algorithm>
#include <array>

// The build files pass these; the fallbacks keep a build without them honest
// (version 0.0.0, no build time) instead of failing.
#ifndef ZANDEL_VERSION_MAJOR
#define ZANDEL_VERSION_MAJOR 0
#endif
#ifndef ZANDEL_VERSION_MINOR
#define ZANDEL_VERSION_MINOR 0
#endif
#ifndef ZANDEL_VERSION_PATCH
#define ZANDEL_VERSION_PATCH 0
#endif
#ifndef ZANDEL_VERSION_TWEAK
#define ZANDEL_VERSION_TWEAK 0
#endif
#ifndef ZANDEL_PRERELEASE
#define ZANDEL_PRERELEASE 0
#endif
#ifndef ZANDEL_BUILD_TIME
#define ZANDEL_BUILD_TIME 0
#endif

FileVersion programFileVersion()
{
    FileVersion v;
    v.Major = ZANDEL_VERSION_MAJOR;
    v.Minor = ZANDEL_VERSION_MINOR;
    v.Release = ZANDEL_VERSION_PATCH;
    v.Build = ZANDEL_VERSION_TWEAK;
    v.PreRelease = ZANDEL_PRERELEASE != 0;
    return v;
}

namespace {

// Only "%d" and "%%" are understood: the format is applied to four numbers
// and nothing else, so no other directive can read what is not there.
QString applyNumberFormat(const QString& format, const std::array<int, 4>& parts)
{
    QString out;
    std::size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size()) {
            if (format[i + 1] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (format[i + 1] == u'd') {
                if (next < parts.size())
                    out += QString::number(parts[next++]);
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace

void GetFileVersionText(const std::optional<FileVersion>& version, const QString& Format, int N, QString& Text,
                        bool& PreRelease, qint64& Number)
{
    Text.clear();
    if (!version)
        return;
    const std::array<int, 4> parts{version->Major, version->Minor, version->Release, version->Build};
    QString digits;
    const int count = std::clamp(N, 1, 4);
    for (int i = 0; i < count; ++i)
        digits += QString::number(parts[static_cast<std::size_t>(i)]);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (ok)
        Number = value;
    PreRelease = version->PreRelease;
    Text = applyNumberFormat(Format, parts);
}

void GetFileVersionText(const QString& Format, int N, QString& Text, bool& PreRelease, qint64& Number)
{
    GetFileVersionText(programFileVersion(), Format, N, Text, PreRelease, Number);
}

qint64 GetExeBuildTime()
{
    return static_cast<qint64>(ZANDEL_BUILD_TIME);
}
