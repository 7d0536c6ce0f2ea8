// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_actions.h"

namespace ostrel {

namespace {

// Turns each account or profile edit into a coroutine that makes one service call, and publishes
// it through a holder that pairs the coroutine with a watched service. The holder's lambda gets
// the service from ref.watch, and bindAction stores it with the coroutine's address in an
// AccountAction, or gives null when there is no service. Running call() passes the shared pointer
// and the moved input by value, so the coroutine frame owns both until the request ends, even if
// the action itself has gone by then. Nothing is caught here, so an exception from the service
// surfaces at the caller's co_await.
QCoro::Task<void> deleteAccount(std::shared_ptr<AccountService> service, DeleteAccountRequest request)
{
    co_await service->deleteAccount(request.password);
}

QCoro::Task<void> deleteProfile(std::shared_ptr<ProfileService> service, ProfileId id)
{
    co_await service->deleteProfile(id);
}

QCoro::Task<ProfileSummary> removeProfilePin(std::shared_ptr<ProfileService> service, RemovePinRequest request)
{
    // The service answers with an AccountProfile, which is narrowed here because
    // RemoveProfilePinUseCase promises a ProfileSummary.
    const AccountProfile answered = co_await service->removeProfilePin(request.profile, request.accountPassword);
    co_return profileSummaryOf(answered);
}

QCoro::Task<void> requestPasswordReset(std::shared_ptr<AccountService> service, EmailAddress email)
{
    co_await service->requestPasswordReset(email);
}

QCoro::Task<void> resetPassword(std::shared_ptr<AccountService> service, PasswordResetRequest request)
{
    // All three values are checked types, so a malformed one throws while the request is being
    // built and this call is never reached.
    co_await service->resetPassword(request.email, request.code, request.password);
}

// The unused NoInput keeps the signature in the one-input shape that AccountAction::Run demands.
QCoro::Task<void> sendEmailVerification(std::shared_ptr<AccountService> service, NoInput)
{
    co_await service->sendEmailVerification();
}

QCoro::Task<void> confirmEmailVerification(std::shared_ptr<AccountService> service, EmailCodeConfirmation request)
{
    co_await service->confirmEmailVerification(request.email, request.code);
}

QCoro::Task<void> changePassword(std::shared_ptr<AccountService> service, PasswordChangeRequest request)
{
    // Only the new password has passed a length check; the current one is a plain QString handed
    // on as typed.
    co_await service->changePassword(request.currentPassword, request.password);
}

QCoro::Task<AccountProfile> createProfile(std::shared_ptr<ProfileService> service, CreateProfileInput input)
{
    co_return co_await service->createProfile(input.name, input.avatarKey, input.pin);
}

QCoro::Task<AccountProfile> updateProfile(std::shared_ptr<ProfileService> service, UpdateProfileInput input)
{
    // An absent pin keeps the one the profile has, so taking a PIN away goes through
    // removeProfilePin instead.
    co_return co_await service->updateProfile(input.id, input.name, input.avatarKey, input.pin);
}

// Action is named by the caller and Service is deduced. Because run has the type Action::Run, a
// coroutine whose service, input or result differs from the alias does not compile.
template <typename Action, typename Service>
std::shared_ptr<const Action> bindAction(const std::shared_ptr<Service>& service, typename Action::Run run)
{
    // Null is the sign for "no service" that callers must test. Without this check an action would
    // be made whose coroutine dereferences a null service.
    if (!service)
        return nullptr;
    return std::make_shared<const Action>(service, run);
}

} // namespace

const ComputedHolder<std::shared_ptr<const DeleteAccountUseCase>> deleteAccountUseCase{
    "deleteAccountUseCase",
    [](Ref& ref) { return bindAction<DeleteAccountUseCase>(ref.watch(accountServiceSource), &deleteAccount); }};
const ComputedHolder<std::shared_ptr<const DeleteProfileUseCase>> deleteProfileUseCase{
    "deleteProfileUseCase",
    [](Ref& ref) { return bindAction<DeleteProfileUseCase>(ref.watch(profileServiceSource), &deleteProfile); }};
const ComputedHolder<std::shared_ptr<const RemoveProfilePinUseCase>> removeProfilePinUseCase{
    "removeProfilePinUseCase",
    [](Ref& ref) { return bindAction<RemoveProfilePinUseCase>(ref.watch(profileServiceSource), &removeProfilePin); }};
const ComputedHolder<std::shared_ptr<const RequestPasswordResetUseCase>> requestPasswordResetUseCase{
    "requestPasswordResetUseCase", [](Ref& ref) {
        return bindAction<RequestPasswordResetUseCase>(ref.watch(accountServiceSource), &requestPasswordReset);
    }};
const ComputedHolder<std::shared_ptr<const ResetPasswordUseCase>> resetPasswordUseCase{
    "resetPasswordUseCase",
    [](Ref& ref) { return bindAction<ResetPasswordUseCase>(ref.watch(accountServiceSource), &resetPassword); }};
const ComputedHolder<std::shared_ptr<const SendEmailVerificationUseCase>> sendEmailVerificationUseCase{
    "sendEmailVerificationUseCase", [](Ref& ref) {
        return bindAction<SendEmailVerificationUseCase>(ref.watch(accountServiceSource), &sendEmailVerification);
    }};
const ComputedHolder<std::shared_ptr<const ConfirmEmailVerificationUseCase>> confirmEmailVerificationUseCase{
    "confirmEmailVerificationUseCase", [](Ref& ref) {
        return bindAction<ConfirmEmailVerificationUseCase>(ref.watch(accountServiceSource), &confirmEmailVerification);
    }};
const ComputedHolder<std::shared_ptr<const ChangePasswordUseCase>> changePasswordUseCase{
    "changePasswordUseCase",
    [](Ref& ref) { return bindAction<ChangePasswordUseCase>(ref.watch(accountServiceSource), &changePassword); }};
const ComputedHolder<std::shared_ptr<const CreateProfileAction>> createProfileAction{
    "createProfileAction",
    [](Ref& ref) { return bindAction<CreateProfileAction>(ref.watch(profileServiceSource), &createProfile); }};
const ComputedHolder<std::shared_ptr<const UpdateProfileAction>> updateProfileAction{
    "updateProfileAction",
    [](Ref& ref) { return bindAction<UpdateProfileAction>(ref.watch(profileServiceSource), &updateProfile); }};

} // namespace ostrel
