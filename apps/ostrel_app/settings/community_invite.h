// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class HttpClient;

// The community's invitation: the fixed address on the makers' site, the file the site
// publishes the current invitation in, and the two hosts an invitation may live on.
struct CommunityInviteAddresses {
    QUrl fixed = QUrl(QStringLiteral("https://ostrel.app/discord"));
    QUrl published = QUrl(QStringLiteral("https://ostrel.app/discord.json"));
    QString shortHost = QStringLiteral("discord.gg");
    QString mainHost = QStringLiteral("discord.com");
};

// The invitation under "url", rebuilt from its code alone, when it is an https address without
// user, password or port, on the short host with one path segment or on the main host (with or
// without "www.") under "invite/"; none for anything else.
std::optional<QUrl> validateCommunityInvite(const QJsonValue& json, const CommunityInviteAddresses& hosts = {});

#ifndef Q_MOC_RUN
// The published invitation, asked for at most 1.5 s; none when it cannot be had or is refused.
QCoro::Task<std::optional<QUrl>> fetchDiscordInviteUrl(std::shared_ptr<HttpClient> http,
                                                       CommunityInviteAddresses addresses);
#endif

// The community panel with its QR code, asked for on TV instead of a browser.
inline const ValueHolder<bool> communityPanelRequested{"communityPanelRequested", false};

// Where the community row's usage event goes: the app's audience measurement sets it at
// start-up and sends only while the user allows it; without it the event is dropped.
using DiscordOpenedSink = std::function<void()>;
inline const ValueHolder<DiscordOpenedSink> discordOpenedSink{"discordOpenedSink", DiscordOpenedSink{}};

// Tells the audience measurement that the community row was used; never fails the caller.
void reportDiscordOpened(StateContainer& container);

// The About page's community row: opens the current invitation (the fixed address when it
// cannot be had) in the browser; when that fails, copies the fixed address and says so.
class CommunityInviteState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fixedAddress READ fixedAddress CONSTANT)
    // The fixed address without its scheme, as the panel shows it.
    Q_PROPERTY(QString shownAddress READ shownAddress CONSTANT)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY panelOpenChanged)

public:
    using ViewModel::ViewModel;

    QString fixedAddress() const { return CommunityInviteAddresses{}.fixed.toString(); }
    QString shownAddress() const { return CommunityInviteAddresses{}.fixed.toString(QUrl::RemoveScheme).mid(2); }
    bool panelOpen() const;
    // On TV the panel with the QR code; elsewhere the browser.
    Q_INVOKABLE void showDiscordInviteDialog();
    Q_INVOKABLE void closePanel();
    // Opened, or copied with its notice when the browser could not take it.
    void openAddress(const QUrl& address);

signals:
    void panelOpenChanged();

protected:
    void bind() override { watch(communityPanelRequested, &CommunityInviteState::panelOpenChanged); }
};

} // namespace ostrel
