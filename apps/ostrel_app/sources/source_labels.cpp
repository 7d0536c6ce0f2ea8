// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_labels.h"

#include "core/redaction.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace ostrel {
namespace {

// Makes the texts by which sources are shown, and reads panel credentials out of a playlist
// address. An address with credentials is taken apart and put together again, with shownPath() and
// shownQuery() masking their own parts; an address without them comes back unchanged. Labels come
// from one config value chosen by the kind of the source, which hostLabel() reduces to a host or a
// shortened text. Nothing here keeps state, and text that cannot be used gives an empty optional
// or a mask instead of an exception.
constexpr qsizetype kLongestBareLabel = 48;

std::optional<QString> configValue(const SourceRecord& record, const QString& key)
{
    const auto it = record.configValues.constFind(key);
    if (it == record.configValues.constEnd())
        return std::nullopt;
    return *it;
}

// port() is -1 when the address names none, so a default port that was typed, such as ":80", stays
// in the label.
QString hostWithPort(const QUrl& url)
{
    QString label = url.host();
    if (url.port() >= 0)
        label += QLatin1Char(':') + QString::number(url.port());
    return label;
}

// The path with every segment that the log redaction masks shown as a password.
QString shownPath(const QUrl& url)
{
    const QString shown = url.path(QUrl::PrettyDecoded);
    const QStringList redacted = redactPathSegments(url.path(QUrl::FullyEncoded)).split(QLatin1Char('/'));
    QStringList segments = shown.split(QLatin1Char('/'));
    // Segments are matched by position, which works only while both lists have the same length.
    // Otherwise the whole path becomes one mask; an empty path stays empty.
    if (segments.size() != redacted.size())
        return shown.isEmpty() ? shown : QLatin1Char('/') + kShownPassword;
    const QStringList encoded = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // The redacted text is compared with the encoded path it was made from, not with the
        // decoded one: a segment with an escape such as "%20" would otherwise look redacted and be
        // masked for nothing.
        if (redacted[i] != encoded.value(i))
            segments[i] = kShownPassword;
    }
    return segments.join(QLatin1Char('/'));
}

// Names outside the short list have their value masked, so an unfamiliar parameter is hidden by
// default: "type=a&token=b" keeps "type=a" and masks the "b".
QString shownQuery(const QUrl& url)
{
    QStringList pairs;
    for (const QString& pair : url.query(QUrl::PrettyDecoded).split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? pair : pair.left(equals);
        const QString lower = name.toLower();
        if (equals < 0 || lower == u"action" || lower == u"type" || lower == u"output" || lower == u"username")
            pairs.append(pair);
        else
            pairs.append(name + QLatin1Char('=') + kShownPassword);
    }
    return pairs.join(QLatin1Char('&'));
}

} // namespace

QString shownSourceAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (!addressCarriesCredentials(trimmed))
        return address;
    const QUrl url(trimmed, QUrl::TolerantMode);
    // What cannot be parsed cannot be masked in part, so all of it is.
    if (!url.isValid())
        return kShownPassword;
    // Leaves the scheme, host and port; the other parts are added back below in the order of a
    // URL: user, path, query, fragment.
    QString shown = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                        .toString(QUrl::PrettyDecoded);
    if (!url.userName().isEmpty() || !url.password().isEmpty()) {
        QString user = url.userName(QUrl::PrettyDecoded);
        if (!url.password().isEmpty())
            user += QLatin1Char(':') + kShownPassword;
        // The user part belongs right after the "//", or at the very start when there is none.
        const qsizetype authority = shown.indexOf(QStringLiteral("//"));
        shown.insert(authority < 0 ? 0 : authority + 2, user + QLatin1Char('@'));
    }
    shown += shownPath(url);
    if (url.hasQuery())
        shown += QLatin1Char('?') + shownQuery(url);
    if (url.hasFragment())
        shown += QLatin1Char('#') + kShownPassword;
    return shown;
}

std::optional<QString> hostLabel(const std::optional<QString>& text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A host typed without a scheme parses as a path with no host, and so falls through to the
    // plain text below.
    const QUrl url(trimmed);
    if (url.isValid() && !url.host().isEmpty())
        return hostWithPort(url);
    if (trimmed.size() <= kLongestBareLabel)
        return trimmed;
    // 47 characters and the ellipsis make 48: a text of 48 is returned whole, one of 49 loses its
    // last two.
    return trimmed.left(kLongestBareLabel - 1) + QStringLiteral("…");
}

std::optional<QString> sourceLabel(const SourceRecord& record, bool hideUser)
{
    if (record.type.isXtream()) {
        const std::optional<QString> host = hostLabel(configValue(record, QStringLiteral("baseUrl")));
        const QString user = configValue(record, QStringLiteral("username")).value_or(QString()).trimmed();
        if (!host)
            return user.isEmpty() ? std::nullopt : std::optional<QString>(user);
        if (!user.isEmpty() && !hideUser)
            return user + QStringLiteral(" · ") + *host;
        return host;
    }
    if (record.type.isM3u())
        return hostLabel(configValue(record, QStringLiteral("m3uUrl")));
    // The key decides, not its value: a blank "baseUrl" gives no label and does not fall back to
    // "m3uUrl".
    if (record.configValues.contains(QStringLiteral("baseUrl")))
        return hostLabel(configValue(record, QStringLiteral("baseUrl")));
    return hostLabel(configValue(record, QStringLiteral("m3uUrl")));
}

std::optional<XtreamSuggestion> xtreamSuggestionFromPlaylistUrl(const QString& text)
{
    static const QRegularExpression webScheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    QString address = text.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    // Without this, "host:8080/get.php" would be parsed with "host" as its scheme.
    if (!webScheme.match(address).hasMatch())
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString path = url.path().toLower();
    if (path != u"/get.php" && !path.endsWith(u"/get.php"))
        return std::nullopt;
    const QUrlQuery query(url);
    // Percent escapes are decoded ("%40" becomes "@"), but QUrlQuery leaves a plus sign as it is.
    // Both values must be there after trimming, or there is no suggestion.
    const QString username = query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded).trimmed();
    const QString password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded).trimmed();
    if (username.isEmpty() || password.isEmpty())
        return std::nullopt;
    return XtreamSuggestion{url.scheme() + QStringLiteral("://") + hostWithPort(url), username, password};
}

} // namespace ostrel
