// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "package_info/package_info.h"

namespace ostrel {

PackageInfo PackageInfo::current()
{
    return PackageInfo{QStringLiteral(OSTREL_PACKAGE_VERSION), QStringLiteral(OSTREL_PACKAGE_BUILD_NUMBER)};
}

} // namespace ostrel
