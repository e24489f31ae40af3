// SPDX-License-Identifier: GPL-3.0-or-later
#include "processpriority.h"
#include "unprivilegedrun.h"

#include <QMap>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sys/resource.h>
#include <thread>

namespace {

// A thread that waits until it is released, so the process has more than
// one thread while the priority is set.
class WaitingThread {
public:
    WaitingThread()
        : m_thread([this] {
            std::unique_lock lock(m_mutex);
            m_released.wait(lock, [this] { return m_release; });
        })
    {
    }
    ~WaitingThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::thread m_thread;
};

struct PriorityCase {
    const char* name;
    int item;
    int startNice;      // every thread's nice value before
    bool raiseRefused;  // lowering the nice value is refused, as for a user
    bool ok;
    int itemInForce;
};

void PrintTo(const PriorityCase& c, std::ostream* os)
{
    *os << c.name;
}

const PriorityCase kPriorityCases[] = {
    {"IdleFromNormal", 0, 0, true, true, 0},
    {"NormalFromIdleAsUser", 1, 19, true, false, 0},
    {"HighAsUser", 2, 0, true, false, 1},
    {"HighWithPrivilege", 2, 0, false, true, 2},
    {"NormalFromIdleWithPrivilege", 1, 19, false, true, 1},
};

class PriorityTest : public ::testing::TestWithParam<PriorityCase> {};

// A refusal is reported and the item shown is the priority in force.
TEST_P(PriorityTest, ReportsTheItemInForce)
{
    const PriorityCase& c = GetParam();
    QMap<int, int> nice;
    for (const int tid : processThreadIds())
        nice[tid] = c.startNice;
    const auto set = [&](int tid, int value) {
        if (c.raiseRefused && value < nice.value(tid))
            return EACCES;
        nice[tid] = value;
        return 0;
    };
    const auto get = [&](int tid) { return nice.value(tid); };
    const PriorityResult result = applyPriorityItem(c.item, set, get);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.error, c.ok ? 0 : EACCES);
    EXPECT_EQ(result.itemInForce, c.itemInForce);
}

INSTANTIATE_TEST_SUITE_P(Items, PriorityTest, ::testing::ValuesIn(kPriorityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The nice value belongs to each thread: a thread started earlier must get
// the new value too. As a user, going back from idle is refused.
TEST(PriorityTest, IdleReachesEveryThreadAndAUserCannotGoBack)
{
    RUN_AS_UNPRIVILEGED_USER();
    WaitingThread helper;
    ASSERT_GE(processThreadIds().size(), 2);
    const PriorityResult idle = applyPriorityItem(0);
    EXPECT_TRUE(idle.ok);
    EXPECT_EQ(idle.itemInForce, 0);
    for (const int tid : processThreadIds()) {
        errno = 0;
        EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(tid)), 19) << "thread " << tid;
    }
    const PriorityResult normal = applyPriorityItem(1);
    EXPECT_FALSE(normal.ok);
    EXPECT_EQ(normal.error, EACCES);
    EXPECT_EQ(normal.itemInForce, 0);
}

}  // namespace
