// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

namespace ostrel {

// The version name and build number this binary was built with, exactly as the build gave
// them (callers apply their own defaults for blank values).
struct PackageInfo {
    QString versionName;
    QString buildNumber;

    static PackageInfo current();
};

} // namespace ostrel
