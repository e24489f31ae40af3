// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The process priority of the settings page on this platform: nice values
// set on every thread of the process, because a nice value belongs to each
// thread and a helper thread started earlier keeps its own.

// The settings page's items: 0 idle, 1 normal, 2 high.
int niceForPriorityItem(int item);
// The item a nice value stands for: the nearest of the three.
int priorityItemForNice(int nice);

// setpriority(PRIO_PROCESS, tid, nice): 0 on success, else the errno.
using SetThreadNice = std::function<int(int tid, int nice)>;
// getpriority for one thread: its nice value.
using GetThreadNice = std::function<int(int tid)>;

struct PriorityResult {
    bool ok = true;
    int error = 0;     // errno of the first refusal
    int itemInForce;   // the item of the nice value the main thread has now
};

// Sets the priority of item on every thread of the process
// (/proc/self/task). Unprivileged users cannot raise a priority (EACCES);
// the result then names the item actually in force.
PriorityResult applyPriorityItem(int item, const SetThreadNice& setNice = {}, const GetThreadNice& getNice = {});

// The threads of this process, from /proc/self/task.
QList<int> processThreadIds();
