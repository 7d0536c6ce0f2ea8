// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The account and profile edits the screens run, one holder each: every action keeps the
// service of the moment and performs one request from a checked input. Failures of the request
// reach the caller unchanged.

#include "account/account_inputs.h"
#include "account/account_service.h"
#include "account/profile_service.h"
#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

struct DeleteAccountRequest {
    QString password; // as typed
};
struct RemovePinRequest {
    ProfileId profile;
    QString accountPassword; // as typed
};
struct PasswordResetRequest {
    EmailAddress email;
    ResetCode code;
    NewPassword password;
};
struct EmailCodeConfirmation {
    EmailAddress email;
    ResetCode code;
};
struct PasswordChangeRequest {
    QString currentPassword; // as typed
    NewPassword password;
};

// One request bound to the service it was made with.
template <typename Service, typename Input, typename Result> class AccountAction {
public:
    using Run = QCoro::Task<Result> (*)(std::shared_ptr<Service>, Input);
    AccountAction(std::shared_ptr<Service> service, Run run)
        : m_service(std::move(service))
        , m_run(run)
    {
    }
    QCoro::Task<Result> call(Input input) const { return m_run(m_service, std::move(input)); }

private:
    std::shared_ptr<Service> m_service;
    Run m_run;
};

// Inputs of the actions that take none.
struct NoInput { };

using DeleteAccountUseCase = AccountAction<AccountService, DeleteAccountRequest, void>;
using DeleteProfileUseCase = AccountAction<ProfileService, ProfileId, void>;
using RemoveProfilePinUseCase = AccountAction<ProfileService, RemovePinRequest, ProfileSummary>;
using RequestPasswordResetUseCase = AccountAction<AccountService, EmailAddress, void>;
using ResetPasswordUseCase = AccountAction<AccountService, PasswordResetRequest, void>;
using SendEmailVerificationUseCase = AccountAction<AccountService, NoInput, void>;
using ConfirmEmailVerificationUseCase = AccountAction<AccountService, EmailCodeConfirmation, void>;
using ChangePasswordUseCase = AccountAction<AccountService, PasswordChangeRequest, void>;

struct CreateProfileInput {
    ProfileName name;
    QString avatarKey;
    std::optional<ProfilePin> pin;
};
struct UpdateProfileInput {
    ProfileId id;
    ProfileName name;
    QString avatarKey;
    std::optional<ProfilePin> pin; // none keeps the profile's PIN
};
using CreateProfileAction = AccountAction<ProfileService, CreateProfileInput, AccountProfile>;
using UpdateProfileAction = AccountAction<ProfileService, UpdateProfileInput, AccountProfile>;

// None while the run has no service.
extern const ComputedHolder<std::shared_ptr<const DeleteAccountUseCase>> deleteAccountUseCase;
extern const ComputedHolder<std::shared_ptr<const DeleteProfileUseCase>> deleteProfileUseCase;
extern const ComputedHolder<std::shared_ptr<const RemoveProfilePinUseCase>> removeProfilePinUseCase;
extern const ComputedHolder<std::shared_ptr<const RequestPasswordResetUseCase>> requestPasswordResetUseCase;
extern const ComputedHolder<std::shared_ptr<const ResetPasswordUseCase>> resetPasswordUseCase;
extern const ComputedHolder<std::shared_ptr<const SendEmailVerificationUseCase>> sendEmailVerificationUseCase;
extern const ComputedHolder<std::shared_ptr<const ConfirmEmailVerificationUseCase>> confirmEmailVerificationUseCase;
extern const ComputedHolder<std::shared_ptr<const ChangePasswordUseCase>> changePasswordUseCase;
extern const ComputedHolder<std::shared_ptr<const CreateProfileAction>> createProfileAction;
extern const ComputedHolder<std::shared_ptr<const UpdateProfileAction>> updateProfileAction;

} // namespace ostrel
