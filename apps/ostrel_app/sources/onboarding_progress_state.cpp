// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/onboarding_progress_state.h"

#include "account/account_device_id.h"
#include "account/account_session.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "preferences/preferences.h"
#include "sources/source_state.h"

namespace ostrel {

// Holds the onboarding progress as notifier state and mirrors it in the preferences. build looks
// up what the notifier works with, follows the stored key and returns the stored progress; the
// setters copy the current state, change one field and go through save, which updates the state,
// writes the store and queues a sync. Without preferences the progress lives in memory only.
OnboardingProgressNotifier::~OnboardingProgressNotifier() = default;

OnboardingProgress OnboardingProgressNotifier::build(Ref& ref)
{
    // Dropping the context object first disconnects the handler of an earlier build, and the
    // cleared pointers keep a failed lookup from leaving old ones in use.
    m_follow.reset();
    m_container = &ref.container();
    m_preferences = nullptr;
    m_clock = nullptr;
    m_reporter = nullptr;
    m_queue = ref.read(syncOpQueueSource);
    try {
        // Looked up first: if the services then fail, progress is still stored, and save leaves
        // out the sync for want of a reporter.
        m_preferences = ref.read(preferencesAccess);
        AppServices& services = appServicesOf(ref);
        m_clock = &services.clock;
        m_reporter = &services.reporter;
    } catch (const std::exception&) {
        // A run without a store starts the onboarding afresh.
    }
    if (!m_preferences)
        return {};
    m_follow = std::make_unique<QObject>();
    Preferences* preferences = m_preferences;
    QObject::connect(preferences, &Preferences::changed, m_follow.get(), [this, preferences](const QString& key) {
        if (key == OnboardingProgress::kKey)
            setState(readOnboardingProgress(*preferences));
    });
    return readOnboardingProgress(*preferences);
}

void OnboardingProgressNotifier::save(const OnboardingProgress& progress)
{
    setState(progress);
    if (m_preferences)
        writeOnboardingProgress(*m_preferences, progress);
    if (!m_queue || !m_reporter)
        return;
    const Micros now = m_clock ? m_clock->now() : Clock::system().now();
    // Not awaited: save returns without waiting for the sync.
    runDetached(*m_reporter, QStringLiteral("onboarding progress sync"),
                m_queue(onboardingProgressSyncOp(progress, now, cachedAccountDeviceId())));
}

void OnboardingProgressNotifier::setFlowPath(OnboardingFlowPath path)
{
    OnboardingProgress next = state();
    next.flowPath = path;
    save(next);
}

void OnboardingProgressNotifier::completeOnboarding()
{
    // The user is back in: the landing no longer says that the last session ended.
    if (m_container)
        m_container->notifier(sessionEndedFlag).setState(false);
    OnboardingProgress next = state();
    next.completed = true;
    save(next);
}

} // namespace ostrel
