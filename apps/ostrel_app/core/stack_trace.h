// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QStringList>

namespace ostrel {

// The calling thread's stack, innermost call first, starting at the caller: one function name
// per frame ("??" where the binary keeps none). No file paths or addresses, which could name
// the user's folders.
QStringList currentStackTrace();

} // namespace ostrel
