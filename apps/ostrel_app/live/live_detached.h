// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace ostrel {

// Work of a live screen that nobody waits for: a failure is logged under the label and
// dropped, so a screen going away never throws.
void runLiveDetached(const QString& label, QCoro::Task<void> task);

} // namespace ostrel
