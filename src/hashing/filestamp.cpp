// SPDX-License-Identifier: GPL-3.0-or-later
#include "filestamp.h"

#include <sys/stat.h>

// Copies device, inode, size and the modification and change times, down to the nanosecond, into
// fixed-width fields that the defaulted operator== compares one by one.
FileStamp FileStamp::of(const struct stat& st)
{
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size),  static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     st.st_mtim.tv_nsec,                      static_cast<std::int64_t>(st.st_ctim.tv_sec),
                     st.st_ctim.tv_nsec};
}
