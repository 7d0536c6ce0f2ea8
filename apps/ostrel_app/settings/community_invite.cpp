// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/community_invite.h"

#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "http/http_client.h"
#include "settings/settings_log.h"
#include "settings/settings_state.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

namespace ostrel {

namespace {

// Opens the community invitation by the route that suits the device: a panel request on TV, the
// browser elsewhere. For the browser, a detached task fetches the published JSON,
// validateCommunityInvite reduces it to a checked address, and openAddress receives that or the
// fixed address. Failures while fetching end as an empty optional, so the fixed address is the
// common fallback.
QStringList segmentsOf(const QUrl& url)
{
    QStringList segments = url.path().split(QLatin1Char('/'));
    // Leading, trailing and doubled slashes leave empty pieces after the split; without them
    // "/invite/abc/" counts as two segments, "invite" and "abc".
    segments.removeAll(QString());
    return segments;
}

QCoro::Task<void> openCurrentInvite(QPointer<CommunityInviteState> self, std::shared_ptr<HttpClient> http)
{
    const CommunityInviteAddresses addresses;
    std::optional<QUrl> current;
    if (http) {
        QCoro::Task<std::optional<QUrl>> fetching = fetchDiscordInviteUrl(std::move(http), addresses);
        current = co_await std::move(fetching);
    }
    // The page may be destroyed while the request is pending, so the guarded pointer is tested
    // after the await, not before it.
    if (self)
        self->openAddress(current.value_or(addresses.fixed));
}

} // namespace

std::optional<QUrl> validateCommunityInvite(const QJsonValue& json, const CommunityInviteAddresses& hosts)
{
    if (!json.isObject() || !json.toObject().value(QStringLiteral("url")).isString())
        return std::nullopt;
    const QUrl url(json.toObject().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    // QUrl gives -1 when no port is written, so even an explicit 443 is refused.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    const QString host = url.host().toLower();
    const QStringList segments = segmentsOf(url);
    std::optional<QString> code;
    bool onShortHost = false;
    if (host == hosts.shortHost && segments.size() == 1) {
        code = segments.front();
        onShortHost = true;
    } else if ((host == hosts.mainHost || host == QStringLiteral("www.") + hosts.mainHost) && segments.size() == 2 &&
               segments.front() == QLatin1String("invite")) {
        code = segments.back();
    }
    // The pattern leaves only letters, digits and hyphens, so the code cannot add a slash, a query
    // or an escape to the rebuilt path.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9-]{2,32}$"));
    if (!code || !allowed.match(*code).hasMatch())
        return std::nullopt;
    QUrl rebuilt;
    rebuilt.setScheme(QStringLiteral("https"));
    rebuilt.setHost(onShortHost ? hosts.shortHost : hosts.mainHost);
    rebuilt.setPath(onShortHost ? QLatin1Char('/') + *code : QStringLiteral("/invite/") + *code);
    return rebuilt;
}

// Both parameters are taken by value, so the coroutine frame owns them while the request is
// pending.
QCoro::Task<std::optional<QUrl>> fetchDiscordInviteUrl(std::shared_ptr<HttpClient> http,
                                                       CommunityInviteAddresses addresses)
{
    try {
        HttpRequest request = HttpRequest::get(addresses.published);
        request.deadline = std::chrono::milliseconds(1500);
        request.throwOnHttpError = false;
        request.maxBodyBytes = 64 * 1024;
        const HttpResponse response = co_await http->send(std::move(request));
        if (response.status != 200)
            co_return std::nullopt;
        // A body that is not a JSON object gives an empty object here, which has no "url" and is
        // therefore refused by the validation.
        co_return validateCommunityInvite(QJsonDocument::fromJson(response.body).object(), addresses);
    } catch (...) {
        logLine(lcSettings(),
                QStringLiteral("discord: current invitation unavailable: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

void reportDiscordOpened(StateContainer& container)
{
    try {
        // An empty std::function tests false, so nothing is called until a sink is set; what a
        // sink throws stops here.
        if (const DiscordOpenedSink& sink = container.read(discordOpenedSink))
            sink();
    } catch (...) {
    }
}

void CommunityInviteState::showDiscordInviteDialog()
{
    if (!isAttached()) {
        openAddress(CommunityInviteAddresses{}.fixed);
        return;
    }
    StateContainer* c = &container();
    // Reported before the surface is chosen, so the TV panel and the browser both count, whether
    // or not the opening then succeeds.
    reportDiscordOpened(*c);
    if (currentAppSurface(*c) == AppSurface::tv) {
        notifier(communityPanelRequested).setState(true);
        return;
    }
    AppServices& services = c->services<AppServices>();
    runDetached(services.reporter, QStringLiteral("discord_open"),
                openCurrentInvite(QPointer<CommunityInviteState>(this), services.http));
}

bool CommunityInviteState::panelOpen() const { return isAttached() && read(communityPanelRequested); }

void CommunityInviteState::closePanel()
{
    if (isAttached())
        notifier(communityPanelRequested).setState(false);
}

void CommunityInviteState::openAddress(const QUrl& address)
{
    if (QDesktopServices::openUrl(address))
        return;
    logLine(lcSettings(), QStringLiteral("discord: could not open the invitation"));
    // The clipboard gets the fixed address whichever one was passed in. The copy needs no
    // container, so it comes before the attachment check that guards the toast.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(CommunityInviteAddresses{}.fixed.toString());
    if (!isAttached())
        return;
    AppToast toast;
    toast.id = QStringLiteral("settings:discord-copied");
    toast.titleBuilder = [](const OstrelL10n& l10n) {
        return l10n.text(QStringLiteral("Discord link copied"), QStringLiteral("Lien Discord copié"));
    };
    showAppToast(notifier(appToastsSource), std::move(toast));
}

} // namespace ostrel
