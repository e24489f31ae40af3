// SPDX-License-Identifier: GPL-3.0-or-later
#include "runcontrol.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <time.h>

namespace {

// Each thread hashes under its own control: the run's thread under the
// run's, a worker of the digest pool under its own.
thread_local HashRunControl* g_control = nullptr;

} // namespace

std::int64_t PlainRunControl::FileSizeByName(const std::string& Filename)
{
    struct stat st {};
    if (::stat(Filename.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

void PlainRunControl::Sleep(unsigned milliseconds)
{
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

HashRunControl& hashRunControl()
{
    static thread_local PlainRunControl plain;
    return g_control ? *g_control : plain;
}

void setHashRunControl(HashRunControl* control)
{
    g_control = control;
}

ScopedHashRunControl::ScopedHashRunControl(HashRunControl& control)
    : m_previous(g_control)
{
    g_control = &control;
}

ScopedHashRunControl::~ScopedHashRunControl()
{
    g_control = m_previous;
}

std::string systemErrorText(int error)
{
    char buffer[256] = {};
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}
