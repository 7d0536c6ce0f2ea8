// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "service_address.h"

#include "log.h"

#include <QHostAddress>
#include <QUrl>

namespace ostrel {

// Strict parsing comes first, then refusal at the first broken rule, then re-encoding of what
// passed. The environment reader screens out blank values silently, so its warning appears only
// for text this check turned down.
std::optional<QString> acceptedServiceAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString host = url.host();
    const bool loopback = host == u"localhost" || QHostAddress(host).isLoopback();
    if (url.scheme() != u"https" && !(url.scheme() == u"http" && loopback))
        return std::nullopt;
    QString address = url.toString(QUrl::FullyEncoded);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

std::optional<QString> serviceAddressFromEnvironment(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.trimmed().isEmpty())
        return std::nullopt;
    std::optional<QString> accepted = acceptedServiceAddress(value);
    if (!accepted)
        logWarning(lcCore(), QStringLiteral("%1 ignored: only https addresses, or http on this machine, are used")
                                 .arg(QLatin1String(variable)));
    return accepted;
}

} // namespace ostrel
