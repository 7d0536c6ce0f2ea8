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

inline const QString kOtaDesktopChannel = QStringLiteral("app.ostrel/ota_desktop");

// The host program's application delegate: configures the updater from the program's info
// file and answers the App's desktop-update channel.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // Builds the updater once both entries are known; the default reads the feed.
    using UpdaterFactory = std::function<std::unique_ptr<Updater>(AppDelegate& delegate, const BundleInfo& bundle)>;

    explicit AppDelegate(BundleInfo bundle, UpdaterFactory makeUpdater = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    // configureSparkle, then configureOtaChannel, then the application's own settings.
    void applicationDidFinishLaunching(MainWindow* window);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

    // Only when SUFeedURL and SUPublicEDKey are both texts that are not blank once trimmed:
    // keeps the trimmed feed address and builds the updater. Otherwise neither exists.
    void configureSparkle();
    // Opens the desktop-update channel; nothing without a window and its engine.
    void configureOtaChannel(MainWindow* window);

    // The feed address the updater reads.
    std::optional<QString> feedURLString() const { return m_sparkleFeedUrlString; }
    Updater* updaterController() const { return m_updaterController.get(); }

    // The channel's handler; it holds the delegate weakly.
    static MethodCallHandler otaChannelHandler(QPointer<AppDelegate> delegate);

private:
    BundleInfo m_bundle;
    UpdaterFactory m_makeUpdater;
    std::unique_ptr<Updater> m_updaterController;
    std::optional<QString> m_sparkleFeedUrlString;
};

} // namespace ostrel
