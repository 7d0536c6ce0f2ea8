// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/email_verification_state.h"

#include "account/account_inputs.h"
#include "account/account_service.h"
#include "account/account_session.h"
#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "sources/account_error_text.h"

#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

// Runs the two requests behind the address prompt, mailing again and checking a typed code, as
// detached coroutines that report back to the view model. resend and confirmCode test their
// preconditions, raise a busy flag and start sendAgain or sendCode, which end in resendEnded or
// codeEnded, where the flag drops again. The coroutines hold the prompt by QPointer, since it can
// be destroyed while they wait. A confirmed code also changes the shared account session, from
// which email and pending take their answers.
QCoro::Task<void> sendAgain(QPointer<EmailVerificationState> prompt, std::shared_ptr<AccountService> service,
                            OstrelLocale locale)
{
    QString error;
    try {
        co_await service->sendEmailVerification();
    } catch (...) {
        error = authErrorText(l10nForLanguage(locale), std::current_exception());
    }
    if (prompt)
        prompt->resendEnded(error);
}

// The confirmed address shows in the session at once, so the prompt goes away.
QCoro::Task<void> sendCode(QPointer<EmailVerificationState> prompt, StateContainer* container,
                           QPointer<QObject> lifeline, std::shared_ptr<AccountService> service, OstrelLocale locale,
                           EmailAddress email, ResetCode code)
{
    try {
        const AccountUser user = co_await service->confirmEmailVerification(email, code);
        // The container is a raw pointer, so it may be touched after the wait only while its
        // lifeline still exists.
        if (!lifeline)
            co_return;
        AccountSessionNotifier& session = container->notifier(accountSessionState);
        // Read anew after the wait: the user may have signed out or changed account meanwhile, and
        // only a session of the confirmed user gets the flag.
        if (std::optional<AccountSession> current = container->read(accountSessionState);
            current && current->user.id == user.id) {
            current->user.emailVerified = true;
            session.setSession(std::move(current));
        }
    } catch (...) {
        if (prompt && lifeline)
            prompt->codeEnded(codeErrorText(l10nForLanguage(locale), std::current_exception()), false);
        co_return;
    }
    // Reached even when the session no longer matched, because the server did take the code.
    if (prompt && lifeline)
        prompt->codeEnded({}, true);
}

} // namespace

EmailVerificationState::EmailVerificationState(QObject* parent)
    : ViewModel(parent)
{
}

void EmailVerificationState::bind() { watch(accountSessionState, &EmailVerificationState::changed); }

const OstrelL10n& EmailVerificationState::l10n() const
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    return l10nForLanguage(language && language->isFrench() ? OstrelLocale::fr : OstrelLocale::en);
}

QString EmailVerificationState::email() const
{
    if (!isAttached())
        return {};
    const std::optional<AccountSession> session = read(accountSessionState);
    return session ? session->user.email.value_or(QString()) : QString();
}

bool EmailVerificationState::pending() const
{
    if (!isAttached())
        return false;
    const std::optional<AccountSession> session = read(accountSessionState);
    // False without a session, for an address already verified, and for one that is missing or
    // empty.
    return session && !session->user.emailVerified && session->user.email && !session->user.email->isEmpty();
}

void EmailVerificationState::resend()
{
    if (m_busy || !isAttached())
        return;
    std::shared_ptr<AccountService> service = read(accountServiceSource);
    if (!service)
        return;
    m_busy = true;
    m_errorText.clear();
    emit changed();
    // The language goes along by value, so the coroutine can word an error without asking the
    // prompt for it.
    runDetached(container().services<AppServices>().reporter, QStringLiteral("email_verification_send"),
                sendAgain(this, std::move(service), l10n().language()));
}

void EmailVerificationState::resendEnded(const QString& errorText)
{
    m_busy = false;
    m_errorText = errorText;
    // Never reset here: a later failure shows its error while `sent` stays true.
    if (errorText.isEmpty())
        m_sent = true;
    emit changed();
}

void EmailVerificationState::confirmCode(const QString& text)
{
    if (m_codeBusy || !isAttached())
        return;
    const std::optional<EmailAddress> address = tryEmailAddress(email());
    if (!address)
        return;
    const std::optional<ResetCode> code = tryResetCode(text);
    // A malformed code is answered on the spot, with no request and without raising the busy flag.
    if (!code) {
        m_codeError =
            l10n().text(QStringLiteral("Code must be 6 digits."), QStringLiteral("Le code doit faire 6 chiffres."));
        emit changed();
        return;
    }
    std::shared_ptr<AccountService> service = read(accountServiceSource);
    if (!service)
        return;
    m_codeBusy = true;
    m_codeError.clear();
    emit changed();
    StateContainer& state = container();
    runDetached(state.services<AppServices>().reporter, QStringLiteral("email_verification_confirm"),
                sendCode(this, &state, state.lifeline(), std::move(service), l10n().language(), *address, *code));
}

void EmailVerificationState::clearCodeError()
{
    m_codeError.clear();
    emit changed();
}

void EmailVerificationState::codeEnded(const QString& errorText, bool confirmed)
{
    m_codeBusy = false;
    m_codeError = errorText;
    // Sent before `confirmed`, so a handler of that signal already finds codeBusy false and the
    // error empty.
    emit changed();
    if (confirmed)
        emit this->confirmed();
}

} // namespace ostrel
