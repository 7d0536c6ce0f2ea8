// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/onboarding_progress.h"
#include "state/state_container.h"
#include "sync/sync_op_queue.h"

#include <QObject>

#include <memory>

namespace ostrel {

// The stored onboarding progress, followed as the steps write it; the initial progress when
// the run has no preferences store.
class OnboardingProgressNotifier : public Notifier<OnboardingProgress> {
public:
    ~OnboardingProgressNotifier() override;

    // Publishes and stores the progress, and queues it for the account's other devices.
    void save(const OnboardingProgress& progress);
    void setFlowPath(OnboardingFlowPath path);
    // Also clears the session-ended notice.
    void completeOnboarding();

protected:
    OnboardingProgress build(Ref& ref) override;

private:
    StateContainer* m_container = nullptr;
    class Preferences* m_preferences = nullptr;
    class Clock* m_clock = nullptr;
    class AppErrorReporter* m_reporter = nullptr;
    SyncOpQueueCallback m_queue;
    std::unique_ptr<QObject> m_follow;
};
inline const NotifierHolder<OnboardingProgressNotifier> onboardingProgressState{"onboardingProgress"};

} // namespace ostrel
