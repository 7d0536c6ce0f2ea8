// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/simkl_page_state.h"

#include "account/api_client.h"
#include "account/profile_screens_environment.h"
#include "account/simkl_state.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/run_detached.h"
#include "settings/settings_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

// The app's environment words the error when the container has one; without it a fixed sentence is
// used, whatever the error was.
QString errorWords(StateContainer& container, const OstrelL10n& l10n, std::exception_ptr error)
{
    if (const auto environment = container.read(profileScreensEnvironmentSource))
        return environment->userErrorText(l10n, std::move(error));
    return l10n.text(QStringLiteral("Something went wrong."), QStringLiteral("Une erreur est survenue."));
}

// Gives null when the container has no AppServices; callers pass that null on to SimklApi
// unchanged.
std::shared_ptr<ApiClient> clientOf(StateContainer& container)
{
    return container.allServices().has<AppServices>() ? container.services<AppServices>().serverClient : nullptr;
}

// The toast gets a text builder instead of finished words, so the text is made from whichever
// OstrelL10n the builder is called with.
void showNotice(StateContainer& container, const QString& id, AppToast::TextBuilder title)
{
    AppToast toast;
    toast.id = id;
    toast.titleBuilder = std::move(title);
    showAppToast(container.notifier(appToastsSource), std::move(toast));
}

// Picks the wording by count. For the import texts, 0 gives "Nothing new to import", 1 gives "1
// item imported" and 3 gives "3 items imported"; only the last form has a %1 to fill in.
AppToast::TextBuilder countWords(int count, QString noneEn, QString noneFr, QString oneEn, QString oneFr,
                                 QString manyEn, QString manyFr)
{
    // Captures copies, because the builder is called after this function and its parameters are
    // gone.
    return [=](const OstrelL10n& l10n) {
        if (count == 0)
            return l10n.text(noneEn, noneFr);
        if (count == 1)
            return l10n.text(oneEn, oneFr);
        return l10n.text(manyEn, manyFr).arg(count);
    };
}

// Turns a failure of the action into the page's last error. The page is held by QPointer since it
// can be destroyed during the await; the failure is then dropped.
QCoro::Task<void> runAction(QPointer<SimklPageState> page, QCoro::Task<void> action)
{
    try {
        co_await std::move(action);
    } catch (...) {
        if (page)
            page->setLastError(std::current_exception());
    }
}

// Import or export: the count's notice, or the failure under the page.
QCoro::Task<void> runTransfer(QPointer<SimklPageState> page, StateContainer* container, bool importing)
{
    // The container is a raw pointer that may die during the transfer. This QPointer turns null
    // when the lifeline object is destroyed, so it is tested before the container is touched
    // again.
    const QPointer<QObject> lifeline = container->lifeline();
    try {
        const SimklTransferCount moved = importing ? co_await SimklApi::importFromSimkl(clientOf(*container))
                                                   : co_await SimklApi::exportToSimkl(clientOf(*container));
        const int count = moved.count;
        // The container is checked here and not the page, so closing the page in mid-transfer
        // still leaves the user with the notice.
        if (lifeline) {
            container->invalidateState(simklState);
            if (importing)
                showNotice(*container, QStringLiteral("simkl:import"),
                           countWords(count, QStringLiteral("Nothing new to import"),
                                      QStringLiteral("Rien de nouveau à importer"), QStringLiteral("1 item imported"),
                                      QStringLiteral("1 élément importé"), QStringLiteral("%1 items imported"),
                                      QStringLiteral("%1 éléments importés")));
            else
                showNotice(*container, QStringLiteral("simkl:export"),
                           countWords(count, QStringLiteral("Nothing to send"), QStringLiteral("Rien à envoyer"),
                                      QStringLiteral("1 item sent to Simkl"),
                                      QStringLiteral("1 élément envoyé vers Simkl"),
                                      QStringLiteral("%1 items sent to Simkl"),
                                      QStringLiteral("%1 éléments envoyés vers Simkl")));
        }
    } catch (...) {
        if (page)
            page->setLastError(std::current_exception());
    }
    if (page)
        page->setBusy(false, false);
}

// A failed preview is not shown as an error. Both counts are passed as absent, which previewRead
// turns into the "done" step, so no transfer is offered.
QCoro::Task<void> readPreview(QPointer<SimklConnectedDialogState> dialog, std::shared_ptr<ApiClient> client)
{
    std::optional<SimklSyncPreview> preview;
    try {
        preview = co_await SimklApi::fetchSimklSyncPreview(std::move(client));
    } catch (...) {
    }
    if (dialog) {
        if (preview)
            dialog->previewRead(preview->ostrelCompleted, preview->simklCompleted);
        else
            dialog->previewRead(std::nullopt, std::nullopt);
    }
}

QCoro::Task<void> runDialogTransfer(QPointer<SimklConnectedDialogState> dialog, std::shared_ptr<ApiClient> client,
                                    bool exporting)
{
    // Null stands for success, so a single transferEnded call below can report either outcome.
    std::exception_ptr failure;
    try {
        if (exporting)
            co_await SimklApi::exportToSimkl(std::move(client));
        else
            co_await SimklApi::importFromSimkl(std::move(client));
    } catch (...) {
        failure = std::current_exception();
    }
    // The prefixes are passed in both cases, but transferEnded uses them only when failure is set.
    if (dialog)
        dialog->transferEnded(exporting ? QStringLiteral("Export failed: ") : QStringLiteral("Import failed: "),
                              exporting ? QStringLiteral("Export échoué : ") : QStringLiteral("Import échoué : "),
                              failure);
}

// Reads one value out of the state when it currently holds Part, and gives the fallback otherwise.
// So userCode() is empty and expiresIn() is 0 while connected. R is deduced from the fallback,
// which is why callers write QString() rather than {}.
template <typename Part, typename R, typename F>
R partValue(const std::optional<SimklConnectionState>& state, R fallback, F value)
{
    if (!state || !std::holds_alternative<Part>(*state))
        return fallback;
    return value(std::get<Part>(*state));
}

} // namespace

void SimklPageState::bind()
{
    // The changed signal goes out first, so QML has been told about the new phase before linked()
    // makes the page offer transfers.
    listen(simklState, [this](const AsyncValue<SimklConnectionState>&) {
        emit changed();
        checkJustConnected();
    });
    // The error texts are worded in their getters, so a language change must make QML read them
    // again. An object without a QML engine gets no such connection.
    if (QQmlEngine* engine = qmlEngine(this))
        connect(&AppLanguage::of(*engine), &AppLanguage::languageChanged, this, &SimklPageState::changed);
}

void SimklPageState::checkJustConnected()
{
    const std::optional<SimklConnectionState> state = read(simklState).dataValue();
    // The order of the tests matters: takeJustConnected() is reached only when the state is
    // connected, so notifications during the PIN phases do not call it.
    if (state && std::holds_alternative<SimklConnected>(*state) && notifier(simklState).takeJustConnected())
        emit linked();
}

// A page not yet attached counts as loading, though phase() answers "notConnected" for it.
bool SimklPageState::loading() const { return !isAttached() || read(simklState).isLoading(); }

QString SimklPageState::phase() const
{
    const std::optional<SimklConnectionState> state = snapshot();
    if (!state)
        return QStringLiteral("notConnected");
    // The numbers are positions in the SimklConnectionState variant. Reordering its alternatives
    // would change the phases without a compile error, so both must be changed together. Index 0
    // falls to the default.
    switch (state->index()) {
    case 1:
        return QStringLiteral("connecting");
    case 2:
        return QStringLiteral("pinPending");
    case 3:
        return QStringLiteral("connected");
    case 4:
        return QStringLiteral("error");
    default:
        return QStringLiteral("notConnected");
    }
}

QString SimklPageState::userName() const
{
    return partValue<SimklConnected>(snapshot(), QString(), [](const auto& part) { return part.account.userName; });
}

bool SimklPageState::needsReauth() const
{
    return partValue<SimklConnected>(snapshot(), false, [](const auto& part) { return part.account.needsReauth; });
}

bool SimklPageState::isLegacy() const
{
    return partValue<SimklConnected>(snapshot(), false, [](const auto& part) { return part.account.isLegacy; });
}

QString SimklPageState::userCode() const
{
    return partValue<SimklPinPending>(snapshot(), QString(), [](const auto& part) { return part.userCode; });
}

QString SimklPageState::verificationUrl() const
{
    return partValue<SimklPinPending>(snapshot(), QString(), [](const auto& part) { return part.verificationUrl; });
}

int SimklPageState::expiresIn() const
{
    return partValue<SimklPinPending>(snapshot(), 0, [](const auto& part) { return part.expiresIn; });
}

// Joins "not attached" and "no data yet" into one empty result, so the getters need a single check
// and never read the state of a detached page.
std::optional<SimklConnectionState> SimklPageState::snapshot() const
{
    return isAttached() ? read(simklState).dataValue() : std::nullopt;
}

QString SimklPageState::lastSync() const
{
    const std::optional<SimklConnectionState> state = snapshot();
    if (!state || !std::holds_alternative<SimklConnected>(*state))
        return {};
    // Refers into the local state above, which lives until the method returns.
    const std::optional<QDateTime>& at = std::get<SimklConnected>(*state).account.lastSyncAt;
    // Case matters in this format: MM is the month and mm the minutes.
    return at ? at->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// The map has an entry for each SimklFeature in every phase; without a connected account the
// values come from a default SimklFeatures. QML can thus look up any feature name and find a bool.
QVariantMap SimklPageState::features() const
{
    QVariantMap map;
    const std::optional<SimklConnectionState> state = snapshot();
    const SimklFeatures features = state && std::holds_alternative<SimklConnected>(*state)
                                       ? std::get<SimklConnected>(*state).account.features
                                       : SimklFeatures{};
    for (const SimklFeature feature : enumValues<SimklFeature>())
        map.insert(enumName(feature), features.has(feature));
    return map;
}

// A refused code is told through this flag alone; connectionErrorText() answers only for a PIN
// flow that failed to start and stays empty here.
bool SimklPageState::codeRefused() const
{
    const std::optional<SimklConnectionState> state = snapshot();
    return state && simklConnectionFailure<SimklCodeRefused>(*state);
}

QString SimklPageState::connectionErrorText() const
{
    // The snapshot is kept in a local because the failure pointer taken from it is still used in
    // the return below.
    const std::optional<SimklConnectionState> state = snapshot();
    const SimklPinStartFailed* failed = state ? simklConnectionFailure<SimklPinStartFailed>(*state) : nullptr;
    if (!failed)
        return {};
    return errorWords(container(), l10nOf(this), failed->error);
}

// Asks the notifier rather than the state value, so it can be true in phases whose state carries
// no account.
bool SimklPageState::hasPrevious() const { return isAttached() && notifier(simklState).previousConnected.has_value(); }

// The exception itself is stored and worded on each read, so the text follows the current
// language.
QString SimklPageState::lastErrorText() const
{
    if (!m_lastError || !isAttached())
        return {};
    return errorWords(container(), l10nOf(this), m_lastError);
}

void SimklPageState::setBusy(bool importing, bool exporting)
{
    m_importing = importing;
    m_exporting = exporting;
    emit changed();
}

// An empty pointer clears the failure, which is how toggleFeature and disconnectAccount use it
// before a new attempt.
void SimklPageState::setLastError(std::exception_ptr error)
{
    m_lastError = std::move(error);
    emit changed();
}

void SimklPageState::connectAccount()
{
    if (!isAttached())
        return;
    StateContainer* c = &container();
    // The flow is given the container and not the page; what the page shows of it is read back
    // from simklState.
    runDetached(c->services<AppServices>().reporter, QStringLiteral("simkl_pin_start"), startSimklPinFlow(c));
}

void SimklPageState::cancelPin()
{
    if (isAttached())
        cancelSimklPinFlow(container());
}

// Not wrapped in runAction, unlike the feature switch, so a failing poll leaves the page's last
// error as it is.
void SimklPageState::poll(const QString& userCode)
{
    if (!isAttached() || userCode.isEmpty())
        return;
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("simkl_pin_poll"), onSimklPinPolled(c, userCode));
}

void SimklPageState::toggleFeature(const QString& feature, bool value)
{
    // The name must be one of the keys that features() hands out; an unknown one is ignored before
    // anything is cleared or started.
    const std::optional<SimklFeature> which = enumFromName<SimklFeature>(QStringView(feature));
    if (!isAttached() || !which)
        return;
    StateContainer* c = &container();
    setLastError({});
    runDetached(c->services<AppServices>().reporter, QStringLiteral("simkl_feature"),
                runAction(QPointer<SimklPageState>(this), toggleSimklFeature(c, *which, value)));
}

void SimklPageState::disconnectAccount()
{
    if (!isAttached())
        return;
    StateContainer* c = &container();
    setLastError({});
    runDetached(c->services<AppServices>().reporter, QStringLiteral("simkl_disconnect"),
                runAction(QPointer<SimklPageState>(this), disconnectSimklAccount(c)));
}

void SimklPageState::runSimklImport()
{
    // Only a second import is refused; a running export does not block this one.
    if (!isAttached() || m_importing)
        return;
    StateContainer* c = &container();
    // Set directly instead of through setLastError because setBusy on the next line emits
    // changed() for both.
    m_lastError = {};
    // The export flag is passed back as it stands, so starting an import does not clear it.
    setBusy(true, m_exporting);
    runDetached(c->services<AppServices>().reporter, QStringLiteral("simkl_import"),
                runTransfer(QPointer<SimklPageState>(this), c, true));
}

void SimklPageState::runSimklExport()
{
    if (!isAttached() || m_exporting)
        return;
    StateContainer* c = &container();
    m_lastError = {};
    setBusy(m_importing, true);
    runDetached(c->services<AppServices>().reporter, QStringLiteral("simkl_export"),
                runTransfer(QPointer<SimklPageState>(this), c, false));
}

void SimklPageState::copySimklCode()
{
    const QString code = userCode();
    // The code is empty unless a PIN is pending, so in other phases the clipboard keeps its
    // content.
    if (code.isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(code);
    if (!isAttached() || currentAppSurface(container()) == AppSurface::desktop)
        return;
    showNotice(container(), QStringLiteral("simkl:code-copied"), [](const OstrelL10n& l10n) {
        return l10n.text(QStringLiteral("Code copied"), QStringLiteral("Code copié"));
    });
}

QString SimklConnectedDialogState::step() const
{
    // These names are what QML compares with, so they must stay as they are even if an enumerator
    // is renamed. With no default branch, compilers can warn about an enumerator that is not
    // handled.
    switch (m_step) {
    case SimklDialogStep::exportStep:
        return QStringLiteral("export");
    case SimklDialogStep::importStep:
        return QStringLiteral("import");
    case SimklDialogStep::done:
        return QStringLiteral("done");
    case SimklDialogStep::loading:
        break;
    }
    return QStringLiteral("loading");
}

// Goes back to "loading" and drops an earlier error before the preview is asked for. When detached
// there is nobody to ask, so absent counts take the dialog straight to "done".
void SimklConnectedDialogState::start()
{
    m_step = SimklDialogStep::loading;
    m_errorText.clear();
    emit changed();
    if (!isAttached()) {
        previewRead(std::nullopt, std::nullopt);
        return;
    }
    runDetached(container().services<AppServices>().reporter, QStringLiteral("simkl_preview"),
                readPreview(QPointer<SimklConnectedDialogState>(this), clientOf(container())));
}

void SimklConnectedDialogState::previewRead(std::optional<int> ostrel, std::optional<int> simkl)
{
    // The counts must be stored before the step is chosen, since stepAfterExport() reads m_simkl.
    m_ostrel = ostrel.value_or(0);
    m_simkl = simkl.value_or(0);
    // Counts of 3 and 5 start with the export, 0 and 5 go straight to the import, and 0 and 0 end
    // at "done". The optional is tested rather than m_ostrel, because a stored 0 cannot tell a
    // missing preview from nothing to export.
    if (!ostrel)
        m_step = SimklDialogStep::done;
    else if (m_ostrel >= 1)
        m_step = SimklDialogStep::exportStep;
    else
        m_step = stepAfterExport();
    emit changed();
}

void SimklConnectedDialogState::skip()
{
    // transferEnded works out the next step from m_step, so moving it during a transfer would make
    // the dialog jump over a step.
    if (m_busy)
        return;
    m_errorText.clear();
    // Skipping the export still offers the import when Simkl has at least one item; from any other
    // step the dialog is done.
    m_step = m_step == SimklDialogStep::exportStep ? stepAfterExport() : SimklDialogStep::done;
    emit changed();
}

void SimklConnectedDialogState::confirm()
{
    if (m_busy || (m_step != SimklDialogStep::exportStep && m_step != SimklDialogStep::importStep))
        return;
    // Set before the transfer starts because transferEnded clears it. Set afterwards, it could
    // stay true when a transfer ends at once.
    m_busy = true;
    emit changed();
    const bool exporting = m_step == SimklDialogStep::exportStep;
    std::shared_ptr<ApiClient> client = isAttached() ? clientOf(container()) : nullptr;
    if (!isAttached()) {
        // Ending through transferEnded releases m_busy; otherwise confirm() and skip() would go on
        // refusing. The step stays where it was.
        transferEnded({}, {}, std::make_exception_ptr(std::runtime_error("no container")));
        return;
    }
    runDetached(container().services<AppServices>().reporter, QStringLiteral("simkl_first_transfer"),
                runDialogTransfer(QPointer<SimklConnectedDialogState>(this), std::move(client), exporting));
}

// A failure keeps the current step, so confirm() tries the same transfer again. Success moves on
// using the counts from the preview, which are not read anew: after an export with m_simkl at 5
// comes the import, with 0 the end.
void SimklConnectedDialogState::transferEnded(const QString& failedPrefixEn, const QString& failedPrefixFr,
                                              std::exception_ptr error)
{
    m_busy = false;
    if (error) {
        const OstrelL10n& l10n = l10nOf(this);
        m_errorText = l10n.text(failedPrefixEn, failedPrefixFr) +
                      (isAttached() ? errorWords(container(), l10n, error) : QString());
    } else {
        m_errorText.clear();
        m_step = m_step == SimklDialogStep::exportStep ? stepAfterExport() : SimklDialogStep::done;
    }
    emit changed();
}

} // namespace ostrel
