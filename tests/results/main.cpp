// SPDX-License-Identifier: GPL-3.0-or-later
#include "modelcheck.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Runs the tests with a Qt application and the collector of model complaints in place.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    installModelCheckCollector();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
