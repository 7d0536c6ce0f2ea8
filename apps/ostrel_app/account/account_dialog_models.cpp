// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_dialog_models.h"

#include "account/account_actions.h"
#include "account/account_inputs.h"
#include "account/account_screen_support.h"
#include "account/ostrel_api_exception.h"
#include "account/profile_screens_environment.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/ostrel_l10n.h"

namespace ostrel {

namespace {

// Runs the requests behind the account dialogs and turns their outcome into properties and
// signals. The method that starts a request checks the busy flag and isAttached(), sets the flag,
// and hands a static coroutine to runForScreen. That coroutine holds its model through a QPointer
// and reads the container, its lifeline and the environment before the first co_await, because the
// model may be destroyed while the request runs. After the wait it tests the pointers before
// touching what they guard. Failures become text or a notice for the user, except in the profile
// deletion, which rethrows them.
template <typename Holder> auto requireAction(StateContainer& container, const Holder& holder)
{
    auto action = container.read(holder);
    // Callers do this inside their try block, so a missing service takes the same path as a failed
    // request.
    if (!action)
        throw ProgramError(QStringLiteral("no account service"));
    return action;
}

// codeFlow picks the environment's wording: true for the confirmation mail and the password
// change, false for the PIN removal. With no environment the generic errorText is used.
QString failureText(const std::shared_ptr<ProfileScreensEnvironment>& environment, const OstrelL10n& l10n,
                    std::exception_ptr failure, bool codeFlow)
{
    if (!environment)
        return errorText(failure);
    return codeFlow ? environment->codeErrorText(l10n, failure) : environment->accountErrorText(l10n, failure);
}

} // namespace

// --- EmailConfirmSheetState ---------------------------------------------------------------

EmailConfirmSheetState::EmailConfirmSheetState(QObject* parent)
    : ViewModel(parent)
{
}

// m_busy is left alone, so a request still running keeps blocking a second one until ended()
// clears it.
void EmailConfirmSheetState::reset()
{
    m_sent = false;
    m_errorText.clear();
    emit changed();
}

void EmailConfirmSheetState::resend()
{
    // m_sent is set only by a success, so after a failed request the user can try again without
    // reopening the sheet.
    if (m_busy || m_sent || !isAttached())
        return;
    m_busy = true;
    m_errorText.clear();
    emit changed();
    runForScreen(container(), QStringLiteral("email_verification_send"), run(QPointer<EmailConfirmSheetState>(this)));
}

QCoro::Task<void> EmailConfirmSheetState::run(QPointer<EmailConfirmSheetState> self)
{
    StateContainer& container = self->container();
    // container is a plain reference, so its lifeline is watched beside self; either may be gone
    // when the wait is over.
    const QPointer<QObject> lifeline = container.lifeline();
    const std::shared_ptr<ProfileScreensEnvironment> environment = container.read(profileScreensEnvironmentSource);
    std::exception_ptr failure;
    try {
        // The action's shared pointer is a temporary of this full expression, so it lives until
        // the co_await has finished. The empty braces build the NoInput.
        co_await requireAction(container, sendEmailVerificationUseCase)->call({});
    } catch (...) {
        // Kept for later, so that one liveness check below serves both success and failure.
        failure = std::current_exception();
    }
    if (!self || !lifeline)
        co_return;
    self->ended(failure ? failureText(environment, screenL10n(self), failure, true) : QString());
}

// An empty text stands for success and sets m_sent, so a failure has to bring a text that is not
// empty.
void EmailConfirmSheetState::ended(const QString& errorText)
{
    m_busy = false;
    m_errorText = errorText;
    if (errorText.isEmpty())
        m_sent = true;
    emit changed();
}

// --- ChangePasswordDialogState ------------------------------------------------------------

ChangePasswordDialogState::ChangePasswordDialogState(QObject* parent)
    : ViewModel(parent)
{
}

// A successful change leaves m_busy on, so a dialog object used again can submit only after this
// clears it.
void ChangePasswordDialogState::reset()
{
    m_busy = false;
    m_errorText.clear();
    m_currentPasswordError.clear();
    emit changed();
}

// Replaces both texts at once, so a message from an earlier attempt does not linger, and clears
// m_busy to allow another try.
void ChangePasswordDialogState::fail(const QString& errorText, const QString& currentPasswordError)
{
    m_busy = false;
    m_errorText = errorText;
    m_currentPasswordError = currentPasswordError;
    emit changed();
}

void ChangePasswordDialogState::submit(const QString& current, const QString& password, const QString& confirmation)
{
    if (m_busy || !isAttached())
        return;
    const OstrelL10n& l10n = screenL10n(this);
    // The checks stop at the first that fails: with a current password given, "short" as the new
    // one and "other" as the confirmation, the user sees the length message, not the mismatch.
    if (current.isEmpty() || password.isEmpty()) {
        fail(l10n.text(QStringLiteral("Email and password are required."),
                       QStringLiteral("Email et mot de passe sont requis.")),
             {});
        return;
    }
    // This is the same rule NewPassword enforces, so building one from this text again in run()
    // does not throw.
    if (!tryNewPassword(password)) {
        fail(l10n.text(QStringLiteral("Password must be at least 8 characters."),
                       QStringLiteral("Le mot de passe doit contenir au moins 8 caractères.")),
             {});
        return;
    }
    // Compared exactly, with no trimming, so a trailing space in one field is a mismatch.
    if (password != confirmation) {
        fail(l10n.text(QStringLiteral("The two passwords do not match."),
                       QStringLiteral("Les deux mots de passe ne correspondent pas.")),
             {});
        return;
    }
    m_busy = true;
    m_errorText.clear();
    m_currentPasswordError.clear();
    emit changed();
    runForScreen(container(), QStringLiteral("password change"),
                 run(QPointer<ChangePasswordDialogState>(this), current, password));
}

QCoro::Task<void> ChangePasswordDialogState::run(QPointer<ChangePasswordDialogState> self, QString current,
                                                 QString password)
{
    StateContainer& container = self->container();
    const QPointer<QObject> lifeline = container.lifeline();
    const std::shared_ptr<ProfileScreensEnvironment> environment = container.read(profileScreensEnvironmentSource);
    std::exception_ptr failure;
    try {
        co_await requireAction(container, changePasswordUseCase)->call({current, NewPassword(password)});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !lifeline)
        co_return;
    if (!failure) {
        emit self->succeeded();
        co_return;
    }
    const QString message = failureText(environment, screenL10n(self), failure, true);
    bool wrongCurrent = false;
    // Rethrowing is the way to learn the type behind an exception_ptr. The catch-all keeps other
    // types from leaving the coroutine, and wrongCurrent then stays false.
    try {
        std::rethrow_exception(failure);
    } catch (const OstrelApiException& e) {
        wrongCurrent = e.code() == QStringLiteral("UNAUTHENTICATED");
    } catch (...) {
    }
    // One message, two places: an "UNAUTHENTICATED" answer goes under the current password field,
    // and another failure goes to the general error text.
    if (wrongCurrent)
        self->fail({}, message);
    else
        self->fail(message, {});
}

// --- RemovePinDialogState -----------------------------------------------------------------

RemovePinDialogState::RemovePinDialogState(QObject* parent)
    : ViewModel(parent)
{
}

// An unchanged id emits nothing, so bindings on the shared changed() signal are not run again for
// it.
void RemovePinDialogState::setProfileId(const QString& id)
{
    if (m_profileId == id)
        return;
    m_profileId = id;
    emit changed();
}

// The profile id stays, since it is set from outside and not by the dialog's own steps.
void RemovePinDialogState::reset()
{
    m_busy = false;
    m_errorText.clear();
    emit changed();
}

void RemovePinDialogState::fail(const QString& errorText)
{
    m_busy = false;
    m_errorText = errorText;
    emit changed();
}

void RemovePinDialogState::submit(const QString& password)
{
    if (m_busy || !isAttached())
        return;
    // Trimming serves only this test: a password of three spaces is refused, while " abc " is
    // passed on with its spaces.
    if (password.trimmed().isEmpty()) {
        fail(screenL10n(this).text(QStringLiteral("The account password is required."),
                                   QStringLiteral("Le mot de passe du compte est requis.")));
        return;
    }
    m_busy = true;
    m_errorText.clear();
    emit changed();
    // The id is copied into the coroutine, so a later setProfileId does not change which profile
    // this request is for.
    runForScreen(container(), QStringLiteral("profile pin removal"),
                 run(QPointer<RemovePinDialogState>(this), m_profileId, password));
}

QCoro::Task<void> RemovePinDialogState::run(QPointer<RemovePinDialogState> self, QString profileId, QString password)
{
    StateContainer& container = self->container();
    const QPointer<QObject> lifeline = container.lifeline();
    const std::shared_ptr<ProfileScreensEnvironment> environment = container.read(profileScreensEnvironmentSource);
    std::exception_ptr failure;
    try {
        // ProfileId trims the text and throws when nothing is left. Inside the try, a blank id
        // becomes an error in the dialog and no request is made.
        const ProfileId id(profileId, QStringLiteral("profile id"));
        co_await requireAction(container, removeProfilePinUseCase)->call({id, password});
        // Only the container is tested here, not self: the PIN is already removed, so the lists
        // are read again even if the dialog has closed.
        if (lifeline && environment) {
            co_await environment->reloadAccountBootstrap();
            // The current profile's lock mark goes at once.
            if (lifeline && environment->currentProfileId() == id.value())
                co_await environment->refreshProfileBootstrap();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !lifeline)
        co_return;
    if (failure) {
        self->fail(failureText(environment, screenL10n(self), failure, false));
        co_return;
    }
    emit self->succeeded();
}

// --- AccountRemovalFlow -------------------------------------------------------------------

AccountRemovalFlow::AccountRemovalFlow(QObject* parent)
    : ViewModel(parent)
{
}

void AccountRemovalFlow::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void AccountRemovalFlow::deleteAccount(const QString& password)
{
    if (m_busy || password.isEmpty() || !isAttached())
        return;
    setBusy(true);
    runForScreen(container(), QStringLiteral("account deletion"),
                 runAccount(QPointer<AccountRemovalFlow>(this), password));
}

QCoro::Task<void> AccountRemovalFlow::runAccount(QPointer<AccountRemovalFlow> self, QString password)
{
    StateContainer& container = self->container();
    const QPointer<QObject> lifeline = container.lifeline();
    const std::shared_ptr<ProfileScreensEnvironment> environment = container.read(profileScreensEnvironmentSource);
    bool deleted = false;
    try {
        // deleted turns true only once the wait ends without an exception, so a missing service
        // counts as a failure too.
        co_await requireAction(container, deleteAccountUseCase)->call({password});
        deleted = true;
    } catch (...) {
        // Whatever went wrong, the user is told the same: the session stays as it was.
    }
    if (!self || !lifeline)
        co_return;
    const OstrelL10n& l10n = screenL10n(self);
    if (!deleted) {
        self->setBusy(false);
        emit self->notice(l10n.text(QStringLiteral("Could not delete the account. Check your password and try again."),
                                    QStringLiteral("Suppression impossible. Vérifie ton mot de passe et réessaie.")));
        emit self->finished();
        co_return;
    }
    // The text is taken before signOut(), because afterwards only self is checked and l10n must
    // not be used any more.
    const QString done = l10n.text(QStringLiteral("Account deleted."), QStringLiteral("Compte supprimé."));
    if (environment)
        co_await environment->signOut();
    // signOut() is another wait, during which the screen that owns this model may have gone.
    if (!self)
        co_return;
    self->setBusy(false);
    emit self->notice(done);
    emit self->finished();
}

void AccountRemovalFlow::deleteProfile(const QString& profileId)
{
    // There is no test for an empty id here; ProfileId throws for it in runProfile, before a
    // request is made.
    if (m_busy || !isAttached())
        return;
    setBusy(true);
    runForScreen(container(), QStringLiteral("profile deletion"),
                 runProfile(QPointer<AccountRemovalFlow>(this), profileId));
}

QCoro::Task<void> AccountRemovalFlow::runProfile(QPointer<AccountRemovalFlow> self, QString profileId)
{
    StateContainer& container = self->container();
    const QPointer<QObject> lifeline = container.lifeline();
    const std::shared_ptr<ProfileScreensEnvironment> environment = container.read(profileScreensEnvironmentSource);
    try {
        const ProfileId id(profileId, QStringLiteral("profile id"));
        co_await requireAction(container, deleteProfileUseCase)->call(id);
        // The clean-up depends on the container and not on self, so it goes on when the screen was
        // left during the request.
        if (lifeline && environment) {
            // Comparing with an optional means that an unset remembered id never matches.
            // id.value() is the trimmed form, so it is used instead of profileId.
            if (container.read(accountProfilesView).gate.rememberedProfileId == std::optional<QString>(id.value()))
                environment->rememberProfileChoice(std::nullopt, RememberedProtectedProfileMode::promptPin,
                                                   std::nullopt);
            if (environment->currentProfileId() == id.value())
                environment->clearProfileSelection();
            // Comes after the remembered choice and the selection are dropped, so the reload does
            // not start with the deleted profile still chosen.
            co_await environment->reloadAccountBootstrap();
        }
    } catch (...) {
        // Nothing is shown for it: the failure goes to the handler of what screens leave.
        if (self)
            self->setBusy(false);
        // The rethrow skips the rest, so finished() is not emitted on this path and busy had to be
        // cleared above.
        throw;
    }
    if (!self)
        co_return;
    self->setBusy(false);
    emit self->finished();
}

} // namespace ostrel
