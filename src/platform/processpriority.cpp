// SPDX-License-Identifier: GPL-3.0-or-later
#include "processpriority.h"

#include <QDir>

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// idle, normal, high
constexpr int kNice[3] = {19, 0, -5};

int setNiceSystem(int tid, int nice)
{
    // errno is read only after a failed call and handed back as the return value, so a later
    // system call cannot overwrite it.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0 ? 0 : errno;
}

int getNiceSystem(int tid)
{
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

}  // namespace

int niceForPriorityItem(int item)
{
    // An item outside 0..2 falls back to nice 0, the normal priority.
    return item >= 0 && item < 3 ? kNice[item] : 0;
}

int priorityItemForNice(int nice)
{
    // The limit lies about halfway between 0 and 19: 10 gives idle, 9 gives normal. Below zero, -1
    // already counts as high.
    if (nice >= 10)
        return 0;
    return nice < 0 ? 2 : 1;
}

QList<int> processThreadIds()
{
    QList<int> ids;
    const QStringList names = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const int tid = name.toInt(&ok);
        if (ok)
            ids.append(tid);
    }
    // Without a readable task folder the list still holds the calling thread, so it is never
    // empty.
    if (ids.isEmpty())
        ids.append(static_cast<int>(::syscall(SYS_gettid)));
    return ids;
}

PriorityResult applyPriorityItem(int item, const SetThreadNice& setNice, const GetThreadNice& getNice)
{
    const SetThreadNice set = setNice ? setNice : SetThreadNice(setNiceSystem);
    const GetThreadNice get = getNice ? getNice : GetThreadNice(getNiceSystem);
    PriorityResult result;
    // An unknown item changes no thread; only the item in force is reported.
    if (item < 0 || item > 2) {
        result.itemInForce = priorityItemForNice(get(static_cast<int>(::syscall(SYS_gettid))));
        return result;
    }
    const int nice = niceForPriorityItem(item);
    // A refusal does not end the loop: the remaining threads are still tried, and the first error
    // is kept.
    for (const int tid : processThreadIds()) {
        const int error = set(tid, nice);
        // A thread that ended meanwhile is no refusal.
        if (error != 0 && error != ESRCH && result.ok) {
            result.ok = false;
            result.error = error;
        }
    }
    // Read back from the calling thread after the loop: when high is refused at nice 0, this gives
    // 1, not 2.
    result.itemInForce = priorityItemForNice(get(static_cast<int>(::syscall(SYS_gettid))));
    return result;
}
