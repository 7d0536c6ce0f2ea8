// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/password_reset_state.h"

#include "account/account_inputs.h"
#include "account/account_service.h"
#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "sources/account_error_text.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

// Runs the password reset dialog: it asks for the mail, then sends the code with the new password.
// Each request is a detached coroutine that holds the dialog by QPointer and reports back through
// linkSent(), failed() or reset(), which clear the busy flag set before the start. The step moves
// between "request", "sent" and "code", while the error text and the resend countdown sit beside
// it. Views follow all of this through the one changed() signal, so a state change has to end with
// it.
QCoro::Task<void> askForLink(QPointer<PasswordResetState> dialog, std::shared_ptr<AccountService> service,
                             OstrelLocale locale, EmailAddress email, bool again)
{
    try {
        co_await service->requestPasswordReset(email);
    } catch (...) {
        // The dialog can be destroyed while the request is awaited, so the pointer is tested only
        // now. The locale came by value, so the text is built without asking the dialog.
        if (dialog)
            dialog->failed(codeErrorText(l10nForLanguage(locale), std::current_exception()));
        co_return;
    }
    if (dialog)
        dialog->linkSent(email.value(), again);
}

// Same course as askForLink(), but success goes to reset(), which ends the dialog with done().
QCoro::Task<void> sendNewPassword(QPointer<PasswordResetState> dialog, std::shared_ptr<AccountService> service,
                                  OstrelLocale locale, EmailAddress email, ResetCode code, NewPassword password)
{
    try {
        co_await service->resetPassword(email, code, password);
    } catch (...) {
        if (dialog)
            dialog->failed(codeErrorText(l10nForLanguage(locale), std::current_exception()));
        co_return;
    }
    if (dialog)
        dialog->reset();
}

} // namespace

PasswordResetState::PasswordResetState(QObject* parent)
    : ViewModel(parent)
{
}

PasswordResetState::~PasswordResetState() { m_timer.cancel(); }

const OstrelL10n& PasswordResetState::l10n() const
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    return l10nForLanguage(language && language->isFrench() ? OstrelLocale::fr : OstrelLocale::en);
}

QString PasswordResetState::shownEmail() const { return m_sentEmail.isEmpty() ? m_emailText.trimmed() : m_sentEmail; }

void PasswordResetState::setEmailText(const QString& text)
{
    // Equal text stops here, so a field bound both ways does not set off another round of
    // changed().
    if (text == m_emailText)
        return;
    m_emailText = text;
    emit changed();
}

void PasswordResetState::requestLink(const QString& text, bool again)
{
    const std::optional<EmailAddress> email = tryEmailAddress(text);
    if (!email) {
        // Only a first request reports an unusable address; a resend with one ends silently.
        if (!again) {
            m_errorText =
                l10n().text(QStringLiteral("Enter your email address."), QStringLiteral("Entre ton adresse e-mail."));
            emit changed();
        }
        return;
    }
    std::shared_ptr<AccountService> service = isAttached() ? read(accountServiceSource) : nullptr;
    if (!service)
        return;
    // Set before the coroutine is created: it may finish at once, and setting the flag after
    // linkSent() or failed() had cleared it would leave the dialog busy.
    m_busy = true;
    m_errorText.clear();
    emit changed();
    runDetached(container().services<AppServices>().reporter, QStringLiteral("password_reset_request"),
                askForLink(this, std::move(service), l10n().language(), *email, again));
}

void PasswordResetState::sendLink() { requestLink(m_emailText, false); }

void PasswordResetState::sendAgain()
{
    // Refused while a request runs and until the countdown reaches 0, so mails are not requested
    // in quick succession.
    if (m_busy || m_countdown > 0)
        return;
    requestLink(shownEmail(), true);
}

void PasswordResetState::linkSent(const QString& email, bool again)
{
    m_busy = false;
    // A resend leaves the step and the recorded address alone and only restarts the countdown.
    if (!again) {
        m_step = QStringLiteral("sent");
        m_sentEmail = email;
    }
    startCountdown();
    emit changed();
}

void PasswordResetState::failed(const QString& errorText)
{
    m_busy = false;
    m_errorText = errorText;
    emit changed();
}

void PasswordResetState::startCountdown()
{
    // An earlier timer has to stop first, or two of them would count the same number down at
    // double speed.
    m_timer.cancel();
    m_countdown = kResendSeconds;
    if (!isAttached())
        return;
    QPointer<PasswordResetState> self(this);
    m_timer = container().scheduler().periodic(Millis(1000), [self] {
        if (!self)
            return;
        // One tick a second takes 30 to 0 in about half a minute; the timer then cancels itself,
        // and the last changed() shows the 0.
        self->m_countdown = std::max(self->m_countdown - 1, 0);
        if (self->m_countdown == 0)
            self->m_timer.cancel();
        emit self->changed();
    });
}

void PasswordResetState::haveCode()
{
    if (m_busy)
        return;
    m_step = QStringLiteral("code");
    m_errorText.clear();
    emit changed();
}

void PasswordResetState::editEmail()
{
    if (m_busy)
        return;
    m_step = QStringLiteral("request");
    m_errorText.clear();
    emit changed();
}

void PasswordResetState::resetPassword(const QString& code, const QString& password, const QString& confirmation)
{
    if (m_busy)
        return;
    const OstrelL10n& t = l10n();
    // The code belongs to the address the mail went to; a user who came straight to the code step
    // is identified by the field's text instead.
    const std::optional<EmailAddress> email = tryEmailAddress(shownEmail());
    const std::optional<ResetCode> checkedCode = tryResetCode(code);
    const std::optional<NewPassword> newPassword = tryNewPassword(password);
    // Only the first failure is shown, in the order of the fields: a bad code together with
    // differing passwords gives just the code message. An empty error text after the chain means
    // that all checks passed.
    if (!email)
        m_errorText = t.text(QStringLiteral("Enter your email address."), QStringLiteral("Entre ton adresse e-mail."));
    else if (!checkedCode)
        m_errorText =
            t.text(QStringLiteral("Code must be 6 digits."), QStringLiteral("Le code doit faire 6 chiffres."));
    else if (!newPassword)
        m_errorText = t.text(QStringLiteral("Password must be at least 8 characters."),
                             QStringLiteral("Le mot de passe doit contenir au moins 8 caractères."));
    else if (password != confirmation)
        m_errorText = t.text(QStringLiteral("Passwords do not match."),
                             QStringLiteral("Les mots de passe ne correspondent pas."));
    else
        m_errorText.clear();
    if (!m_errorText.isEmpty()) {
        emit changed();
        return;
    }
    std::shared_ptr<AccountService> service = isAttached() ? read(accountServiceSource) : nullptr;
    if (!service)
        return;
    m_busy = true;
    emit changed();
    runDetached(container().services<AppServices>().reporter, QStringLiteral("password_reset"),
                sendNewPassword(this, std::move(service), t.language(), *email, *checkedCode, *newPassword));
}

void PasswordResetState::reset()
{
    m_busy = false;
    m_timer.cancel();
    // The system may offer to keep the new password once the fields are let go.
    if (QInputMethod* input = QGuiApplication::inputMethod())
        input->commit();
    emit changed();
    // Emitted last, since the receiver closes the dialog on it.
    emit done();
}

} // namespace ostrel
