// SPDX-License-Identifier: GPL-3.0-or-later
#include "filekeytable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

TEST(FileKeyTable, AgreesWithAMapThroughGrowthAndCollisions)
{
    // Keys drawn from a small range collide and repeat; enough of them to
    // grow the table several times. Adding never clears a flag that is set.
    FileKeyTable table;
    table.add({9, 9});
    table.set({9, 10});
    table.reserve(100);  // keeps what is there
    std::map<FileKeyTable::Key, bool> expected;
    expected[{9, 9}] = false;
    expected[{9, 10}] = true;
    std::mt19937_64 random(42);
    for (int i = 0; i < 20'000; ++i) {
        const FileKeyTable::Key key{random() % 3, random() % 8'000};
        if (random() % 3 == 0) {
            table.set(key);
            expected[key] = true;
        } else {
            table.add(key);
            expected.emplace(key, false);
        }
    }
    ASSERT_EQ(table.size(), expected.size());
    for (std::uint64_t device = 0; device < 10; ++device) {
        for (std::uint64_t inode = 0; inode < 8'100; ++inode) {
            const FileKeyTable::Key key{device, inode};
            const auto it = expected.find(key);
            EXPECT_EQ(table.contains(key), it != expected.end()) << device << ':' << inode;
            EXPECT_EQ(table.value(key), it != expected.end() && it->second) << device << ':' << inode;
        }
    }
}

TEST(FileKeyTable, EmptyTableHoldsNothing)
{
    const FileKeyTable table;
    EXPECT_FALSE(table.contains({0, 0}));
    EXPECT_FALSE(table.value({1, 2}));
    EXPECT_EQ(table.size(), 0u);
}
