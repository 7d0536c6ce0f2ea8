// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The app-wide list of running background tasks that the shell's activity pill shows. Producers
// (indexing, guide refresh) add their notice while they run and remove it when they end.

#include "core/core_enums.h"
#include "state/state_container.h"

#include <QList>
#include <QString>

namespace ostrel {

// One running background task as its producer announces it ("sync:catalog:<source>",
// "sync:epg:<guide>").
struct BackgroundTaskNotice {
    QString key;
    QString label;
    AppActivityCategory category = AppActivityCategory::sync;
    // Set by the producer just before it removes a task that failed, so the end of the run can
    // say so.
    bool failed = false;

    friend bool operator==(const BackgroundTaskNotice&, const BackgroundTaskNotice&) = default;
};

inline const ValueHolder<QList<BackgroundTaskNotice>> backgroundTasksSource{"backgroundTasks", {}};

// Raised while a source is being added: the shell's pill stays quiet meanwhile.
inline const ValueHolder<int> sourceAdditionCount{"sourceAdditionCount", 0};

// Adds the notice, or puts it in the place of the one with its key when that one differs.
inline void addBackgroundTask(ValueNotifier<QList<BackgroundTaskNotice>>& tasks, const BackgroundTaskNotice& notice)
{
    QList<BackgroundTaskNotice> list = tasks.state();
    for (BackgroundTaskNotice& shown : list) {
        if (shown.key == notice.key) {
            if (shown == notice)
                return;
            shown = notice;
            tasks.setState(std::move(list));
            return;
        }
    }
    list.append(notice);
    tasks.setState(std::move(list));
}

inline void removeBackgroundTask(ValueNotifier<QList<BackgroundTaskNotice>>& tasks, const QString& key)
{
    QList<BackgroundTaskNotice> list = tasks.state();
    if (list.removeIf([&key](const BackgroundTaskNotice& n) { return n.key == key; }) > 0)
        tasks.setState(std::move(list));
}

} // namespace ostrel
