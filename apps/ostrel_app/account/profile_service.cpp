// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/profile_service.h"

#include "account/account_records.h"
#include "account/account_service.h"
#include "account/api_client.h"

#include <QUrl>

namespace ostrel {

namespace {

// Builds the paths and JSON bodies of the profile requests and hands them to the shared API
// client. Create and PIN removal go through postProfile and updates through patchProfile; both
// parse the answered JSON into an AccountProfile, while a deletion carries only its completion or
// failure. The two helpers take client, path and body by value, so a suspended request owns what
// it uses even when the service is gone.
QCoro::Task<AccountProfile> postProfile(std::shared_ptr<ApiClient> client, QString path, QJsonObject body)
{
    co_return parseProfileJson(co_await client->apiSendJson(std::move(path), true, std::move(body)));
}

QCoro::Task<AccountProfile> patchProfile(std::shared_ptr<ApiClient> client, QString path, QJsonObject body)
{
    co_return parseProfileJson(co_await client->apiSendJsonAuthorised(std::move(path), std::move(body)));
}

} // namespace

ProfileSummary profileSummaryOf(const AccountProfile& profile)
{
    return ProfileSummary{ProfileId(profile.id, QStringLiteral("profile id")), ProfileName(profile.name)};
}

// Only the id is encoded, so a slash inside it cannot open a new path segment, while the suffix
// keeps its own: an id "a/b" with "/remove-pin" would give "/v1/me/profiles/a%2Fb/remove-pin".
QString profilePath(const ProfileId& id, const QString& suffix)
{
    return QStringLiteral("/v1/me/profiles/") + QString::fromLatin1(QUrl::toPercentEncoding(id.value())) + suffix;
}

QJsonObject profileEditBody(const ProfileName& name, const QString& avatarKey, const std::optional<ProfilePin>& pin)
{
    QJsonObject body{{QStringLiteral("name"), name.value()}};
    if (const QString avatar = avatarKey.trimmed(); !avatar.isEmpty())
        body.insert(QStringLiteral("avatar_key"), avatar);
    if (pin) {
        // A blank PIN gives the same body as an absent one, so this body cannot take a PIN away;
        // removeProfilePin does that through its own path.
        if (const QString digits = pin->value().trimmed(); !digits.isEmpty())
            body.insert(QStringLiteral("pin"), digits);
    }
    return body;
}

ProfileService::ProfileService(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client))
{
}

QCoro::Task<AccountProfile> ProfileService::createProfile(ProfileName name, QString avatarKey,
                                                          std::optional<ProfilePin> pin)
{
    return postProfile(m_client, QStringLiteral("/v1/me/profiles"), profileEditBody(name, avatarKey, pin));
}

QCoro::Task<AccountProfile> ProfileService::updateProfile(ProfileId id, ProfileName name, QString avatarKey,
                                                          std::optional<ProfilePin> pin)
{
    return patchProfile(m_client, profilePath(id), profileEditBody(name, avatarKey, pin));
}

QCoro::Task<AccountProfile> ProfileService::removeProfilePin(ProfileId id, QString accountPassword)
{
    return postProfile(m_client, profilePath(id, QStringLiteral("/remove-pin")),
                       QJsonObject{{QStringLiteral("account_password"), accountPassword}});
}

QCoro::Task<void> ProfileService::deleteProfile(ProfileId id) { return m_client->apiSendNoContent(profilePath(id)); }

std::shared_ptr<ProfileService> buildProfileService(Ref& ref)
{
    // Watched rather than read once, so the profile service follows a change of the account
    // service and keeps sharing its client.
    const std::shared_ptr<AccountService> account = ref.watch(accountServiceSource);
    if (!account)
        return nullptr;
    return std::make_shared<ProfileService>(account->sharedClient());
}

} // namespace ostrel
