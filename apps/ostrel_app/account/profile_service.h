// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The profile edits of the makers' server: create, rename or change avatar and PIN, remove a
// PIN with the account password, and delete. Every request is authorised.

#include "account/account_inputs.h"
#include "account/account_profile.h"
#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

class ApiClient;

// The id and name of a profile the server answered; a name the checks refuse makes the edit
// fail with that check's error, although the server already applied it.
struct ProfileSummary {
    ProfileId id;
    ProfileName name;
};
ProfileSummary profileSummaryOf(const AccountProfile& profile);

// "/v1/me/profiles/<id>" with the id percent-encoded, then the suffix.
QString profilePath(const ProfileId& id, const QString& suffix = {});
// "name"; "avatar_key" and "pin" only when their trimmed text is not empty, sent trimmed.
QJsonObject profileEditBody(const ProfileName& name, const QString& avatarKey, const std::optional<ProfilePin>& pin);

class ProfileService {
public:
    explicit ProfileService(std::shared_ptr<ApiClient> client);

    const std::shared_ptr<ApiClient>& client() const { return m_client; }

    QCoro::Task<AccountProfile> createProfile(ProfileName name, QString avatarKey, std::optional<ProfilePin> pin);
    // An absent PIN keeps the profile's PIN on the server.
    QCoro::Task<AccountProfile> updateProfile(ProfileId id, ProfileName name, QString avatarKey,
                                              std::optional<ProfilePin> pin);
    QCoro::Task<AccountProfile> removeProfilePin(ProfileId id, QString accountPassword);
    QCoro::Task<void> deleteProfile(ProfileId id);

private:
    std::shared_ptr<ApiClient> m_client;
};

// The run's profile service, over the account service's client; none without one.
std::shared_ptr<ProfileService> buildProfileService(Ref& ref);
inline const ComputedHolder<std::shared_ptr<ProfileService>> profileServiceSource{"profileService",
                                                                                  buildProfileService};

} // namespace ostrel
