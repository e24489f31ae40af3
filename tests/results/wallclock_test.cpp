// SPDX-License-Identifier: GPL-3.0-or-later
#include "wallclock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how the current second is taken from a coarse clock reading, with the precise clock asked
// only when the reading lies close to the end of its second. The table test gives
// secondOfCoarseReading made-up readings, and countedPrecise plays the precise clock through the
// two variables below. The last test holds wallClockSecond against the system's clock. The margin
// is in nanoseconds, so 50 ms.
constexpr long kMargin = 50'000'000;

int preciseReadings = 0;
timespec preciseAnswer{};

timespec countedPrecise()
{
    ++preciseReadings;
    return preciseAnswer;
}

struct CoarseCase {
    const char* name;
    timespec coarse;
    timespec precise;
    qint64 second;
    bool asksPrecise;
};

void PrintTo(const CoarseCase& c, std::ostream* os)
{
    *os << c.name;
}

// A precise second of 999 marks rows where that clock must not be used. The margin starts at
// 950000000 ns: one less is answered from the coarse reading alone.
const CoarseCase kCoarseCases[] = {
    {"WellInsideTheSecond", {100, 500'000'000}, {999, 0}, 100, false},
    {"JustBeforeTheMargin", {100, 1'000'000'000 - kMargin - 1}, {999, 0}, 100, false},
    {"AtTheMarginPreciseStillInIt", {100, 1'000'000'000 - kMargin}, {100, 990'000'000}, 100, true},
    {"LateInTheSecondPreciseInTheNext", {100, 999'999'999}, {101, 1'000}, 101, true},
    {"BeforeTheEpoch", {-2, 100}, {999, 0}, -2, false},
};

class CoarseReading : public ::testing::TestWithParam<CoarseCase> {};

TEST_P(CoarseReading, NamesThePreciseSecond)
{
    const CoarseCase& c = GetParam();
    // The cases share both variables, so each sets them afresh.
    preciseReadings = 0;
    preciseAnswer = c.precise;
    EXPECT_EQ(secondOfCoarseReading(c.coarse, kMargin, countedPrecise), c.second);
    EXPECT_EQ(preciseReadings, c.asksPrecise ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Readings, CoarseReading, ::testing::ValuesIn(kCoarseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Around a change of second, where a lagging coarse clock would still name
// the second before, every reading lies between the precise readings made
// just before and just after it.
TEST(WallClock, AgreesWithThePreciseClockAcrossASecond)
{
    timespec now{};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    // From 0.97 s on, the target moves to the next second, so the sleep never aims at a moment
    // already past.
    const timespec shortlyBefore{now.tv_sec + (now.tv_nsec < 970'000'000 ? 0 : 1), 980'000'000};
    ASSERT_EQ(::clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &shortlyBefore, nullptr), 0);
    const qint64 until = shortlyBefore.tv_sec + 1;
    timespec after{};
    // The loop runs from about 20 ms before the change of second to 30 ms after it.
    do {
        timespec before{};
        ::clock_gettime(CLOCK_REALTIME, &before);
        const qint64 second = wallClockSecond();
        ::clock_gettime(CLOCK_REALTIME, &after);
        ASSERT_LE(before.tv_sec, second);
        ASSERT_LE(second, after.tv_sec);
    } while (after.tv_sec < until || (after.tv_sec == until && after.tv_nsec < 30'000'000));
}

}  // namespace
