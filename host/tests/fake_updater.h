// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "updater.h"

namespace ostrel::test {

// An updater that only counts the checks it is asked for.
class FakeUpdater final : public Updater {
public:
    void checkForUpdates() override { ++checks; }
    int checks = 0;
};

} // namespace ostrel::test
