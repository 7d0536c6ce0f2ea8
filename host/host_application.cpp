// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "host_application.h"

#include "shell/error_hooks.h"

#include <exception>

namespace ostrel {

// Routes exceptions thrown during event delivery to the platform error hook.
HostApplication::HostApplication(int& argc, char** argv)
    : QGuiApplication(argc, argv)
{
}

bool HostApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        // An exception the hook declines is rethrown unchanged; for a handled one the event counts
        // as delivered.
        if (!dispatchPlatformError(std::current_exception()))
            throw;
        return true;
    }
}

} // namespace ostrel
