// SPDX-License-Identifier: GPL-3.0-or-later
#include "coreparts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Part counts the kept threads take, one beyond them, and many more.
class EachPartOnCores : public ::testing::TestWithParam<unsigned> {};

// Runs eachPartOnCores with counts from 1 to 40 and checks, through atomic counters shared with
// the parts, that each part number below the count runs once, that an exception reaches the caller
// and that calls can nest. The counters are read as soon as the call returns, so it may return
// only after its last part has ended.
TEST_P(EachPartOnCores, RunsEveryPartOnceAgainAndAgain)
{
    const unsigned parts = GetParam();
    for (int round = 0; round < 3; ++round) {
        std::vector<std::atomic<int>> runs(parts);
        eachPartOnCores(parts, [&runs](unsigned part) { runs[part].fetch_add(1); });
        for (unsigned part = 0; part < parts; ++part)
            EXPECT_EQ(runs[part].load(), 1) << "part " << part << " of round " << round;
    }
}

TEST_P(EachPartOnCores, ThrowsWhatAPartThrewOnceEveryPartEnded)
{
    const unsigned parts = GetParam();
    std::vector<std::atomic<int>> runs(parts);
    const auto work = [&runs, parts](unsigned part) {
        runs[part].fetch_add(1);
        // One part throws at any count: part 0 of 1, part 8 of 17. From 8 parts up there are parts
        // on both sides of it, and those must still run.
        if (part == parts / 2)
            throw std::runtime_error("part " + std::to_string(part));
    };
    EXPECT_THROW(eachPartOnCores(parts, work), std::runtime_error);
    for (unsigned part = 0; part < parts; ++part)
        EXPECT_EQ(runs[part].load(), 1) << "part " << part;

    // The threads serve the next work as before.
    std::atomic<unsigned> done{0};
    eachPartOnCores(parts, [&done](unsigned) { done.fetch_add(1); });
    EXPECT_EQ(done.load(), parts);
}

TEST_P(EachPartOnCores, PartsMaySplitTheirOwnWork)
{
    const unsigned parts = GetParam();
    std::atomic<unsigned> done{0};
    eachPartOnCores(parts, [&done](unsigned) {
        // This call starts inside a running part, so waiting here for a thread that is itself busy
        // with an outer part could hang. With 40 parts, done must reach 120.
        eachPartOnCores(3, [&done](unsigned) { done.fetch_add(1); });
    });
    EXPECT_EQ(done.load(), 3 * parts);
}

INSTANTIATE_TEST_SUITE_P(Parts, EachPartOnCores, ::testing::Values(1u, 2u, 8u, 16u, 17u, 40u),
                         [](const auto& info) { return "Parts" + std::to_string(info.param); });

}  // namespace
