// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/profile_screen_models.h"

#include "account/account_actions.h"
#include "account/account_inputs.h"
#include "account/account_log.h"
#include "account/account_screen_support.h"
#include "account/profile_avatars.h"
#include "account/profile_screens_environment.h"
#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/log.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"

#include <QQmlEngine>

namespace ostrel {

namespace {

// Runs the selecting and saving of profiles for QML, with the slow part in static coroutines. The
// methods that select or save check busy and attachment first, set busy, then hand a coroutine to
// runForScreen. The coroutines take their input by value and hold their model through a QPointer,
// which they test again after awaiting, since the screen may have closed meanwhile. Results go
// back as signals, while account data arrives through accountProfilesView, which the picker, the
// editor and the first-profile step subscribe to in bind. profileToMap and profileFromMap convert
// between AccountProfile and the maps QML holds.
constexpr int kMaxProfiles = 5;

QString serverCannotText(const OstrelL10n& l10n)
{
    return l10n.text(QStringLiteral("The server cannot process this request right now."),
                     QStringLiteral("Le serveur ne peut pas traiter cette demande pour le moment."));
}

QString nameRequiredText(const OstrelL10n& l10n)
{
    return l10n.text(QStringLiteral("Profile name is required."), QStringLiteral("Le nom du profil est requis."));
}

} // namespace

// takeProfiles compares these maps to see whether the list changed, so a field of AccountProfile
// left out here can change without the picker's list being sent again. The keys must match those
// profileFromMap reads.
QVariantMap profileToMap(const AccountProfile& profile)
{
    return QVariantMap{{QStringLiteral("id"), profile.id},
                       {QStringLiteral("name"), profile.name},
                       {QStringLiteral("avatarKey"), profile.avatarKey},
                       {QStringLiteral("isProtected"), profile.isProtected},
                       {QStringLiteral("isDefault"), profile.isDefault}};
}

// Missing keys give empty text or false, so a map without "isProtected" is selected without asking
// for a PIN.
AccountProfile profileFromMap(const QVariantMap& map)
{
    AccountProfile profile;
    profile.id = map.value(QStringLiteral("id")).toString();
    profile.name = map.value(QStringLiteral("name")).toString();
    // Without the key, the avatar keeps the default AccountProfile gives it instead of becoming an
    // empty text.
    if (map.contains(QStringLiteral("avatarKey")))
        profile.avatarKey = map.value(QStringLiteral("avatarKey")).toString();
    profile.isProtected = map.value(QStringLiteral("isProtected")).toBool();
    profile.isDefault = map.value(QStringLiteral("isDefault")).toBool();
    return profile;
}

// --- ProfileSelectionFlow ---------------------------------------------------------------

ProfileSelectionFlow::ProfileSelectionFlow(QObject* parent)
    : ViewModel(parent)
{
}

ProfileSelectionFlow::~ProfileSelectionFlow()
{
    // A PIN entry still open ends the selection, without this flow.
    *m_alive = false;
    // Answering may resume run at once, so the entry leaves the member first. The flag has to be
    // false by then: a QPointer is cleared only in the QObject destructor, which runs after this
    // one, so run would still see a non-null self.
    std::optional<OneShot<std::optional<QString>>> pending = std::move(m_pin);
    m_pin.reset();
    if (pending)
        pending->set(std::nullopt);
}

void ProfileSelectionFlow::setSurface(const QString& surface)
{
    if (surface == m_surface)
        return;
    m_surface = surface;
    emit surfaceChanged();
}

void ProfileSelectionFlow::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

const OstrelL10n& ProfileSelectionFlow::l10n() const { return screenL10n(this); }

// Null when the flow is not attached or the source holds no environment; run then ends with
// finished(false).
std::shared_ptr<ProfileScreensEnvironment> ProfileSelectionFlow::environment() const
{
    return isAttached() ? read(profileScreensEnvironmentSource) : nullptr;
}

void ProfileSelectionFlow::start(const QVariantMap& profile, bool persist, bool remember, const QString& mode)
{
    if (m_busy || !isAttached())
        return;
    // Busy goes on before run is called, because a QCoro task starts at once. A run that ends
    // without waiting clears busy itself, and setting it afterwards would leave the flow busy for
    // good.
    setBusy(true);
    runForScreen(container(), QStringLiteral("profile selection"),
                 run(QPointer<ProfileSelectionFlow>(this), profileFromMap(profile), persist, remember, mode));
}

// The answer resumes the selection at once, which may ask for a PIN again: the entry is taken
// out of the flow before it is answered.
void ProfileSelectionFlow::answerPin(const QString& pin)
{
    if (!m_pin)
        return;
    const OneShot<std::optional<QString>> pending = *m_pin;
    m_pin.reset();
    pending.set(std::optional<QString>(pin));
}

// nullopt means the user gave up and ends the loop in run. An empty text from answerPin is still a
// PIN and goes on to the selection.
void ProfileSelectionFlow::cancelPin()
{
    if (!m_pin)
        return;
    const OneShot<std::optional<QString>> pending = *m_pin;
    m_pin.reset();
    pending.set(std::nullopt);
}

// One pass of the loop is one try: ask for the PIN if the profile is protected, select, then
// finish or go round again. Leaving the loop by break leads to finished; a flow that has gone away
// ends the coroutine silently.
QCoro::Task<void> ProfileSelectionFlow::run(QPointer<ProfileSelectionFlow> self, AccountProfile profile, bool persist,
                                            bool remember, QString mode)
{
    // The shared flag is copied so that it can still be read after the flow is destroyed.
    const std::shared_ptr<bool> alive = self->m_alive;
    const std::shared_ptr<ProfileScreensEnvironment> environment = self->environment();
    // Read once, so a change of surface during the selection does not alter how a refusal is
    // handled.
    const bool asksAgain = self->m_surface == QStringLiteral("tv") || self->m_surface == QStringLiteral("desktop");
    bool selected = false;
    QString errorText;
    while (environment) {
        std::optional<QString> pin;
        if (profile.isProtected) {
            const OneShot<std::optional<QString>> answer;
            // The entry is stored before the signal, since a directly connected handler may call
            // answerPin during the emit, and answerPin does nothing without a stored entry.
            self->m_pin = answer;
            emit self->pinRequested(profile.name, errorText);
            pin = co_await answer;
            if (!self || !*alive)
                co_return;
            // A cancelled prompt shows no notice; the caller only gets finished(false).
            if (!pin)
                break;
        }
        std::exception_ptr failure;
        try {
            co_await environment->selectProfileAndSync(profile.id, pin, true);
        } catch (...) {
            // The failure is kept and handled below, so that success and failure pass the same
            // check that the flow still exists.
            failure = std::current_exception();
        }
        if (!self || !*alive)
            co_return;
        if (!failure) {
            if (persist) {
                // Any text other than "returnToSelector" counts as promptPin.
                const RememberedProtectedProfileMode remembered = mode == QStringLiteral("returnToSelector")
                                                                      ? RememberedProtectedProfileMode::returnToSelector
                                                                      : RememberedProtectedProfileMode::promptPin;
                if (remember)
                    environment->rememberProfileChoice(profile.id, remembered, std::nullopt);
                else
                    environment->rememberProfileChoice(std::nullopt, remembered, true);
            }
            environment->reloadProfileBoot();
            selected = true;
            break;
        }
        // On the next pass this text goes out with pinRequested; on the first pass it is empty.
        // With a protected profile on "tv", a refusal opens the prompt again with the reason,
        // while on "mobile" it becomes a notice and the selection ends.
        errorText = environment->userErrorText(self->l10n(), failure);
        // An unprotected profile must not loop: there is no prompt to wait at, so the same request
        // would be repeated without new input.
        if (!profile.isProtected || !asksAgain) {
            emit self->notice(errorText);
            break;
        }
    }
    // Busy is cleared before finished, so that a handler can call start again straight away.
    self->setBusy(false);
    emit self->finished(selected);
}

// --- ProfilePickerState -------------------------------------------------------------------

ProfilePickerState::ProfilePickerState(QObject* parent)
    : ViewModel(parent)
{
}

void ProfilePickerState::bind()
{
    listen(accountProfilesView, [this](const AccountProfilesView&) {
        takeRememberedChoice();
        takeProfiles();
        emit changed();
    });
    // currentProfileId reads activeProfileState and not the account view, so it needs a watch of
    // its own.
    watch(activeProfileState, &ProfilePickerState::changed);
    // Also taken once here, so that the picker is filled from what the view already holds, without
    // waiting for a change.
    takeRememberedChoice();
    takeProfiles();
}

// A reload that brings the same profiles in the same order emits nothing; a new name, avatar or
// order replaces the whole list.
void ProfilePickerState::takeProfiles()
{
    QVariantList list;
    for (const AccountProfile& profile : read(accountProfilesView).profiles)
        list.append(profileToMap(profile));
    if (list == m_profiles)
        return;
    m_profiles = list;
    emit profilesChanged();
}

// Sets the box from the stored gate a single time. It waits for the bootstrap, and later updates
// of the view leave alone what the user has ticked since.
void ProfilePickerState::takeRememberedChoice()
{
    if (m_rememberInitialised || !isAttached())
        return;
    const AccountProfilesView view = read(accountProfilesView);
    if (!view.hasBootstrap)
        return;
    m_rememberInitialised = true;
    // Ticked unless the user has declined: no id with declined false gives true, no id with
    // declined true gives false, and a remembered id gives true either way.
    setRememberChoice(view.gate.rememberedProfileId.has_value() || !view.gate.declined);
}

bool ProfilePickerState::loading() const { return isAttached() && read(accountProfilesView).loading; }

bool ProfilePickerState::failed() const { return isAttached() && read(accountProfilesView).error != nullptr; }

QString ProfilePickerState::errorText() const
{
    if (!isAttached())
        return {};
    const AccountProfilesView view = read(accountProfilesView);
    const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource);
    if (!view.error || !environment)
        return {};
    return environment->userErrorText(screenL10n(this), view.error);
}

QVariantList ProfilePickerState::profiles() const { return m_profiles; }

bool ProfilePickerState::canAddProfile() const
{
    // With four profiles another can be added, with five it cannot.
    return isAttached() && read(accountProfilesView).profiles.size() < kMaxProfiles;
}

void ProfilePickerState::setRememberChoice(bool remember)
{
    if (remember == m_rememberChoice)
        return;
    m_rememberChoice = remember;
    emit rememberChoiceChanged();
}

QString ProfilePickerState::gateMode() const
{
    if (!isAttached())
        return enumName(RememberedProtectedProfileMode::promptPin);
    const AccountProfilesView view = read(accountProfilesView);
    // Until the bootstrap is there the view's gate is not used, and the mode is promptPin, the
    // same default ProfileGate has.
    return enumName(view.hasBootstrap ? view.gate.mode : RememberedProtectedProfileMode::promptPin);
}

QString ProfilePickerState::currentProfileId() const
{
    if (!isAttached())
        return {};
    const std::optional<AccountProfile> current = read(activeProfileState);
    return current ? current->id : QString();
}

void ProfilePickerState::retry()
{
    if (!isAttached())
        return;
    if (const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource))
        runForScreen(container(), QStringLiteral("account bootstrap reload"), environment->reloadAccountBootstrap());
}

void ProfilePickerState::signOut()
{
    if (!isAttached())
        return;
    if (const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource))
        runForScreen(container(), QStringLiteral("sign-out"), environment->signOut());
}

// --- ProfileEditorState -------------------------------------------------------------------

ProfileEditorState::ProfileEditorState(QObject* parent)
    : ViewModel(parent)
{
}

void ProfileEditorState::bind() { watch(accountProfilesView, &ProfileEditorState::changed); }

const OstrelL10n& ProfileEditorState::l10n() const { return screenL10n(this); }

void ProfileEditorState::setProfileId(const QString& id)
{
    if (id == m_profileId)
        return;
    m_profileId = id;
    emit changed();
}

void ProfileEditorState::setPassedProfile(const QVariantMap& profile)
{
    if (profile == m_passed)
        return;
    m_passed = profile;
    emit changed();
}

// A passed profile with an id wins over profileId, even when the two differ, and needs no loaded
// account. Otherwise profileId is looked up in the current view, so the result can change as the
// view does.
QVariantMap ProfileEditorState::editedProfile() const
{
    if (!m_passed.value(QStringLiteral("id")).toString().isEmpty())
        return m_passed;
    if (m_profileId.isEmpty() || !isAttached())
        return {};
    for (const AccountProfile& profile : read(accountProfilesView).profiles) {
        if (profile.id == m_profileId)
            return profileToMap(profile);
    }
    return {};
}

bool ProfileEditorState::bootstrapLoading() const { return isAttached() && read(accountProfilesView).loading; }

// errorText is notified through busyChanged, so the signal is sent even when busy was already
// false, as after a failed check in save.
void ProfileEditorState::fail(const QString& text)
{
    m_busy = false;
    m_errorText = text;
    emit busyChanged();
}

void ProfileEditorState::save(const QString& name, const QString& pinText, const QString& avatarKey)
{
    if (m_busy || !isAttached())
        return;
    if (!tryProfileName(name)) {
        fail(nameRequiredText(l10n()));
        return;
    }
    const QString pin = pinText.trimmed();
    // A blank PIN field means no PIN and is not an error: "  " passes on nullopt, " 1234 " passes
    // "1234", and "12" stops here.
    if (!pin.isEmpty() && !tryProfilePin(pin)) {
        fail(l10n().text(QStringLiteral("PIN must contain exactly 4 digits."),
                         QStringLiteral("Le PIN doit contenir exactement 4 chiffres.")));
        return;
    }
    // The profile is settled now and copied into run, so changes to the view or to profileId
    // during the save do not redirect it. An unset profile makes run create one.
    const QVariantMap edited = editedProfile();
    std::optional<AccountProfile> profile;
    if (!edited.value(QStringLiteral("id")).toString().isEmpty())
        profile = profileFromMap(edited);
    m_busy = true;
    m_errorText.clear();
    emit busyChanged();
    runForScreen(container(), QStringLiteral("profile save"),
                 run(QPointer<ProfileEditorState>(this), profile, name,
                     pin.isEmpty() ? std::nullopt : std::optional<QString>(pin), avatarKey));
}

QCoro::Task<void> ProfileEditorState::run(QPointer<ProfileEditorState> self, std::optional<AccountProfile> edited,
                                          QString name, std::optional<QString> pin, QString avatarKey)
{
    StateContainer& container = self->container();
    // The container may go away during an await. The lifeline shows whether it is still there, so
    // it is tested after awaiting, before more work is started on the environment.
    const QPointer<QObject> lifeline = container.lifeline();
    const std::shared_ptr<ProfileScreensEnvironment> environment = container.read(profileScreensEnvironmentSource);
    std::exception_ptr failure;
    try {
        // Built inside the try so that an exception from these types reaches the screen as error
        // text and clears busy, like a failed request.
        const ProfileName checkedName(name);
        const std::optional<ProfilePin> checkedPin = pin ? std::optional<ProfilePin>(ProfilePin(*pin)) : std::nullopt;
        if (!edited) {
            const std::shared_ptr<const CreateProfileAction> create = container.read(createProfileAction);
            // Throwing sends a missing action down the same path as other failures, so the editor
            // does not stay busy.
            if (!create)
                throw ProgramError(QStringLiteral("no profile service"));
            co_await create->call({checkedName, avatarKey, checkedPin});
        } else {
            const ProfileId id(edited->id, QStringLiteral("profile id"));
            const std::shared_ptr<const UpdateProfileAction> update = container.read(updateProfileAction);
            if (!update)
                throw ProgramError(QStringLiteral("no profile service"));
            co_await update->call({id, checkedName, avatarKey, checkedPin});
            // The current profile's new name and avatar show at once.
            if (lifeline && environment && environment->currentProfileId() == id.value())
                co_await environment->refreshProfileBootstrap();
        }
        // closed is emitted only after this reload has ended.
        if (lifeline && environment)
            co_await environment->reloadAccountBootstrap();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !lifeline)
        co_return;
    if (failure) {
        // The ostrel:: qualifier is needed: inside the class, a plain errorText would name the
        // member function.
        self->fail(environment ? environment->accountErrorText(self->l10n(), failure) : ostrel::errorText(failure));
        co_return;
    }
    // Busy stays on after a success, so a second press of save while the editor closes does
    // nothing.
    emit self->closed();
}

// --- FirstProfileState --------------------------------------------------------------------

FirstProfileState::FirstProfileState(QObject* parent)
    : ViewModel(parent)
{
}

void FirstProfileState::bind() { watch(accountProfilesView, &FirstProfileState::changed); }

const OstrelL10n& FirstProfileState::l10n() const { return screenL10n(this); }

bool FirstProfileState::loading() const
{
    if (!isAttached())
        return false;
    const AccountProfilesView view = read(accountProfilesView);
    // Only a first load counts: a reload with profiles already present does not bring the loading
    // state back.
    return view.loading && view.profiles.isEmpty();
}

QVariant FirstProfileState::firstProfile() const
{
    if (!isAttached())
        return {};
    const AccountProfilesView view = read(accountProfilesView);
    // An account without profiles gives an invalid QVariant, which QML sees as undefined, and not
    // an empty map.
    return view.profiles.isEmpty() ? QVariant() : QVariant(profileToMap(view.profiles.first()));
}

void FirstProfileState::continueWith(const QString& name, const QString& avatarKey)
{
    if (m_busy || !isAttached())
        return;
    if (!tryProfileName(name)) {
        m_errorText = nameRequiredText(l10n());
        emit busyChanged();
        return;
    }
    const AccountProfilesView view = read(accountProfilesView);
    if (view.profiles.isEmpty()) {
        // With no bootstrap there is no profile to rename, and finish goes on to complete the
        // onboarding. A bootstrap that holds no profiles stops the step with an error instead.
        if (!view.hasBootstrap) {
            finish();
            return;
        }
        m_errorText = serverCannotText(l10n());
        emit busyChanged();
        return;
    }
    m_busy = true;
    m_errorText.clear();
    emit busyChanged();
    // A blank key gets the preset derived from the name, so the same name leads to the same
    // avatar. A key that is not blank is passed on as given.
    const QString key = avatarKey.trimmed().isEmpty() ? defaultAvatarForName(name) : avatarKey;
    runForScreen(container(), QStringLiteral("first profile"),
                 run(QPointer<FirstProfileState>(this), view.profiles.first().id, name, key));
}

void FirstProfileState::later()
{
    if (m_busy || !isAttached())
        return;
    finish();
}

// Asks the screen to select the first profile only when there is one and none is current yet;
// completeOnboarding is then left to be called after that selection. In the other cases it is
// called here. The view is read afresh, not taken from the copy continueWith made before the save.
void FirstProfileState::finish()
{
    const AccountProfilesView view = read(accountProfilesView);
    const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource);
    const bool selected = environment && environment->currentProfileId().has_value();
    if (!view.profiles.isEmpty() && !selected) {
        emit finishRequested(QVariant(profileToMap(view.profiles.first())));
        return;
    }
    completeOnboarding();
}

void FirstProfileState::completeOnboarding()
{
    if (!isAttached())
        return;
    if (const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource)) {
        // Without an environment neither step is recorded and the call has no effect.
        environment->markProfilesVisited();
        environment->completeOnboarding();
    }
}

// Saves the name and avatar, reloads the account, then goes on to finish. The profile id was taken
// before the start, so a changed order of profiles does not redirect the update.
QCoro::Task<void> FirstProfileState::run(QPointer<FirstProfileState> self, QString profileId, QString name,
                                         QString avatarKey)
{
    StateContainer& container = self->container();
    const QPointer<QObject> lifeline = container.lifeline();
    const std::shared_ptr<ProfileScreensEnvironment> environment = container.read(profileScreensEnvironmentSource);
    std::exception_ptr failure;
    try {
        const ProfileId id(requireNonEmptyText(profileId, QStringLiteral("profile id")));
        const std::shared_ptr<const UpdateProfileAction> update = container.read(updateProfileAction);
        if (!update)
            throw ProgramError(QStringLiteral("no profile service"));
        // This step asks for no PIN, so none is sent with the update.
        co_await update->call({id, ProfileName(name), avatarKey, std::nullopt});
        if (lifeline && environment)
            co_await environment->reloadAccountBootstrap();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !lifeline)
        co_return;
    if (failure) {
        // Busy and the text are both set before the one signal that notifies them, and the user
        // can then try again.
        self->m_busy = false;
        self->m_errorText =
            environment ? environment->accountErrorText(self->l10n(), failure) : ostrel::errorText(failure);
        emit self->busyChanged();
        co_return;
    }
    // Busy stays on: the onboarding moves on.
    self->finish();
}

} // namespace ostrel
