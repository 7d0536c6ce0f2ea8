// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/onboarding_progress.h"
#include "state/state_container.h"

#include <QObject>

#include <memory>

namespace ostrel {

// The stored onboarding progress, followed as the steps write it; the initial progress when
// the run has no preferences store.
class OnboardingProgressNotifier : public Notifier<OnboardingProgress> {
public:
    ~OnboardingProgressNotifier() override;

    // Stores the progress; the state follows from the store's change.
    void save(const OnboardingProgress& progress);
    void setFlowPath(OnboardingFlowPath path);
    void completeOnboarding();

protected:
    OnboardingProgress build(Ref& ref) override;

private:
    class Preferences* m_preferences = nullptr;
    std::unique_ptr<QObject> m_follow;
};
inline const NotifierHolder<OnboardingProgressNotifier> onboardingProgressState{"onboardingProgress"};

} // namespace ostrel
