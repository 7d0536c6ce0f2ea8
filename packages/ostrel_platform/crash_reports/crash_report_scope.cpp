// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "crash_reports/crash_report_scope.h"

namespace ostrel {

// Completes an event from the scope, leaving the scope itself unchanged so it can serve further
// events; a set scope level overwrites the event's.
void CrashReportScope::applyTo(CrashReportEvent& event) const
{
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it) {
        if (!event.tags.contains(it.key()))
            event.tags.insert(it.key(), it.value());
    }
    for (auto it = m_contexts.cbegin(); it != m_contexts.cend(); ++it) {
        // Contexts match by name only: the event's one is kept whole, not merged entry by entry.
        if (!event.contexts.contains(it.key()))
            event.contexts.insert(it.key(), it.value());
    }
    if (m_level)
        event.level = *m_level;
    if (event.fingerprint.isEmpty())
        event.fingerprint = m_fingerprint;
}

} // namespace ostrel
