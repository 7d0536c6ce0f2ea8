/*
 * Starts the desktop updater when the bundle supplies both a feed address and a public key, and
 * lets a method channel trigger update checks. Launch configures the updater first and the channel
 * second. The channel handler looks the updater up on each call, so it answers according to the
 * state at that moment.
 */
#include "app_delegate.h"

#include "main_window.h"
#include "package_info/package_info.h"

#include <QGuiApplication>

namespace ostrel {

namespace {

std::unique_ptr<Updater> makeFeedUpdater(AppDelegate& delegate, const BundleInfo& bundle)
{
    // The callback may outlive the delegate, so it holds it weakly and gives no address once the
    // delegate is gone.
    QPointer<AppDelegate> weak(&delegate);
    return std::make_unique<FeedUpdater>(
        [weak]() -> std::optional<QString> { return weak ? weak->feedURLString() : std::nullopt; },
        bundle.text(kPublicEdKeyKey).value_or(QString()), PackageInfo::current().buildNumber);
}

} // namespace

AppDelegate::AppDelegate(BundleInfo bundle, UpdaterFactory makeUpdater, QObject* parent)
    : QObject(parent), m_bundle(std::move(bundle)), m_makeUpdater(makeUpdater ? std::move(makeUpdater) : makeFeedUpdater)
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching(MainWindow* window)
{
    configureSparkle();
    configureOtaChannel(window);
    if (qGuiApp)
        qGuiApp->setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

void AppDelegate::configureSparkle()
{
    const QString feed = m_bundle.text(kFeedUrlKey).value_or(QString());
    const QString key = m_bundle.text(kPublicEdKeyKey).value_or(QString());
    // A missing entry, one that is not a string and a blank one all arrive here as empty text.
    // Either being empty drops any earlier updater and address.
    if (feed.isEmpty() || key.isEmpty()) {
        m_updaterController.reset();
        m_sparkleFeedUrlString.reset();
        return;
    }
    // Set before the factory runs, because the factory gets this delegate and may already ask it
    // for the address.
    m_sparkleFeedUrlString = feed;
    m_updaterController = m_makeUpdater(*this, m_bundle);
}

void AppDelegate::configureOtaChannel(MainWindow* window)
{
    if (!window)
        return;
    MethodChannel channel(kOtaDesktopChannel);
    channel.setMethodCallHandler(otaChannelHandler(this));
}

MethodCallHandler AppDelegate::otaChannelHandler(QPointer<AppDelegate> delegate)
{
    return [delegate](MethodCall call) -> QCoro::Task<MethodResult> {
        // Checked before the method name, so even an unknown method gets "unavailable" once the
        // delegate is gone.
        if (!delegate)
            co_return MethodResult::error(QStringLiteral("unavailable"), QStringLiteral("Desktop updater is unavailable."));
        if (call.method != u"checkForUpdates")
            co_return MethodResult::notImplemented();
        Updater* updater = delegate->updaterController();
        if (!updater)
            co_return MethodResult::error(QStringLiteral("sparkle_not_configured"),
                                          QStringLiteral("Sparkle is not configured for this build."));
        updater->checkForUpdates();
        // Success says only that the call returned; the result of the check is not passed on.
        co_return MethodResult::success();
    };
}

} // namespace ostrel
