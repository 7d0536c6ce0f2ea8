#pragma once

#include "state/state_container.h"
#include "updates/update_enums.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace ostrel {

// What the update notices and screens need of an offered build.
struct UpdateOffer {
    QString targetVersion;
    qint64 targetBuild = 0;
    AppUpdateTransport transport = AppUpdateTransport::manualInstaller;

    friend bool operator==(const UpdateOffer&, const UpdateOffer&) = default;
};

// The app-wide update state: the offer of the last check with its decided availability, and
// how far an installation went.
struct AppUpdateState {
    UpdateOffer offer;
    AppUpdateAvailability availability = AppUpdateAvailability::none;
    std::optional<qint64> dismissedBuild;
    bool isChecking = false;
    AppUpdateInstallPhase installPhase = AppUpdateInstallPhase::idle;
    bool awaitingUser = false;
    std::optional<QString> error;

    bool hasUpdate() const { return availability != AppUpdateAvailability::none; }
    bool isUpdateRequired() const { return availability == AppUpdateAvailability::required; }
    bool isDismissed() const
    {
        return availability == AppUpdateAvailability::optional && dismissedBuild == offer.targetBuild;
    }
    bool isBusy() const
    {
        return installPhase == AppUpdateInstallPhase::preparing || installPhase == AppUpdateInstallPhase::downloading ||
               installPhase == AppUpdateInstallPhase::verifying ||
               installPhase == AppUpdateInstallPhase::openingInstaller;
    }

    friend bool operator==(const AppUpdateState&, const AppUpdateState&) = default;
};

// None while no check has answered yet. The update check publishes here, and so does the
// installer as it advances.
inline const ValueHolder<std::optional<AppUpdateState>> appUpdateStateLoader{"appUpdateState", std::nullopt};

} // namespace ostrel
