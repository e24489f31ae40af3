// SPDX-License-Identifier: GPL-3.0-or-later
#include "cpufeatures.h"

#include <gtest/gtest.h>

// Runs the linked GoogleTest tests after calling cpuFeatures() once up front.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    (void)cpuFeatures();
    return RUN_ALL_TESTS();
}
