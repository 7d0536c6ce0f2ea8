// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "bundle_info.h"
#include "method_channel/method_channel.h"
#include "updater.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class MainWindow;

inline const QString kDesktopUpdateChannel = QStringLiteral("app.ostrel/ota_desktop");

// The host program's own services around the App: configures the updater from the program's info
// file and answers the App's desktop-update channel.
class HostServices : public QObject {
    Q_OBJECT

public:
    // Builds the updater once both entries are known; the default reads the feed.
    using UpdaterFactory = std::function<std::unique_ptr<Updater>(HostServices& services, const BundleInfo& bundle)>;

    explicit HostServices(BundleInfo bundle, UpdaterFactory makeUpdater = {}, QObject* parent = nullptr);
    ~HostServices() override;

    // configureUpdater, then openUpdateChannel, then the application's own settings.
    void start(MainWindow* window);
    bool quitsWithLastWindow() const { return true; }

    // Only when SUFeedURL and SUPublicEDKey are both texts that are not blank once trimmed:
    // keeps the trimmed feed address and builds the updater. Otherwise neither exists.
    void configureUpdater();
    // Opens the desktop-update channel; nothing without a window and its engine.
    void openUpdateChannel(MainWindow* window);

    // The feed address the updater reads.
    std::optional<QString> feedAddress() const { return m_feedAddress; }
    Updater* updater() const { return m_updater.get(); }

    // The channel's handler; it holds the services weakly.
    static MethodCallHandler updateChannelHandler(QPointer<HostServices> services);

private:
    BundleInfo m_bundle;
    UpdaterFactory m_makeUpdater;
    std::unique_ptr<Updater> m_updater;
    std::optional<QString> m_feedAddress;
};

} // namespace ostrel
