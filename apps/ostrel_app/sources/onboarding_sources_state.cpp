// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/onboarding_sources_state.h"

#include "account/account_session.h"
#include "account/onboarding_progress.h"
#include "core/app_language.h"
#include "preferences/preferences.h"
#include "sources/onboarding_progress_state.h"
#include "sources/source_add_form_state.h"
#include "sources/source_state.h"
#include "sources/sources_log.h"

#include <QQmlEngine>

namespace ostrel {

// Backs the sources step and the landing page of the onboarding, which share the stored progress.
// The landing page records the guest path before it navigates, and the sources step reads the path
// back to decide how it ends. On the sign-up path the visit is stored and the profiles location
// returned, which finishStep() emits as navigation; on another path the progress is also marked
// completed, and the empty result becomes onboardingFinished(). Displayed values are computed when
// read, so bind() forwards source list, preference and language changes as changed().
std::optional<QString> finishOnboardingSourcesStep(Preferences& preferences)
{
    OnboardingProgress progress = readOnboardingProgress(preferences);
    progress.sourcesVisited = true;
    const bool signUp = progress.flowPath == OnboardingFlowPath::signUp;
    if (!signUp)
        progress.completed = true;
    // Written before the result goes back, so the stored progress already holds the visit when
    // finishStep() emits its signal.
    writeOnboardingProgress(preferences, progress);
    return signUp ? std::optional<QString>(QStringLiteral("/profiles")) : std::nullopt;
}

OnboardingSourcesState::OnboardingSourcesState(QObject* parent)
    : ViewModel(parent)
{
}

void OnboardingSourcesState::bind()
{
    watch(sourceListState, &OnboardingSourcesState::changed);
    if (Preferences* preferences = read(preferencesAccess)) {
        // The store reports a change of whichever key was written; only the onboarding one can
        // alter signUpPath(), so the others cause no refresh.
        connect(preferences, &Preferences::changed, this, [this](const QString& key) {
            if (key == OnboardingProgress::kKey)
                emit changed();
        });
    }
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &OnboardingSourcesState::changed);
}

const OstrelL10n& OnboardingSourcesState::l10n() const
{
    // Without a language object for this engine the texts fall back to English.
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    return l10nForLanguage(language && language->isFrench() ? OstrelLocale::fr : OstrelLocale::en);
}

QVariantList OnboardingSourcesState::sources() const
{
    QVariantList out;
    if (!isAttached())
        return out;
    // Empty while the list loads.
    for (const SourceRecord& record : read(sourceListState).dataValue().value_or(SourceRecordList{})) {
        // Health is compared without regard to case: "Healthy" counts, and a value other than that
        // word shows as not healthy.
        out.append(QVariantMap{{QStringLiteral("name"), record.name},
                               {QStringLiteral("kind"), record.type.id},
                               {QStringLiteral("healthy"), record.health.toLower() == u"healthy"}});
    }
    return out;
}

QString OnboardingSourcesState::subtitle() const
{
    const OstrelL10n& t = l10n();
    // Counted through sources(), so a list that is still loading or a detached state gives 0 and
    // shows the hint. Three sources give "3 configured sources".
    const qsizetype count = sources().size();
    if (count == 0)
        return t.text(QStringLiteral("Use your own M3U link or Xtream login."),
                      QStringLiteral("Utilise ton lien M3U ou tes identifiants Xtream."));
    if (count == 1)
        return t.text(QStringLiteral("1 configured source"), QStringLiteral("1 source configurée"));
    return t.text(QStringLiteral("%1 configured sources"), QStringLiteral("%1 sources configurées")).arg(count);
}

bool OnboardingSourcesState::signUpPath() const
{
    Preferences* preferences = isAttached() ? read(preferencesAccess) : nullptr;
    return preferences && readOnboardingProgress(*preferences).flowPath == OnboardingFlowPath::signUp;
}

bool OnboardingSourcesState::tv() const { return isAttached() && sourceScreensOnTv(container()); }

void OnboardingSourcesState::finishStep()
{
    Preferences* preferences = isAttached() ? read(preferencesAccess) : nullptr;
    if (!preferences)
        return;
    if (const std::optional<QString> next = finishOnboardingSourcesStep(*preferences))
        emit navigate(*next);
    else
        emit onboardingFinished();
}

OnboardingLandingState::OnboardingLandingState(QObject* parent)
    : ViewModel(parent)
{
}

void OnboardingLandingState::bind() { watch(sessionEndedFlag, &OnboardingLandingState::sessionEndedChanged); }

bool OnboardingLandingState::sessionEnded() const { return isAttached() && read(sessionEndedFlag); }

void OnboardingLandingState::continueAsGuest()
{
    if (!isAttached())
        return;
    // The sources step reads the stored path, so navigation has to wait until the guest path is
    // saved without an exception.
    try {
        notifier(onboardingProgressState).setFlowPath(OnboardingFlowPath::guest);
    } catch (const std::exception& error) {
        // Not saved: the user stays on the landing page.
        logWarning(lcSources(), QStringLiteral("onboarding path not saved: ") + QString::fromUtf8(error.what()));
        return;
    }
    emit navigate(QStringLiteral("/sources"));
}

} // namespace ostrel
