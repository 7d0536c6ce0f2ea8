#pragma once

// The app-wide list of background jobs that the shell's background-job banner shows.

#include "state/state_container.h"

#include <QList>
#include <QString>

namespace ostrel {

struct BackgroundTaskNotice {
    QString key;
    QString label;
    QString kind; // "sync", ...
    friend bool operator==(const BackgroundTaskNotice&, const BackgroundTaskNotice&) = default;
};

class BackgroundTaskListNotifier : public Notifier<QList<BackgroundTaskNotice>> {
public:
    // Adds the notice, or puts it in the place of the one with its key when that one differs.
    void addOrReplace(const BackgroundTaskNotice& notice)
    {
        QList<BackgroundTaskNotice> list = state();
        for (BackgroundTaskNotice& shown : list) {
            if (shown.key == notice.key) {
                if (shown == notice)
                    return;
                shown = notice;
                setState(std::move(list));
                return;
            }
        }
        list.append(notice);
        setState(std::move(list));
    }
    void remove(const QString& key)
    {
        QList<BackgroundTaskNotice> list = state();
        if (list.removeIf([&key](const BackgroundTaskNotice& n) { return n.key == key; }) > 0)
            setState(std::move(list));
    }

protected:
    QList<BackgroundTaskNotice> build(Ref&) override { return {}; }
};

inline const NotifierHolder<BackgroundTaskListNotifier> backgroundTaskList{"backgroundTaskList"};

} // namespace ostrel
