// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/auth_pages_state.h"

#include "account/account_inputs.h"
#include "account/account_session.h"
#include "account/onboarding_progress.h"
#include "account/ostrel_api_exception.h"
#include "account/profile_screens_environment.h"
#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/run_detached.h"
#include "settings/settings_state.h"
#include "sources/account_error_text.h"
#include "sources/device_sign_in.h"
#include "sources/onboarding_progress_state.h"
#include "sources/source_add_form_state.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

namespace ostrel {

namespace {

// Drives the email forms and the device sign-in screen. In AuthFormState, begin() checks the
// fields and sets m_busy, then a detached coroutine calls the account session and reports back
// through finish() or finishPanel(), which clear m_busy and emit the outcome. The coroutines hold
// the form by QPointer and pair the container with a lifeline, which they test after an await
// before using the container again. DeviceSignInScreenState leaves the work to a
// DeviceSignInController and exposes its state through getters that return loading or empty values
// until the controller exists.
const OstrelL10n& pageL10n(const QObject* object)
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(object));
    return l10nForLanguage(language && language->isFrench() ? OstrelLocale::fr : OstrelLocale::en);
}

// The sign-in or sign-up, then its marks in the onboarding progress. A failure after the
// account was signed in does not undo it: it is reported and the onboarding goes on.
QCoro::Task<void> submitEmailForm(QPointer<AuthFormState> form, StateContainer* container, QPointer<QObject> lifeline,
                                  OstrelLocale locale, QString deviceName, QString email, QString password, bool signUp)
{
    // Kept to tell later whether this attempt changed the session.
    const std::optional<AccountSession> before = container->read(accountSessionState);
    QString error;
    bool succeeded = false;
    try {
        // Holds a failure that came after the session was set, so the steps after a successful
        // sign-in still run.
        std::exception_ptr cascade;
        try {
            AccountSessionNotifier& session = container->notifier(accountSessionState);
            if (signUp)
                co_await session.signUpWithEmail(deviceName, email, password);
            else
                co_await session.signInWithEmail(deviceName, email, password);
        } catch (const OstrelApiException&) {
            // A refusal by the server is meant for the user, so it goes straight to the outer
            // handler without the session comparison.
            throw;
        } catch (...) {
            if (!lifeline)
                co_return;
            const std::optional<AccountSession> now = container->read(accountSessionState);
            // No session, or the same one as before, means the attempt itself failed and its error
            // is shown. If there was none before and there is one now, the account is signed in
            // and the exception is only reported.
            if (!now || now == before)
                throw;
            cascade = std::current_exception();
        }
        if (!lifeline)
            co_return;
        if (cascade) {
            AppErrorReport report;
            report.tags = {{QStringLiteral("error_origin"),
                            signUp ? QStringLiteral("onboarding_register") : QStringLiteral("onboarding_login")}};
            report.message = signUp ? QStringLiteral("Provider cascade after register")
                                    : QStringLiteral("Provider cascade after login");
            container->services<AppServices>().reporter.reportAppError(cascade, report);
        }
        // The system may offer to keep the credentials once the fields are let go.
        if (QInputMethod* input = QGuiApplication::inputMethod())
            input->commit();
        OnboardingProgressNotifier& onboarding = container->notifier(onboardingProgressState);
        onboarding.setFlowPath(signUp ? OnboardingFlowPath::signUp : OnboardingFlowPath::signIn);
        // A sign-in ends the onboarding here. A sign-up leaves it open, and finish() then
        // navigates to the sources page.
        if (!signUp)
            onboarding.completeOnboarding();
        // Set last, so an exception from the onboarding steps leaves it false and produces an
        // error text instead.
        succeeded = true;
    } catch (...) {
        error = authErrorText(l10nForLanguage(locale), std::current_exception());
    }
    // If the form was destroyed during the await, the sign-in stands and only this notice is
    // dropped.
    if (form && lifeline)
        form->finish(error, signUp, succeeded);
}

// The account screen's panel: no cascade rule, every failure is the panel's error text.
QCoro::Task<void> runAccountPanel(QPointer<AuthFormState> form, StateContainer* container, QPointer<QObject> lifeline,
                                  OstrelLocale locale, QString deviceName, QString email, QString password, bool signUp)
{
    QString error;
    bool signedIn = false;
    try {
        AccountSessionNotifier& session = container->notifier(accountSessionState);
        if (signUp)
            co_await session.signUpWithEmail(deviceName, email, password);
        else
            co_await session.signInWithEmail(deviceName, email, password);
        if (!lifeline)
            co_return;
        // Set as soon as the session call has returned. If the reload below throws, finishPanel()
        // receives both an error text and true, and still emits passwordsDone.
        signedIn = true;
        // DeviceSignInScreenState watches this flag and reads it in sessionEnded().
        container->notifier(sessionEndedFlag).setState(false);
        if (QInputMethod* input = QGuiApplication::inputMethod())
            input->commit();
        if (const std::shared_ptr<ProfileScreensEnvironment> environment =
                container->read(profileScreensEnvironmentSource)) {
            co_await environment->reloadAccountBootstrap();
            // The local shared_ptr keeps the environment alive across the await, but says nothing
            // of the container, so the lifeline is tested again.
            if (!lifeline)
                co_return;
            environment->reloadProfileBoot();
        }
    } catch (...) {
        error = codeErrorText(l10nForLanguage(locale), std::current_exception());
    }
    if (form && lifeline)
        form->finishPanel(error, signedIn);
}

} // namespace

// Shortens an address for reading: host, written port and decoded path stay, while scheme, user
// info, query and fragment are dropped.
QString shortVerificationAddress(const QString& address)
{
    const QUrl url(address);
    // Text without a scheme parses as a bare path with no host, and is returned unchanged.
    if (!url.isValid() || url.host().isEmpty())
        return address;
    QString path = url.path(QUrl::FullyDecoded);
    // A lone slash would only add a trailing character after the host.
    if (path == QStringLiteral("/"))
        path.clear();
    QString host = url.host();
    // port() is -1 when the address names none. A written 8443 is appended as ":8443".
    if (url.port() > 0)
        host += QLatin1Char(':') + QString::number(url.port());
    return host + path;
}

AuthFormState::AuthFormState(QObject* parent)
    : ViewModel(parent)
{
}

AuthFormState::~AuthFormState() = default;

void AuthFormState::bind() { }

const OstrelL10n& AuthFormState::l10n() const { return pageL10n(this); }

// Gate shared by the three submit methods. True means m_busy is now set, so the caller must start
// a coroutine that ends in finish() or finishPanel(), where it is cleared.
bool AuthFormState::begin(const QString& email, const QString& password, const std::optional<QString>& confirmation)
{
    // A second submit while one is running is dropped here, leaving the shown error as it was.
    if (m_busy || !isAttached())
        return false;
    // A failed check replaces the error text but never sets m_busy, so the user can correct the
    // field and submit again.
    if (const std::optional<QString> check = emailFormError(l10n(), email, password, confirmation)) {
        m_errorText = *check;
        emit changed();
        return false;
    }
    m_busy = true;
    m_errorText.clear();
    emit changed();
    return true;
}

void AuthFormState::submitLogin(const QString& email, const QString& password)
{
    if (!begin(email, password, std::nullopt))
        return;
    StateContainer& state = container();
    // Locale and device name are read now and passed by value, because the form may be gone when
    // the coroutine words an error. The email is trimmed as emailFormError did for its check; the
    // password goes as typed.
    runDetached(state.services<AppServices>().reporter, QStringLiteral("onboarding_login"),
                submitEmailForm(this, &state, state.lifeline(), l10n().language(), currentDeviceName(), email.trimmed(),
                                password, false));
}

void AuthFormState::submitRegister(const QString& email, const QString& password, const QString& confirmation)
{
    if (!begin(email, password, confirmation))
        return;
    StateContainer& state = container();
    runDetached(state.services<AppServices>().reporter, QStringLiteral("onboarding_register"),
                submitEmailForm(this, &state, state.lifeline(), l10n().language(), currentDeviceName(), email.trimmed(),
                                password, true));
}

void AuthFormState::submitAccountPanel(bool signUp, const QString& email, const QString& password,
                                       const QString& confirmation)
{
    // The confirmation counts only for a sign-up. Passing none makes emailFormError stop after the
    // address check, whatever that field still holds.
    if (!begin(email, password, signUp ? std::optional<QString>(confirmation) : std::nullopt))
        return;
    StateContainer& state = container();
    runDetached(state.services<AppServices>().reporter, QStringLiteral("account_panel_sign_in"),
                runAccountPanel(this, &state, state.lifeline(), l10n().language(), currentDeviceName(), email.trimmed(),
                                password, signUp));
}

void AuthFormState::clearError()
{
    // Without a text to clear there is no change to announce.
    if (m_errorText.isEmpty())
        return;
    m_errorText.clear();
    emit changed();
}

void openLegalDocumentFrom(StateContainer& container, const QObject* owner, const QString& page)
{
    const LegalDocumentOpener open = container.read(legalDocumentOpenerSource);
    if (!open)
        return;
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(owner));
    // Without an AppLanguage for the owner's engine the page opens in English, the same rule as in
    // pageL10n.
    open(page, language && language->isFrench() ? QStringLiteral("fr") : QStringLiteral("en"));
}

void AuthFormState::openLegalDocument(const QString& page)
{
    if (isAttached())
        openLegalDocumentFrom(container(), this, page);
}

void AuthFormState::finishPanel(const QString& errorText, bool signedIn)
{
    m_busy = false;
    m_errorText = errorText;
    emit changed();
    // Comes after the fields are updated, so a handler that looks at the form finds it idle again.
    if (signedIn)
        emit passwordsDone();
}

void AuthFormState::notePasswordReset()
{
    if (!isAttached())
        return;
    AppToast toast;
    toast.id = QStringLiteral("password-reset");
    toast.kind = AppNotificationKind::success;
    // The toast carries a function instead of a finished text, so the language is that of the l10n
    // it is called with.
    toast.messageBuilder = [](const OstrelL10n& l10n) {
        return l10n.text(QStringLiteral("Password reset. Sign in with your new password."),
                         QStringLiteral("Mot de passe réinitialisé. Connecte-toi avec le nouveau."));
    };
    showAppToast(notifier(appToastsSource), std::move(toast));
}

void AuthFormState::finish(const QString& errorText, bool signUp, bool succeeded)
{
    m_busy = false;
    m_errorText = errorText;
    emit changed();
    // Only a sign-up navigates from here; a successful sign-in has already completed the
    // onboarding in submitEmailForm.
    if (succeeded && signUp)
        emit navigate(QStringLiteral("/sources"));
}

DeviceSignInScreenState::DeviceSignInScreenState(QObject* parent)
    : ViewModel(parent)
{
}

DeviceSignInScreenState::~DeviceSignInScreenState() = default;

void DeviceSignInScreenState::setEmbedded(bool embedded)
{
    // The controller receives m_embedded when it is constructed, so a later change could not reach
    // it and is ignored.
    if (m_controller || m_embedded == embedded)
        return;
    m_embedded = embedded;
    emit changed();
}

void DeviceSignInScreenState::bind()
{
    watch(sessionEndedFlag, &DeviceSignInScreenState::changed);
    QPointer<DeviceSignInScreenState> self(this);
    // The controller is made once the configuration is known (the end of the QML object).
    QMetaObject::invokeMethod(
        this,
        [self] {
            // By the time the queued call runs, the screen may be destroyed or detached, or an
            // earlier bind() may already have made the controller.
            if (!self || !self->isAttached() || self->m_controller)
                return;
            StateContainer& state = self->container();
            self->m_controller = std::make_unique<DeviceSignInController>(
                state, deviceDisplayName(currentAppSurface(state), currentPlatformName()), self->m_embedded, [self] {
                    if (self)
                        emit self->closeRequested();
                });
            // Installed before newCode(), so state changes from the very first start are passed on
            // as changed().
            self->m_controller->setListener([self](const DeviceSignInState&) {
                if (self)
                    emit self->changed();
            });
            self->newCode();
        },
        Qt::QueuedConnection);
}

void DeviceSignInScreenState::newCode()
{
    if (!m_controller || !isAttached())
        return;
    // A pointer, so that the reporter found inside the try can be used after it.
    AppErrorReporter* reporter = nullptr;
    try {
        reporter = &container().services<AppServices>().reporter;
    } catch (const std::exception&) {
        // A container without the run's services has no server to ask: the screen keeps loading.
        return;
    }
    runDetached(*reporter, QStringLiteral("device sign-in start"), m_controller->start(false));
}

// Null until the queued call from bind() has made the controller. The result points into the
// controller, so it must not be kept longer than that lives.
const DeviceSignInState* DeviceSignInScreenState::state() const
{
    return m_controller ? &m_controller->state() : nullptr;
}

QString DeviceSignInScreenState::phase() const
{
    // A missing controller reads as loading, which covers the time before the queued call has run.
    return state() ? enumName(state()->phase) : QStringLiteral("loading");
}

bool DeviceSignInScreenState::hasCode() const { return state() && state()->authorization.has_value(); }

QString DeviceSignInScreenState::userCode() const { return hasCode() ? state()->authorization->userCode : QString(); }

QString DeviceSignInScreenState::shortAddress() const
{
    return hasCode() ? shortVerificationAddress(state()->authorization->verificationUri.toString()) : QString();
}

QString DeviceSignInScreenState::qrContent() const
{
    // The encoded form keeps escapes such as %20, as a scanner needs a complete URL;
    // shortAddress() is the one made for reading.
    return hasCode() ? state()->authorization->verificationUriComplete.toString(QUrl::FullyEncoded) : QString();
}

QString DeviceSignInScreenState::errorText() const
{
    return state() && state()->errorText ? *state()->errorText : QString();
}

bool DeviceSignInScreenState::reconnecting() const { return state() && state()->reconnecting; }

// The flag lives in the container, so a detached screen answers false without reading it.
bool DeviceSignInScreenState::sessionEnded() const { return isAttached() && read(sessionEndedFlag); }

} // namespace ostrel
