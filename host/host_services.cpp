// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "host_services.h"

#include "main_window.h"
#include "package_info/package_info.h"

#include <QGuiApplication>

namespace ostrel {

namespace {

// Keeps an optional updater and answers update requests that arrive over a method channel.
// Starting builds the updater from two bundle entries, then installs the channel's handler, then
// sets the quit rule. Requests reach the updater through a weak pointer to the services, so a call
// made after they are gone gets an error reply.
std::unique_ptr<Updater> makeFeedUpdater(HostServices& services, const BundleInfo& bundle)
{
    QPointer<HostServices> weak(&services);
    return std::make_unique<FeedUpdater>(
        [weak]() -> std::optional<QString> { return weak ? weak->feedAddress() : std::nullopt; },
        bundle.text(kPublicEdKeyKey).value_or(QString()), PackageInfo::current().buildNumber);
}

QCoro::Task<MethodResult> answerUpdateCall(QPointer<HostServices> services, MethodCall call)
{
    if (!services)
        co_return MethodResult::error(QStringLiteral("unavailable"), QStringLiteral("Desktop updater is unavailable."));
    // Tested before the updater, so an unknown method answers notImplemented even in a build
    // without one.
    if (call.method != u"checkForUpdates")
        co_return MethodResult::notImplemented();
    Updater* updater = services->updater();
    if (!updater)
        co_return MethodResult::error(QStringLiteral("sparkle_not_configured"),
                                      QStringLiteral("Sparkle is not configured for this build."));
    updater->checkForUpdates();
    co_return MethodResult::success();
}

} // namespace

HostServices::HostServices(BundleInfo bundle, UpdaterFactory makeUpdater, QObject* parent)
    : QObject(parent)
    , m_bundle(std::move(bundle))
    , m_makeUpdater(makeUpdater ? std::move(makeUpdater) : makeFeedUpdater)
{
}

HostServices::~HostServices() = default;

void HostServices::start(MainWindow* window)
{
    configureUpdater();
    openUpdateChannel(window);
    if (qGuiApp)
        qGuiApp->setQuitOnLastWindowClosed(quitsWithLastWindow());
}

void HostServices::configureUpdater()
{
    // A missing entry and an empty one both become an empty string, so one test below covers the
    // two cases.
    const QString feed = m_bundle.text(kFeedUrlKey).value_or(QString());
    const QString key = m_bundle.text(kPublicEdKeyKey).value_or(QString());
    if (feed.isEmpty() || key.isEmpty()) {
        // Both are cleared together, so a repeated call that finds an entry missing also drops
        // what an earlier call built.
        m_updater.reset();
        m_feedAddress.reset();
        return;
    }
    // Stored before the factory runs, since the factory receives these services and may ask for
    // feedAddress().
    m_feedAddress = feed;
    m_updater = m_makeUpdater(*this, m_bundle);
}

void HostServices::openUpdateChannel(MainWindow* window)
{
    if (!window)
        return;
    MethodChannel channel(kDesktopUpdateChannel);
    channel.setMethodCallHandler(updateChannelHandler(this));
}

MethodCallHandler HostServices::updateChannelHandler(QPointer<HostServices> services)
{
    return [services](MethodCall call) { return answerUpdateCall(services, std::move(call)); };
}

} // namespace ostrel
