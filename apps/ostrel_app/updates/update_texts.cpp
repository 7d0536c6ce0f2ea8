// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/update_texts.h"

#include "core/ostrel_l10n.h"

namespace ostrel {

namespace {

// Maps the update state to the English and French wordings of the update notices and screens,
// keeping nothing between calls. The functions with fixed texts go through one helper, while those
// that name a version fill the placeholder after the language is settled. The broader texts build
// on the narrower ones: the required message falls back on the status line, which takes its
// waiting text from the same place as the banner, and the action label borrows either a phase
// title or an install label.
QString pick(const OstrelL10n& l10n, const char* english, const char* french)
{
    return l10n.text(QString::fromUtf8(english), QString::fromUtf8(french));
}

} // namespace

QString updateInstallLabel(const OstrelL10n& l10n, AppUpdateTransport transport)
{
    // Transports without their own case, sparkle among them, get the plain "Update now".
    switch (transport) {
    case AppUpdateTransport::playStore:
    case AppUpdateTransport::storeRedirect:
        return pick(l10n, "Open store", "Ouvrir le store");
    case AppUpdateTransport::manualInstaller:
        return pick(l10n, "Download the update", "Télécharger la mise à jour");
    default:
        return pick(l10n, "Update now", "Mettre à jour");
    }
}

QString updatePhaseTitle(const OstrelL10n& l10n, AppUpdateInstallPhase phase, bool hasUpdate)
{
    switch (phase) {
    case AppUpdateInstallPhase::preparing:
        return pick(l10n, "Preparing", "Préparation");
    case AppUpdateInstallPhase::downloading:
        return pick(l10n, "Downloading", "Téléchargement");
    case AppUpdateInstallPhase::verifying:
        return pick(l10n, "Verifying", "Vérification");
    case AppUpdateInstallPhase::openingInstaller:
        return pick(l10n, "Opening", "Ouverture");
    case AppUpdateInstallPhase::waitingUserAction:
        return pick(l10n, "Action required", "Action requise");
    case AppUpdateInstallPhase::failed:
        return pick(l10n, "Update interrupted", "Mise à jour interrompue");
    // Phases without a title of their own, such as idle, are told apart only by whether an update
    // waits.
    default:
        return hasUpdate ? pick(l10n, "Update ready", "Mise à jour prête")
                         : pick(l10n, "Ostrel is up to date", "Ostrel est à jour");
    }
}

QString updateActionLabel(const OstrelL10n& l10n, const AppUpdateState& state, bool busy)
{
    // The order of these tests decides the label. Busy comes first, so a running download reads
    // "Downloading" although an update is present and would otherwise give an install label.
    if (busy)
        return updatePhaseTitle(l10n, state.installPhase, state.hasUpdate());
    // Tested before hasUpdate(), so an update already handed to the user offers a new check
    // instead of a second install.
    if (state.awaitingUser)
        return pick(l10n, "Check again", "Vérifier à nouveau");
    if (!state.hasUpdate())
        return pick(l10n, "Check now", "Vérifier maintenant");
    return updateInstallLabel(l10n, state.manifest().transport);
}

QString updateWaitingText(const OstrelL10n& l10n, AppUpdateTransport transport)
{
    // Shared by the banner and the status line, so both give the same instruction for a transport.
    switch (transport) {
    case AppUpdateTransport::sparkle:
        return pick(l10n, "Follow the update window, Ostrel restarts when it is done.",
                    "Suis la fenêtre de mise à jour, Ostrel redémarre à la fin.");
    case AppUpdateTransport::manualInstaller:
        return pick(l10n, "Drag Ostrel into Applications, then open it again.",
                    "Glisse Ostrel dans Applications, puis rouvre-le.");
    default:
        return pick(l10n, "Finish the update, then come back to Ostrel.",
                    "Termine la mise à jour, puis reviens dans Ostrel.");
    }
}

QString updateBannerText(const OstrelL10n& l10n, const AppUpdateState& state)
{
    switch (state.installPhase) {
    // Preparing and downloading share one text here, whereas the status line words them
    // differently.
    case AppUpdateInstallPhase::preparing:
    case AppUpdateInstallPhase::downloading:
        // The version goes in after the language is chosen, so both wordings must keep their %1.
        // With target version 2.1 the English text becomes "Downloading Ostrel 2.1…".
        return l10n.text(QStringLiteral("Downloading Ostrel %1…"), QStringLiteral("Téléchargement de Ostrel %1…"))
            .arg(state.manifest().targetVersion);
    case AppUpdateInstallPhase::verifying:
        return pick(l10n, "Checking the download…", "Vérification du téléchargement…");
    case AppUpdateInstallPhase::openingInstaller:
        return pick(l10n, "Starting the installation…", "Lancement de l’installation…");
    case AppUpdateInstallPhase::waitingUserAction:
        return updateWaitingText(l10n, state.manifest().transport);
    case AppUpdateInstallPhase::failed:
        return pick(l10n, "Update interrupted", "Mise à jour interrompue");
    // Idle and unlisted phases give an empty string, meaning there is nothing for the banner to
    // say.
    default:
        return {};
    }
}

QString updateDialogTitle(const OstrelL10n& l10n, const AppUpdateState& state)
{
    // Does not ask hasUpdate() itself, so the caller decides when this title applies.
    return l10n.text(QStringLiteral("Ostrel %1 is available"), QStringLiteral("Ostrel %1 est disponible"))
        .arg(state.manifest().targetVersion);
}

QString updateDialogMessage(const OstrelL10n& l10n, AppUpdateTransport transport)
{
    switch (transport) {
    case AppUpdateTransport::sparkle:
        return pick(l10n, "It takes a minute, then Ostrel restarts.", "Ça prend une minute, puis Ostrel redémarre.");
    case AppUpdateTransport::manualInstaller:
        return pick(l10n, "Download it, then drag Ostrel into Applications.",
                    "Télécharge-la, puis glisse Ostrel dans Applications.");
    default:
        return pick(l10n, "It only takes a moment.", "Ça ne prend qu’un instant.");
    }
}

namespace {

QString unavailableText(const OstrelL10n& l10n)
{
    return pick(l10n, "Updates are temporarily unavailable. You can keep using the app and retry later.",
                "Les mises à jour sont temporairement indisponibles. Tu peux continuer à utiliser l’application et "
                "réessayer plus tard.");
}

} // namespace

QString updateStatusLine(const OstrelL10n& l10n, const std::optional<AppUpdateState>& value, bool loading)
{
    // Loading wins over everything else and is tested first, so it needs no value. A state that is
    // rechecking reads the same as a first load.
    if (loading || (value && value->isChecking))
        return pick(l10n, "Looking for updates…", "Recherche de mises à jour…");
    // Must stay ahead of the switch, as all that follows dereferences the value.
    if (!value)
        return unavailableText(l10n);
    switch (value->installPhase) {
    case AppUpdateInstallPhase::preparing:
        return pick(l10n, "Getting the update ready…", "Préparation de la mise à jour…");
    case AppUpdateInstallPhase::downloading:
        return pick(l10n, "Downloading the update…", "Téléchargement de la mise à jour…");
    case AppUpdateInstallPhase::verifying:
        return pick(l10n, "Checking the download…", "Vérification du téléchargement…");
    case AppUpdateInstallPhase::openingInstaller:
        return pick(l10n, "Starting the installation…", "Lancement de l’installation…");
    case AppUpdateInstallPhase::waitingUserAction:
        return updateWaitingText(l10n, value->manifest().transport);
    // Idle and failed both end up here, and the text then depends on what the state holds rather
    // than on the phase.
    default:
        break;
    }
    // Comes before the error test: after a failed install with the update still present, the line
    // says it is ready to install and the error does not show.
    if (value->hasUpdate())
        return l10n
            .text(QStringLiteral("Ostrel %1 is ready to install."),
                  QStringLiteral("Ostrel %1 est prêt à être installé."))
            .arg(value->manifest().targetVersion);
    // Without an update, only an error-free state may claim the latest version; an error means the
    // answer is unknown.
    if (!value->error)
        return pick(l10n, "You have the latest version.", "Tu as la dernière version.");
    return unavailableText(l10n);
}

QString updateRequiredMessage(const OstrelL10n& l10n, const AppUpdateState& state)
{
    // Idle is settled first, so an error held in an idle state does not replace the reason why the
    // update is needed.
    if (state.installPhase == AppUpdateInstallPhase::idle)
        return l10n
            .text(QStringLiteral("This version of Ostrel needs %1 to keep working."),
                  QStringLiteral("Cette version de Ostrel doit passer à %1 pour continuer."))
            .arg(state.manifest().targetVersion);
    // Outside idle an error overrides the phase text, including that of a failed phase.
    if (state.error)
        return pick(l10n, "The update could not be installed. Try again in a moment.",
                    "La mise à jour n’a pas pu s’installer. Réessaie dans un instant.");
    // The state is wrapped in an optional that always has a value, and loading is false, so
    // "Looking for updates…" can only come from isChecking.
    return updateStatusLine(l10n, state, false);
}

} // namespace ostrel
