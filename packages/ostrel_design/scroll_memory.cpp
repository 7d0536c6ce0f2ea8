// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "scroll_memory.h"

#include <QQmlEngine>

namespace ostrel {

ScrollMemory& ScrollMemory::instance()
{
    // One map for the whole run: screens that come back find their offsets.
    static ScrollMemory* memory = new ScrollMemory();
    return *memory;
}

ScrollMemory* ScrollMemory::create(QQmlEngine*, QJSEngine*)
{
    ScrollMemory* memory = &instance();
    QQmlEngine::setObjectOwnership(memory, QQmlEngine::CppOwnership);
    return memory;
}

} // namespace ostrel
