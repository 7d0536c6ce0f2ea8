// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "package_info/package_info.h"

#include <gtest/gtest.h>

using namespace ostrel;

// Compares PackageInfo::current() with the values the test's own build expects, and requires a
// version name that is not empty.
TEST(PackageInfo, CarriesTheVersionAndBuildNumberOfTheBuild)
{
    const PackageInfo info = PackageInfo::current();
    EXPECT_EQ(info.versionName, QStringLiteral(EXPECTED_VERSION));
    EXPECT_EQ(info.buildNumber, QStringLiteral(EXPECTED_BUILD_NUMBER));
    EXPECT_FALSE(info.versionName.isEmpty());
}
