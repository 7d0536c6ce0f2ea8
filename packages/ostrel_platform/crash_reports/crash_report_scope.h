// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "crash_reports/crash_report_event.h"

#include <functional>

namespace ostrel {

// What every event of the run carries (tags, contexts, level, fingerprint). A capture can
// prepare a copy of it for one event without changing the run's scope.
class CrashReportScope {
public:
    void setTag(const QString& key, const QString& value) { m_tags.insert(key, value); }
    void removeTag(const QString& key) { m_tags.remove(key); }
    const QMap<QString, QString>& tags() const { return m_tags; }

    void setContext(const QString& name, const QVariantMap& values) { m_contexts.insert(name, values); }
    void removeContext(const QString& name) { m_contexts.remove(name); }
    const QMap<QString, QVariantMap>& contexts() const { return m_contexts; }

    // When set, replaces the level the event was captured with.
    void setLevel(std::optional<CrashReportLevel> level) { m_level = level; }
    std::optional<CrashReportLevel> level() const { return m_level; }

    // Used when the event brings no fingerprint of its own.
    void setFingerprint(QStringList fingerprint) { m_fingerprint = std::move(fingerprint); }
    const QStringList& fingerprint() const { return m_fingerprint; }

    void clear() { *this = CrashReportScope(); }

    // Tags and contexts of the event win over the scope's of the same name.
    void applyTo(CrashReportEvent& event) const;

private:
    QMap<QString, QString> m_tags;
    QMap<QString, QVariantMap> m_contexts;
    std::optional<CrashReportLevel> m_level;
    QStringList m_fingerprint;
};

using CrashReportScopeCallback = std::function<void(CrashReportScope&)>;

} // namespace ostrel
