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

// The About page's community row: opens the current invitation (the fixed address when it
// cannot be had) in the browser; when that fails, copies the fixed address and says so.
class CommunityInviteState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fixedAddress READ fixedAddress CONSTANT)

public:
    using ViewModel::ViewModel;

    QString fixedAddress() const { return CommunityInviteAddresses{}.fixed.toString(); }
    Q_INVOKABLE void open();
    // Opened, or copied with its notice when the browser could not take it.
    void openAddress(const QUrl& address);

protected:
    void bind() override { }
};

} // namespace ostrel
