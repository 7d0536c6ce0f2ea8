// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_add_form_state.h"

#include "core/app_language.h"
#include "core/run_detached.h"
#include "sources/source_exception.h"
#include "sources/source_list_ops.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "sources/source_usage.h"
#include "sources/user_error_text.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

namespace ostrel {

bool isValidHttpUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Strict parsing refuses malformed text, such as an address with a space inside, where the
    // tolerant mode would repair it.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    return (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !url.host().isEmpty();
}

namespace {

using AddResult = std::pair<SourceRecord, SourceValidationResult>;

// A continuation that ends while the app's state goes away has nothing left to show.
template <typename F> void guarded(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

// Awaits an add and tells the form, unless the form is gone by then.
QCoro::Task<void> awaitAdd(QPointer<SourceAddFormState> form, std::shared_ptr<SourceAddCall> call, QString kind)
{
    // The form can be destroyed while the add runs, so the pointer is tested again after the await
    // and before each use. The add itself does not depend on the form.
    try {
        const AddResult result = co_await SourceAddCall::join(call);
        // The inner guard keeps an exception thrown while showing the result from reaching the
        // catch below, which would report a stored source as a failed add.
        if (form)
            guarded([&] { form->finishAdd(result.first.id, kind, result.second); });
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (form)
            guarded([&] { form->fail(error); });
    }
    // Tested once more because finishAdd and fail emit signals, and a handler may have destroyed
    // the form.
    if (form)
        form->endBusy();
}

// Keeps the add's outcome for whoever joins it (the result screen), failures included.
QCoro::Task<void> keepOutcome(std::shared_ptr<SourceAddCall> call)
{
    // Only this joiner swallows the failure; awaitAdd joins the same call and handles the outcome
    // for itself.
    try {
        co_await SourceAddCall::join(call);
    } catch (...) {
    }
}

using RecordFinish = void (SourceAddFormState::*)(const QString&);

// Awaits a save or an add-on add and hands the stored record's id to `finish`, unless the form is gone.
QCoro::Task<void> awaitRecord(QPointer<SourceAddFormState> form, QCoro::Task<SourceRecord> task, RecordFinish finish)
{
    // Takes over the task and runs it to its end even when the form goes away, so a save that has
    // begun is not tied to the screen.
    try {
        const SourceRecord record = co_await std::move(task);
        if (form)
            guarded([&] { (form.data()->*finish)(record.id); });
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (form)
            guarded([&] { form->fail(error); });
    }
    if (form)
        form->endBusy();
}

// The fields show the stored password: the keychain is asked when the form opens, not before.
QCoro::Task<void> readForForm(QPointer<SourceAddFormState> form, std::shared_ptr<SourceRecordsStore> store,
                              SourceRecord record)
{
    // The record is moved into the store's call, so this copy is what the fields fall back on when
    // reading the secrets throws.
    SourceRecord read = record;
    try {
        read = co_await store->readSecrets(std::move(record));
    } catch (...) {
        // The fields show what is known; saving keeps what was not read.
    }
    // Reached after a failed read as well: takeReadRecord must run to clear the pending id and
    // fill the fields, or the form would stay in its loading phase.
    if (form)
        guarded([&] { form->takeReadRecord(read); });
}

std::shared_ptr<SourceAddCall> startCall(QCoro::Task<AddResult> task)
{
    // The call is shared: the coroutine below, the form's awaitAdd and, on the TV route, the
    // result screen can all join the one add.
    std::shared_ptr<SourceAddCall> call = SourceAddCall::start(std::move(task), [] {});
    keepOutcome(call);
    return call;
}

} // namespace

SourceAddFormState::SourceAddFormState(QObject* parent)
    : ViewModel(parent)
{
}

// A form that navigated to the result screen still has its hold, and gives it back here.
SourceAddFormState::~SourceAddFormState() { releaseHold(); }

void SourceAddFormState::bind()
{
    listen(
        sourceListState, [this](const auto&) { takeListedRecord(); }, true);
}

const OstrelL10n& SourceAddFormState::l10n() const { return engineL10nOf(this); }

void SourceAddFormState::setKind(const QString& kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
}

void SourceAddFormState::setRecordId(const QString& id)
{
    if (id == m_recordId)
        return;
    m_recordId = id;
    // A new id makes the form fillable again. The old values stay in m_record until
    // setRecordValues replaces them, so recordLoaded tells whether they belong to this id.
    m_recordLoaded = false;
    emit recordChanged();
    // Without a container there is no list to read yet; the listener set up in bind covers that
    // case.
    if (isAttached())
        takeListedRecord();
}

// The fields take the stored values once; later list changes (a sync ending) leave what the
// user types alone.
void SourceAddFormState::takeListedRecord()
{
    // An empty id means an add form, which has no stored values to show.
    if (m_recordId.isEmpty())
        return;
    const std::optional<SourceRecordList> list = read(sourceListState).dataValue();
    // The signal goes out although no field changes, because loadPhase and loadErrorText share it:
    // a list that goes from loading to failed reaches the screen only this way.
    if (m_recordLoaded || !list) {
        emit recordChanged();
        return;
    }
    std::optional<SourceRecord> found;
    for (const SourceRecord& record : *list) {
        if (record.id == m_recordId)
            found = record;
    }
    // A record with secret references is not shown at once: its fields wait until readForForm
    // comes back through takeReadRecord.
    if (found && !found->secretRefs.isEmpty()) {
        // A list change during the read must not start a second one for the same record.
        if (m_readingSecretsOf == found->id)
            return;
        m_readingSecretsOf = found->id;
        const std::shared_ptr<SourceRecordsStore> store = read(sourceRecordsStoreHolder);
        runDetached(store->reporter(), QStringLiteral("readSourceSecrets"), readForForm(QPointer(this), store, *found));
        return;
    }
    // An id that is not in the list ends up here with no record: the form then counts as loaded,
    // with an empty map.
    setRecordValues(found);
}

void SourceAddFormState::takeReadRecord(const SourceRecord& record)
{
    // If the form moved from "a" to "b" and "b" is being read too, the late answer for "a" stops
    // here and leaves the marker for "b" alone.
    if (record.id != m_readingSecretsOf)
        return;
    // Cleared before the next check, so that an outdated answer also frees the marker. If "b" had
    // no secrets, the marker still says "a": it is cleared here, and the values are dropped
    // because m_recordId is "b".
    m_readingSecretsOf.clear();
    if (record.id != m_recordId || m_recordLoaded)
        return;
    setRecordValues(record);
}

QString SourceAddFormState::loadPhase() const
{
    // Loaded values win over the list's state, so a later list failure does not take a filled form
    // away.
    if (m_recordLoaded)
        return QStringLiteral("data");
    if (!isAttached())
        return QStringLiteral("loading");
    return read(sourceListState).hasError() ? QStringLiteral("error") : QStringLiteral("loading");
}

QString SourceAddFormState::loadErrorText() const
{
    if (m_recordLoaded || !isAttached())
        return QString();
    const auto value = read(sourceListState);
    return value.hasError() ? userErrorText(l10n(), value.error()).text : QString();
}

void SourceAddFormState::retryLoad()
{
    // Nothing is awaited here; the reloaded list, or its new failure, arrives through the listener
    // set up in bind.
    if (isAttached())
        container().invalidateState(sourceListState);
}

void SourceAddFormState::setRecordValues(const std::optional<SourceRecord>& record)
{
    // Emptied first, so a missing record leaves no values of the one shown before.
    m_record.clear();
    if (record) {
        const SourceConfig& config = record->configValues;
        auto value = [&config](const char* key) { return config.value(QString::fromLatin1(key)); };
        m_record = {{QStringLiteral("name"), record->name},          {QStringLiteral("kind"), record->type.id},
                    {QStringLiteral("baseUrl"), value("baseUrl")},   {QStringLiteral("username"), value("username")},
                    {QStringLiteral("password"), value("password")}, {QStringLiteral("m3uUrl"), value("m3uUrl")}};
    }
    m_recordLoaded = true;
    emit recordChanged();
}

void SourceAddFormState::setHasCompletion(bool has)
{
    if (has == m_hasCompletion)
        return;
    m_hasCompletion = has;
    emit hasCompletionChanged();
}

bool SourceAddFormState::tvRouteMode() const
{
    // An embedded form is never in this mode, since it must stay to emit completed. The attachment
    // test has to come before container() is used.
    return !m_hasCompletion && isAttached() && sourceScreensOnTv(container());
}

bool SourceAddFormState::checkUrl(const QString& text)
{
    // A refusal has a side effect, the error note. Callers test m_busy first, so a submit during a
    // running add does not change the note.
    if (isValidHttpUrl(text))
        return true;
    setErrorText(l10n().text(QStringLiteral("Invalid URL: it must start with http:// or https://"),
                             QStringLiteral("URL invalide : elle doit commencer par http:// ou https://")));
    return false;
}

void SourceAddFormState::takeHold()
{
    // A form counts at most once in the shared hold, however often it submits.
    if (m_holding || !isAttached())
        return;
    m_holding = true;
    changeSourceAdditionHold(container(), 1);
}

void SourceAddFormState::releaseHold()
{
    // Subtracting only a hold that was taken protects those of other screens: after fail has
    // released it, the destructor must not lower the count again.
    if (!m_holding || !isAttached())
        return;
    m_holding = false;
    changeSourceAdditionHold(container(), -1);
}

void SourceAddFormState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void SourceAddFormState::setErrorText(const QString& text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void SourceAddFormState::endBusy() { setBusy(false); }

void SourceAddFormState::submitXtream(const QString& name, const QString& baseUrl, const QString& username,
                                      const QString& password)
{
    // Only typed addresses are checked here. An accepted suggestion goes straight to addXtream,
    // which therefore tests m_busy itself.
    if (m_busy || !checkUrl(baseUrl))
        return;
    addXtream(name, baseUrl, username, password);
}

void SourceAddFormState::addXtream(const QString& name, const QString& baseUrl, const QString& username,
                                   const QString& password)
{
    if (m_busy || !isAttached())
        return;
    // A blank name gets a default in the current language; any other name is passed on as typed.
    const QString used = name.trimmed().isEmpty()
                             ? l10n().text(QStringLiteral("My Xtream source"), QStringLiteral("Ma source Xtream"))
                             : name;
    const std::shared_ptr<SourceListOperations> ops = read(sourceListOperationsSource);
    const QString kind = QStringLiteral("xtream");
    if (tvRouteMode()) {
        // The location needs the id before the add has stored anything, so it is made here and
        // given to the operation as well. Off this route the id comes from the stored record.
        const QString id = sourceIdSlug(used.trimmed(), Clock::system().now());
        takeHold();
        // The password goes before the username in this call. Both are texts, so swapping them
        // would still compile.
        std::shared_ptr<SourceAddCall> call =
            startCall(ops->addXtreamSource(baseUrl.trimmed(), used, password, username, id));
        // The running call travels with the navigation and the result screen joins it; this form
        // neither awaits it nor turns busy.
        emit navigate(QStringLiteral("/settings/sources/add-result/") + id,
                      QVariant::fromValue(PendingSourceAdd{call, kind, std::nullopt}));
        return;
    }
    // Busy state, note and hold are set before the add starts. An add that ends at once runs fail
    // and endBusy inside awaitAdd, and setting these afterwards would leave the form busy or wipe
    // the new error.
    setBusy(true);
    setErrorText(QString());
    takeHold();
    awaitAdd(this, startCall(ops->addXtreamSource(baseUrl.trimmed(), used, password, username)), kind);
}

void SourceAddFormState::submitM3u(const QString& name, const QString& playlistUrl)
{
    if (m_busy || !checkUrl(playlistUrl) || !isAttached())
        return;
    const QString used =
        name.trimmed().isEmpty() ? l10n().text(QStringLiteral("My M3U"), QStringLiteral("Mon M3U")) : name;
    const std::shared_ptr<SourceListOperations> ops = read(sourceListOperationsSource);
    const QString kind = QStringLiteral("m3u");
    // Same split as in addXtream: a ready-made id and a running call on the TV route, a busy form
    // that waits elsewhere.
    if (tvRouteMode()) {
        const QString id = sourceIdSlug(used.trimmed(), Clock::system().now());
        takeHold();
        std::shared_ptr<SourceAddCall> call = startCall(ops->addM3uSource(playlistUrl.trimmed(), used, id));
        emit navigate(QStringLiteral("/settings/sources/add-result/") + id,
                      QVariant::fromValue(PendingSourceAdd{call, kind, std::nullopt}));
        return;
    }
    setBusy(true);
    setErrorText(QString());
    takeHold();
    awaitAdd(this, startCall(ops->addM3uSource(playlistUrl.trimmed(), used)), kind);
}

void SourceAddFormState::finishAdd(const QString& id, const QString& kind, const SourceValidationResult& result)
{
    // The hold is released by hand because an embedded form may live on after it completes. When
    // navigating, it is kept until the form is destroyed.
    if (m_hasCompletion) {
        releaseHold();
        // A stored source that passed its test is healthy.
        emit completed(result.ok ? QVariant() : QVariant(id));
        return;
    }
    // The null call tells the result screen that the add is over. It then shows the failure if one
    // is set, or waits for the catalog.
    PendingSourceAdd pending{nullptr, kind, std::nullopt};
    // Missing code or message become empty texts; it is the presence of the failure itself that
    // marks the test as failed.
    if (!result.ok)
        pending.validationFailure =
            SourceValidationFailure{result.errorCode.value_or(QString()), result.message.value_or(QString())};
    emit navigate(QStringLiteral("/settings/sources/add-result/") + id, QVariant::fromValue(pending));
}

void SourceAddFormState::fail(std::exception_ptr error)
{
    // The form stays open for another try, and that submit takes a new hold.
    releaseHold();
    setErrorText(userErrorText(l10n(), error).text);
}

void SourceAddFormState::submitAddon(const QString& address)
{
    if (m_busy || !checkUrl(address) || !isAttached())
        return;
    // An add-on takes no hold and skips the result screen; finishAddon leads to the source's own
    // page.
    setBusy(true);
    setErrorText(QString());
    awaitRecord(this, read(sourceListOperationsSource)->addStremioAddonSource(address.trimmed()),
                &SourceAddFormState::finishAddon);
}

void SourceAddFormState::finishAddon(const QString& id)
{
    // The id is passed on even though the add went well, unlike finishAdd, which completes with
    // null for a source that passed its test.
    if (m_hasCompletion)
        emit completed(id);
    else
        emit navigate(QStringLiteral("/settings/sources/") + id, QVariant());
}

void SourceAddFormState::saveXtream(const QString& name, const QString& baseUrl, const QString& username,
                                    const QString& password)
{
    if (m_busy || !checkUrl(baseUrl) || !isAttached())
        return;
    setBusy(true);
    setErrorText(QString());
    // The name goes through as typed, without the default an add would use. The password again
    // comes before the username, here with the record id between them.
    awaitRecord(
        this,
        read(sourceListOperationsSource)->updateXtreamSource(baseUrl.trimmed(), name, password, m_recordId, username),
        &SourceAddFormState::finishSave);
}

void SourceAddFormState::saveM3u(const QString& name, const QString& playlistUrl)
{
    if (m_busy || !checkUrl(playlistUrl) || !isAttached())
        return;
    setBusy(true);
    setErrorText(QString());
    awaitRecord(this, read(sourceListOperationsSource)->updateM3uSource(playlistUrl.trimmed(), name, m_recordId),
                &SourceAddFormState::finishSave);
}

void SourceAddFormState::saveAddon(const QString& address)
{
    if (m_busy || !checkUrl(address) || !isAttached())
        return;
    setBusy(true);
    setErrorText(QString());
    awaitRecord(this, read(sourceListOperationsSource)->updateAddonSource(address.trimmed(), m_recordId),
                &SourceAddFormState::finishSave);
}

void SourceAddFormState::finishSave(const QString& id)
{
    if (m_hasCompletion) {
        emit completed(id);
        return;
    }
    emit navigate(QStringLiteral("/settings/sources/") + id, QVariant());
}

void SourceAddFormState::playlistUrlEdited(const QString& text)
{
    const std::optional<XtreamSuggestion> next = xtreamSuggestionFromPlaylistUrl(text);
    if (!next) {
        // Signals only when a card was there, so typing an ordinary address stays silent.
        if (m_suggestion) {
            m_suggestion.reset();
            emit suggestionChanged();
        }
        return;
    }
    // The same panel and account keep their card (and are not told as shown again), but take
    // the password as it now reads: typing it shows the card before the password is complete.
    const bool same =
        m_suggestion && m_suggestion->baseUrl == next->baseUrl && m_suggestion->username == next->username;
    // Stored even when the card stays: as the password grows from "ab" to "abc", acceptSuggestion
    // must use "abc", though no signal goes out.
    m_suggestion = next;
    if (same)
        return;
    emit suggestionChanged();
    trackSuggestion("shown");
}

void SourceAddFormState::trackSuggestion(const char* action)
{
    if (isAttached())
        sendSourceUsage(container(), {QStringLiteral("xtream_suggestion_") + QLatin1String(action), {}, {}});
}

void SourceAddFormState::acceptSuggestion(const QString& name)
{
    if (!m_suggestion || m_busy)
        return;
    // A copy, because addXtream takes its texts by reference and emits signals whose handlers may
    // replace m_suggestion.
    const XtreamSuggestion suggestion = *m_suggestion;
    trackSuggestion("accepted");
    addXtream(name, suggestion.baseUrl, suggestion.username, suggestion.password);
}

void SourceAddFormState::declineSuggestion()
{
    if (!m_suggestion || m_busy)
        return;
    trackSuggestion("declined");
    // Only the card is dropped; a later edit that still reads as an Xtream address brings it back.
    m_suggestion.reset();
    emit suggestionChanged();
}

} // namespace ostrel
