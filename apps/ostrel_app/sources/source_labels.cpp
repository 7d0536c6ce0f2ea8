#include "sources/source_labels.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace ostrel {
namespace {

constexpr qsizetype kLongestBareLabel = 48;

std::optional<QString> configValue(const SourceRecord& record, const QString& key)
{
    const auto it = record.configValues.constFind(key);
    if (it == record.configValues.constEnd())
        return std::nullopt;
    return *it;
}

QString hostWithPort(const QUrl& url)
{
    QString label = url.host();
    if (url.port() >= 0)
        label += QLatin1Char(':') + QString::number(url.port());
    return label;
}

} // namespace

std::optional<QString> hostLabel(const std::optional<QString>& text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed);
    if (url.isValid() && !url.host().isEmpty())
        return hostWithPort(url);
    if (trimmed.size() <= kLongestBareLabel)
        return trimmed;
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
    if (!webScheme.match(address).hasMatch())
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString path = url.path().toLower();
    if (path != u"/get.php" && !path.endsWith(u"/get.php"))
        return std::nullopt;
    const QUrlQuery query(url);
    const QString username = query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded).trimmed();
    const QString password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded).trimmed();
    if (username.isEmpty() || password.isEmpty())
        return std::nullopt;
    return XtreamSuggestion{url.scheme() + QStringLiteral("://") + hostWithPort(url), username, password};
}

} // namespace ostrel
