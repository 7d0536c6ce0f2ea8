// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/update_screen_state.h"

#include "core/app_language.h"
#include "core/app_services.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"
#include "updates/update_check.h"
#include "updates/update_installer.h"
#include "updates/update_texts.h"

#include <QQmlEngine>

namespace ostrel {

// Answers the update screens' questions from the shared update state and starts the update
// actions. The getters keep no copy: they read appUpdateStateLoader again on a call, and bind
// makes a change of that state or of the language emit changed, so that readers ask again. Until
// the object is attached, the getters fall back to answers that need no state. The actions are
// started through runDetached with the app's reporter.
AppUpdateScreenState::AppUpdateScreenState(QObject* parent)
    : ViewModel(parent)
{
}

void AppUpdateScreenState::bind()
{
    watch(appUpdateStateLoader, &AppUpdateScreenState::changed);
    // existingOf may give no language object; changes of language are then not followed. The final
    // changed still makes readers replace answers given before bind.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &AppUpdateScreenState::changed);
    emit changed();
}

bool AppUpdateScreenState::hasState() const { return isAttached() && read(appUpdateStateLoader).hasData(); }

bool AppUpdateScreenState::checking() const
{
    // Not attached counts as checking, so that busy and the titles built on it show a running
    // check instead of offering an action.
    if (!isAttached())
        return true;
    const AsyncValue<AppUpdateState> value = read(appUpdateStateLoader);
    return value.isLoading() || (value.hasData() && value.dataValue()->isChecking);
}

bool AppUpdateScreenState::busy() const
{
    if (checking())
        return true;
    const std::optional<AppUpdateState> state = read(appUpdateStateLoader).dataValue();
    return state && state->isBusy();
}

bool AppUpdateScreenState::hasUpdate() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state && state->hasUpdate();
}

QString AppUpdateScreenState::statusLine() const
{
    if (!isAttached())
        return updateStatusLine(engineL10nOf(this), std::nullopt, true);
    const AsyncValue<AppUpdateState> value = read(appUpdateStateLoader);
    return updateStatusLine(engineL10nOf(this), value.dataValue(), value.isLoading());
}

QString AppUpdateScreenState::requiredMessage() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state ? updateRequiredMessage(engineL10nOf(this), *state) : statusLine();
}

bool AppUpdateScreenState::showsProgress() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    // waitingUserAction is tested beside isBusy, so progress stays visible while the user finishes
    // the update outside the app.
    return state && (state->isBusy() || state->installPhase == AppUpdateInstallPhase::waitingUserAction);
}

bool AppUpdateScreenState::showsAction() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state && !state->isBusy();
}

QString AppUpdateScreenState::actionText() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    // The busy flag is fixed to false, where settingsActionTitle passes busy(); showsAction is
    // already false while the state is busy.
    return state ? updateActionLabel(engineL10nOf(this), *state, false) : QString();
}

QString AppUpdateScreenState::actionIcon() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    // The condition follows runUpdatePrimaryAction: the chevron stands for an update still to be
    // installed, refresh for checking again, which includes having no state and an update already
    // handed to the user.
    return state && !state->awaitingUser && state->hasUpdate() ? QStringLiteral("icon.chevron-down")
                                                               : QStringLiteral("icon.refresh");
}

QString AppUpdateScreenState::settingsActionTitle() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    const OstrelL10n& l10n = engineL10nOf(this);
    if (state)
        return updateActionLabel(l10n, *state, busy());
    // Without a state, an unfinished load reads as checking; a load that ended without data offers
    // a check, which runSettingsAction then starts.
    return checking() ? l10n.text(QStringLiteral("Checking…"), QStringLiteral("Vérification…"))
                      : l10n.text(QStringLiteral("Check now"), QStringLiteral("Vérifier maintenant"));
}

QString AppUpdateScreenState::tvRowTitle() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    const OstrelL10n& l10n = engineL10nOf(this);
    if (state)
        return updateActionLabel(l10n, *state, busy());
    // Differs from settingsActionTitle just in this idle label, a row name instead of an
    // invitation to check.
    return checking() ? l10n.text(QStringLiteral("Checking…"), QStringLiteral("Vérification…"))
                      : l10n.text(QStringLiteral("Updates"), QStringLiteral("Mises à jour"));
}

void AppUpdateScreenState::runSettingsAction()
{
    // The reporter comes from AppServices, so a container without them makes the call do nothing.
    if (!isAttached() || !container().allServices().has<AppServices>())
        return;
    const std::optional<AppUpdateState> state = read(appUpdateStateLoader).dataValue();
    AppErrorReporter& reporter = container().services<AppServices>().reporter;
    if (!state) {
        runDetached(reporter, QStringLiteral("checkAppUpdate"), checkAppUpdate(&container()));
        return;
    }
    // An installation under way is not started twice.
    if (state->isBusy())
        return;
    runDetached(reporter, QStringLiteral("runUpdatePrimaryAction"), runUpdatePrimaryAction(&container(), *state));
}

void AppUpdateScreenState::runPrimaryAction()
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    // Unlike runSettingsAction, a missing state ends the call here instead of starting a check.
    if (!state || state->isBusy() || !container().allServices().has<AppServices>())
        return;
    runDetached(container().services<AppServices>().reporter, QStringLiteral("runUpdatePrimaryAction"),
                runUpdatePrimaryAction(&container(), *state));
}

} // namespace ostrel
