// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "home/other_device_resume.h"

#include "account/account_device_id.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/count_text.h"
#include "home/home_feed.h"
#include "sources/source_state.h"
#include "sync/sync_status.h"

namespace ostrel {

// Picks the latest unfinished title that a different device wrote recently, names that device, and
// words the hint for its card. The computed holder at the end feeds the watched rows through these
// functions and subscribes to the minute clock and the sync status only once a row qualifies. The
// functions before it take rows, devices and time as arguments and keep no state between calls.
std::optional<WatchProgressRecord> otherDeviceCandidate(const QList<WatchProgressRecord>& rows,
                                                        const std::optional<QString>& thisDevice, Micros now)
{
    std::optional<WatchProgressRecord> latest;
    for (const WatchProgressRecord& row : rows) {
        const QString origin = row.originDevice.value_or(QString()).trimmed();
        // An unknown id for this device becomes empty text, which no remaining origin equals, so
        // every row with an origin then counts as written elsewhere.
        if (origin.isEmpty() || origin == thisDevice.value_or(QString()).trimmed() || row.completed)
            continue;
        // A row exactly six hours old still passes, and so does one stamped ahead of this clock,
        // whose age is negative.
        if (now - row.updatedAt > kOtherDeviceWindow)
            continue;
        // The strict comparison keeps the earlier row of the list when two have the same time.
        if (!latest || row.updatedAt > latest->updatedAt)
            latest = row;
    }
    return latest;
}

std::optional<QString> resumeDeviceLabel(const SyncDevice& device)
{
    static const QStringList known{QStringLiteral("android"), QStringLiteral("ios"), QStringLiteral("macos"),
                                   QStringLiteral("windows"), QStringLiteral("linux")};
    const QString platform = device.platform.value_or(QString()).trimmed().toLower();
    if (known.contains(platform))
        return platformDisplayName(enumFromWireText<AppSurface>(device.surface.value_or(QString()).trimmed()),
                                   platform);
    QString label = device.label.value_or(QString()).trimmed();
    if (label.isEmpty())
        label = device.platform.value_or(QString()).trimmed();
    // Seven characters cover the name and its space: "Ostrel Phone" becomes "Phone", while a bare
    // "Ostrel" has no space left after trimming and stays.
    if (label.startsWith(QStringLiteral("Ostrel ")))
        label = label.mid(7).trimmed();
    return label.isEmpty() ? std::nullopt : std::optional<QString>(label);
}

std::optional<OtherDeviceResume> otherDeviceResume(const QList<WatchProgressRecord>& rows,
                                                   const std::optional<QString>& thisDevice,
                                                   const std::vector<SyncDevice>& devices, Micros now)
{
    std::optional<WatchProgressRecord> candidate = otherDeviceCandidate(rows, thisDevice, now);
    if (!candidate)
        return std::nullopt;
    OtherDeviceResume resume{*candidate, std::nullopt};
    // A device the list does not hold leaves the label empty; the hint still stands, and
    // otherDeviceLine says "another device".
    for (const SyncDevice& device : devices)
        if (device.deviceId == candidate->originDevice)
            resume.deviceLabel = resumeDeviceLabel(device);
    return resume;
}

std::optional<QString> otherDeviceLine(const OstrelL10n& l10n, const ContinueWatchingEntry& entry,
                                       const std::optional<OtherDeviceResume>& resume, Micros now)
{
    if (!resume || resume->progress.key.contentId != entry.contentId)
        return std::nullopt;
    const QString device =
        resume->deviceLabel.value_or(l10n.text(QStringLiteral("another device"), QStringLiteral("un autre appareil")));
    // A row stamped ahead of this clock would give a negative time, so it is held at zero and
    // reads "just now".
    const Micros elapsed = std::max(now - resume->progress.updatedAt, Micros(0));
    if (elapsed < std::chrono::minutes(1))
        return l10n.text(QStringLiteral("On %1 · just now").arg(device),
                         QStringLiteral("Sur %1 · à l'instant").arg(device));
    const QString time = relativeTimeLabel(l10n, elapsed);
    // Both values go in with one arg call, so a "%2" inside a device's name is not taken for a
    // placeholder.
    return l10n.text(QStringLiteral("On %1 · %2 ago").arg(device, time),
                     QStringLiteral("Sur %1 · il y a %2").arg(device, time));
}

const ComputedHolder<std::optional<OtherDeviceResume>> otherDeviceResumeState{
    "otherDeviceResume", [](Ref& ref) -> std::optional<OtherDeviceResume> {
        const QList<WatchProgressRecord> rows =
            ref.watch(continueWatchingSource).dataValue().value_or(QList<WatchProgressRecord>{});
        const Micros now =
            ref.container().allServices().has<AppServices>() ? appServicesOf(ref).clock.now() : Clock::system().now();
        const std::optional<QString> thisDevice = cachedAccountDeviceId();
        // Leaving here keeps the holder off the minute clock while nothing qualifies; a change of
        // the rows still runs it again.
        if (!otherDeviceCandidate(rows, thisDevice, now))
            return std::nullopt;
        // Read again each minute while a title qualifies.
        ref.watch(minuteClock);
        const std::optional<SyncStatus> status = ref.watch(syncStatusSource);
        return otherDeviceResume(rows, thisDevice, status ? status->devices : std::vector<SyncDevice>{}, now);
    }};

} // namespace ostrel
