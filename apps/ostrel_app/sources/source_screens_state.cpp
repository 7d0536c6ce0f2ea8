// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_screens_state.h"

#include "core/app_language.h"
#include "core/app_toasts.h"
#include "core/background_tasks.h"
#include "core/count_text.h"
#include "core/run_detached.h"
#include "sources/source_errors.h"
#include "sources/source_issues.h"
#include "sources/source_labels.h"
#include "sources/source_list_ops.h"
#include "sources/source_ops_state.h"
#include "sources/source_screens_counts.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"
#include "sources/user_error_text.h"

#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

// Turns the stored source records, sync blocks and running background tasks into the texts, flags
// and rows shown by the source list and the source detail page. Free functions choose the wording;
// SourceListState and SourceDetailState call them from getters that read the shared state afresh,
// and their changed signal tells the page to ask again. User actions start detached coroutines
// that write through the store or the list operations. Both screens must be attached before they
// read the container, which is why many getters test isAttached() or begin with record().
QString text(const OstrelL10n& l10n, const char* english, const char* french)
{
    // The literals hold accented letters and the ellipsis sign, so they are decoded as UTF-8 and
    // not as Latin-1.
    return l10n.text(QString::fromUtf8(english), QString::fromUtf8(french));
}

// Picks the first value with something besides white space and returns it trimmed, so a blank
// first value doesn't hide the second: "  " and " TIMEOUT " give "TIMEOUT". With both blank or
// unset the result is nullopt, not an empty string.
std::optional<QString> firstNonBlank(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a && !a->trimmed().isEmpty())
        return a->trimmed();
    if (b && !b->trimmed().isEmpty())
        return b->trimmed();
    return std::nullopt;
}

QString syncingText(const OstrelL10n& l10n) { return text(l10n, "Syncing…", "Synchronisation…"); }

// Puts the separator between two parts that both have text. A label without a status comes out
// alone, with no dangling dot, and two missing parts give an empty string.
QString joined(const std::optional<QString>& a, const std::optional<QString>& b)
{
    QStringList parts;
    if (a && !a->isEmpty())
        parts << *a;
    if (b && !b->isEmpty())
        parts << *b;
    return parts.join(QStringLiteral(" · "));
}

// The floating notice of a failed action, only while the screen is still there.
void showErrorNotice(QPointer<ViewModel> screen, StateContainer& container, std::exception_ptr error)
{
    // The action may finish after its page was destroyed; the QPointer is null by then and the
    // failure is dropped without a toast.
    if (!screen)
        return;
    AppToast toast;
    toast.id = QStringLiteral("source-screen-error");
    toast.kind = AppNotificationKind::error;
    // The builder keeps the exception itself, not a finished text, so the wording is made with the
    // language handed in when the builder is called. The captured exception_ptr keeps the error
    // alive until then.
    toast.titleBuilder = [error](const OstrelL10n& l10n) { return userErrorText(l10n, error).text; };
    container.notifier(appToastsSource).show(std::move(toast));
}

// Wraps an action so that its exception ends here as a toast and doesn't reach whoever runs the
// wrapper. The task and the QPointer are taken by value because they must live in the coroutine
// frame across the wait; the container is a plain pointer and has to outlive the task.
QCoro::Task<void> runReportingFailure(QPointer<ViewModel> screen, StateContainer* container, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        showErrorNotice(screen, *container, std::current_exception());
    }
}

// Changes one field by reading the record from the store, editing it and writing the whole record
// back. Reading it here, not from the screen's list, keeps the other fields as the store has them
// at that moment. The id is a value because it is used after the coroutine may have suspended.
QCoro::Task<void> storeSingleDevice(StateContainer* container, QString id, bool value)
{
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    std::optional<SourceRecord> record = co_await store->findSourceRecord(id);
    // A source removed in the meantime must not be written back as a new record, so the missing
    // record raises an error before the upsert.
    if (!record)
        throw SourceException(QStringLiteral("SOURCE_NOT_FOUND"), QStringLiteral("SOURCE_NOT_FOUND"));
    record->enforceSingleDevicePlayback = value;
    co_await store->upsertSourceRecord(*record);
    // Comes after the awaited write, so that the list read again from here on can include the new
    // value.
    container->invalidateState(sourceListState);
}

// Emits deleted() after the deletion has completed. If it throws, the signal is skipped and the
// page isn't told to leave; if the page is already gone, the deletion still runs to its end.
QCoro::Task<void> deleteAndLeave(QPointer<SourceDetailState> screen, StateContainer* container, QString id)
{
    co_await deleteSource(container, id);
    if (screen)
        emit screen->deleted();
}

// Waits for the counts and hands them to the callback while the screen still exists. The callback
// is held by value, so its captures stay valid across the wait. On failure it isn't called, and
// the screen's earlier numbers stay as they were.
QCoro::Task<void> loadCounts(QPointer<SourceDetailState> screen, StateContainer* container, QString id,
                             std::function<void(SourceContentCounts)> apply)
{
    try {
        const SourceContentCounts counts = co_await countSourceContent(*container, id);
        if (screen)
            apply(counts);
    } catch (...) {
        // The chips stay hidden; the catalogues answer again after the next run.
    }
}

} // namespace

// Gives a short label for the three index states that need one: empty, error and stale. Other
// states, syncing among them, return nullopt, which callers read as nothing to report. For an
// error, the index error goes before the last error code.
std::optional<QString> sourceStatusLabel(const OstrelL10n& l10n, const SourceRecord& record)
{
    switch (record.indexState) {
    case SourceIndexState::empty:
        return text(l10n, "Nothing to play", "Aucun contenu");
    case SourceIndexState::error:
        return sourceErrorLabel(l10n, firstNonBlank(record.lastIndexError, record.lastErrorCode));
    case SourceIndexState::stale:
        return text(l10n, "Out of date", "Pas à jour");
    default:
        return std::nullopt;
    }
}

// Maps an error code to a short label. The table is searched for an exact match first, then codes
// beginning with HTTP_ share one label: HTTP_403 gives "Link refused". An unset, blank or unknown
// code ends at "Couldn't be read", so the result is never empty.
QString sourceErrorLabel(const OstrelL10n& l10n, const std::optional<QString>& rawCode)
{
    const QString code = rawCode.value_or(QString()).trimmed();
    struct Row {
        const char* code;
        const char* english;
        const char* french;
    };
    static const Row rows[] = {
        {"AUTH_FAILED", "Sign-in refused", "Identifiants refusés"},
        {"ACCOUNT_EXPIRED", "Plan expired", "Abonnement expiré"},
        {"CONNECTION_LIMIT", "Connection limit", "Trop de connexions"},
        {"NETWORK_ERROR", "Can't be reached", "Injoignable"},
        {"TIMEOUT", "Not responding", "Ne répond pas"},
        {"HOST_NOT_FOUND", "Address not found", "Adresse introuvable"},
        {"NOT_FOUND", "Address not found", "Adresse introuvable"},
        {"SERVER_ERROR", "Server down", "Serveur en panne"},
        {"LINK_REJECTED", "Link refused", "Lien refusé"},
        {"CERTIFICATE_ERROR", "Unsafe connection", "Connexion non sûre"},
        {"INVALID_RESPONSE", "Unsupported format", "Format non pris en charge"},
        {"PAYLOAD_TOO_LARGE", "List too large", "Liste trop lourde"},
        {"INVALID_SOURCE", "Details missing", "Infos manquantes"},
        {"EMPTY_PLAYLIST", "Nothing to play", "Aucun contenu"},
        {"NO_USABLE_RESOURCE", "Nothing to play", "Aucun contenu"},
        {"LIVE_INDEX_WOULD_EMPTY", "No channels sent", "Aucune chaîne reçue"},
    };
    for (const Row& row : rows) {
        if (code == QLatin1String(row.code))
            return text(l10n, row.english, row.french);
    }
    if (code.startsWith(QLatin1String("HTTP_")))
        return text(l10n, "Link refused", "Lien refusé");
    return text(l10n, "Couldn't be read", "Lecture impossible");
}

// Decides the status in order: an inactive source has none, a syncing one says so, and then a
// block may turn the label into "Waiting".
std::optional<QString> sourceSyncStatusText(const OstrelL10n& l10n, const SourceRecord& record,
                                            const std::optional<SourceSyncBlock>& block)
{
    if (!record.isActive)
        return std::nullopt;
    if (record.indexState == SourceIndexState::syncing)
        return syncingText(l10n);
    const std::optional<QString> label = sourceStatusLabel(l10n, record);
    // A block replaces the label just where there is something to wait for: a state with a label,
    // such as stale, or an idle source. In another state the block is ignored and the result stays
    // nullopt.
    if (block && (label || record.indexState == SourceIndexState::idle))
        return text(l10n, "Waiting", "En attente");
    return label;
}

// Looks for the catalogue task of one source by its full key, so id "a1" matches "sync:catalog:a1"
// but not "sync:catalog:a12". The prefix has to agree with the key under which the task is
// announced.
bool catalogSyncRunningIn(const QList<BackgroundTaskNotice>& tasks, const QString& sourceId)
{
    const QString key = QStringLiteral("sync:catalog:") + sourceId;
    return std::any_of(tasks.begin(), tasks.end(),
                       [&key](const BackgroundTaskNotice& task) { return task.key == key; });
}

// Here the target is a gap in the list as it was before the row was lifted out, not the row's
// final index. An invalid start returns the list unchanged.
SourceRecordList movedForDrag(SourceRecordList records, int from, int to)
{
    if (from < 0 || from >= records.size())
        return records;
    // Taking the row out shifts the later ones up by one. Moving A from 0 to gap 3 in A B C D
    // makes the target 2, and the result is B C A D; moving D from 3 to 1 needs no shift and gives
    // A D B C.
    if (from < to)
        --to;
    const SourceRecord moved = records.takeAt(from);
    // The size is read after the removal, so the clamp allows insertion at the very end: with four
    // records, a target of 9 first becomes 8 and then 3.
    records.insert(std::clamp(to, 0, int(records.size())), moved);
    return records;
}

// ---- the list

void SourceListState::bind()
{
    // Created before the list is listened to, because takeStored() passes through
    // acknowledgeShown(), which does nothing without it.
    m_acknowledger = std::make_shared<SourceIssueAcknowledger>(
        container().scheduler(), [container = &container()](const SourceRecordList& sources) {
            container->notifier(sourceIssueSeenMap).acknowledgeSourceIssues(sources);
        });
    listen(
        sourceListState, [this](const auto&) { takeStored(); }, true);
    watch(sourceSyncBlocks, &SourceListState::changed);
    watch(backgroundTasksSource, &SourceListState::changed);
    m_surface = listenToSourceScreensSurface(container(), [this] { emit changed(); });
    // The texts are built in the getters, so a language change has to emit changed() for the page
    // to fetch them again. No language object may exist yet, hence the test.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &SourceListState::changed);
}

const OstrelL10n& SourceListState::l10n() const { return l10nOf(this); }

void SourceListState::takeStored()
{
    // A list that comes from elsewhere replaces any order not stored yet.
    const SourceRecordList given = read(sourceListState).dataValue().value_or(SourceRecordList{});
    // The comparison is with the last list received, not with the order on screen. Say A B was
    // received and the user made it B A: another notice with A B leaves B A in place, while a list
    // that differs from A B replaces it.
    if (given != m_given) {
        m_given = given;
        m_local = given;
    }
    acknowledgeShown();
    emit changed();
}

// Before the screen is attached this just keeps the flag, since the container can't be read yet.
// Issues are then acknowledged when takeStored() runs.
void SourceListState::setListShown(bool shown)
{
    if (m_listShown == shown)
        return;
    m_listShown = shown;
    if (isAttached())
        acknowledgeShown();
    emit changed();
}

void SourceListState::acknowledgeShown()
{
    // Issues count as seen once the list is on screen and its data has arrived; without data, the
    // empty local list would be reported as what the user saw.
    if (!m_listShown || !m_acknowledger || !read(sourceListState).hasData())
        return;
    SourceRecordList active;
    for (const SourceRecord& record : m_local) {
        if (record.isActive)
            active.append(record);
    }
    // Inactive sources were left out above, so a problem on a switched-off source isn't marked as
    // seen by opening the list.
    m_acknowledger->shown(sourcesNeedingAttentionOf(active));
}

QString SourceListState::phase() const
{
    if (!isAttached())
        return QStringLiteral("loading");
    const auto value = read(sourceListState);
    // The error is tested first, so a value that has both an error and data is shown as an error.
    return value.hasError()  ? QStringLiteral("error")
           : value.hasData() ? QStringLiteral("data")
                             : QStringLiteral("loading");
}

QString SourceListState::errorText() const
{
    if (!isAttached())
        return {};
    const auto value = read(sourceListState);
    return value.hasError() ? userErrorText(l10n(), value.error()).text : QString();
}

bool SourceListState::tv() const { return isAttached() && sourceScreensShowTv(container()); }

// Builds the rows from m_local, not from the stored list, so an order the user has just made is
// visible before it is saved. A detached screen gives no rows.
QVariantList SourceListState::rows() const
{
    QVariantList out;
    if (!isAttached())
        return out;
    const SourceSyncBlocks blocks = read(sourceSyncBlocks);
    const QList<BackgroundTaskNotice> tasks = read(backgroundTasksSource);
    for (const SourceRecord& record : m_local) {
        const auto found = blocks.find(record.id);
        const std::optional<SourceSyncBlock> block =
            found == blocks.end() ? std::nullopt : std::optional<SourceSyncBlock>(found->second);
        const bool syncing = record.indexState == SourceIndexState::syncing;
        // A running catalogue task counts as syncing here even when the record's own state doesn't
        // say so yet. The TV status below looks at the record alone: with an idle record and a
        // running task, the first subtitle says "Syncing…" and the TV one doesn't.
        const std::optional<QString> status = catalogSyncRunningIn(tasks, record.id) || syncing
                                                  ? std::optional<QString>(syncingText(l10n()))
                                                  : sourceSyncStatusText(l10n(), record, block);
        const std::optional<QString> tvStatus =
            syncing ? std::optional<QString>(syncingText(l10n())) : sourceSyncStatusText(l10n(), record, block);
        out.append(QVariantMap{{QStringLiteral("id"), record.id},
                               {QStringLiteral("name"), record.name},
                               {QStringLiteral("kind"), record.type.id},
                               {QStringLiteral("active"), record.isActive},
                               {QStringLiteral("subtitle"), joined(sourceLabel(record), status)},
                               {QStringLiteral("tvSubtitle"), joined(sourceLabel(record, true), tvStatus)}});
    }
    return out;
}

void SourceListState::retry() { container().invalidateState(sourceListState); }

void SourceListState::setActive(const QString& id, bool active)
{
    runDetached(container().read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("setSourceActive"),
                runReportingFailure(this, &container(),
                                    container().read(sourceListOperationsSource)->setSourceActive(id, active)));
}

// Shows the new order at once and saves it in the background. m_given is deliberately left alone:
// takeStored() needs it to tell a repeat of the old list from a new one.
void SourceListState::store(SourceRecordList records)
{
    m_local = std::move(records);
    emit changed();
    runDetached(
        container().read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("reorderSources"),
        runReportingFailure(this, &container(), container().read(sourceListOperationsSource)->reorderSources(m_local)));
}

// Takes a gap as its target, as movedForDrag() does. The start is checked here, while a target
// beyond the ends is left to the clamp there.
void SourceListState::drop(int from, int to)
{
    if (from == to || from < 0 || from >= m_local.size())
        return;
    store(movedForDrag(m_local, from, to));
}

// Unlike drop(), the target is the row's final index, so no shift is needed: in A B C, index 1
// with delta 1 gives A C B. A step past either end is ignored, not clamped, and nothing is stored.
void SourceListState::move(int index, int delta)
{
    const int target = index + delta;
    if (index < 0 || index >= m_local.size() || target < 0 || target >= m_local.size())
        return;
    SourceRecordList next = m_local;
    const SourceRecord moved = next.takeAt(index);
    next.insert(target, moved);
    store(std::move(next));
}

// ---- the detail page

void SourceDetailState::setSourceId(const QString& id)
{
    if (id == m_id)
        return;
    m_id = id;
    // A page given its id before it is attached can't count yet; bind() does the first count in
    // that case. The id is set before this call because recount() reads it.
    if (isAttached())
        recount();
    emit changed();
}

void SourceDetailState::bind()
{
    watch(sourceListState, &SourceDetailState::changed);
    watch(sourceSyncBlocks, &SourceDetailState::changed);
    watch(backgroundTasksSource, &SourceDetailState::changed);
    m_surface = listenToSourceScreensSurface(container(), [this] { emit changed(); });
    // The numbers are not part of the source list, so a new revision of the search index or of the
    // live catalogue has to start a fresh count.
    listen(searchIndexRevision, [this](const auto&) { recount(); });
    listen(liveCatalogRevision, [this](const auto&) { recount(); });
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &SourceDetailState::changed);
    recount();
}

void SourceDetailState::recount()
{
    if (m_id.isEmpty())
        return;
    // Counts overlap when the id or a revision changes quickly, and they may finish in another
    // order. If source A starts count 1 and source B count 2, a late answer to count 1 no longer
    // equals m_countSerial and is dropped, so A's numbers don't land on B's page.
    const quint64 serial = ++m_countSerial;
    QPointer<SourceDetailState> self(this);
    runDetached(container().read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("countSourceContent"),
                loadCounts(self, &container(), m_id, [self, serial](const SourceContentCounts& counts) {
                    if (!self || serial != self->m_countSerial)
                        return;
                    self->m_total = counts.index.total;
                    self->m_movies = counts.index.movies;
                    self->m_series = counts.index.series;
                    self->m_episodes = counts.index.episodes;
                    self->m_channels = counts.channels;
                    emit self->changed();
                }));
}

const OstrelL10n& SourceDetailState::l10n() const { return l10nOf(this); }

// Finds this page's record in the current list and returns a copy. It is empty when the screen is
// detached, the list has no data or the id isn't in it, so callers must test it before use.
std::optional<SourceRecord> SourceDetailState::record() const
{
    if (!isAttached())
        return std::nullopt;
    const std::optional<SourceRecordList> list = read(sourceListState).dataValue();
    if (!list)
        return std::nullopt;
    for (const SourceRecord& record : *list) {
        if (record.id == m_id)
            return record;
    }
    return std::nullopt;
}

// Reads the container without testing isAttached(). Call it after record() has returned a value,
// as the callers here do, since that proves the screen is attached.
std::optional<SourceSyncBlock> SourceDetailState::block() const
{
    const SourceSyncBlocks blocks = read(sourceSyncBlocks);
    const auto found = blocks.find(m_id);
    return found == blocks.end() ? std::nullopt : std::optional<SourceSyncBlock>(found->second);
}

QString SourceDetailState::phase() const
{
    if (!isAttached())
        return QStringLiteral("loading");
    const auto value = read(sourceListState);
    if (value.hasError())
        return QStringLiteral("error");
    if (value.isLoading())
        return QStringLiteral("loading");
    // "missing" is reached once the list is neither failed nor loading, so a source isn't called
    // missing while its list is still on the way.
    return record() ? QStringLiteral("data") : QStringLiteral("missing");
}

QString SourceDetailState::errorText() const
{
    if (!isAttached())
        return {};
    const auto value = read(sourceListState);
    return value.hasError() ? userErrorText(l10n(), value.error()).text : QString();
}

QString SourceDetailState::name() const
{
    const auto r = record();
    return r ? r->name : QStringLiteral("Sources");
}
QString SourceDetailState::kind() const
{
    const auto r = record();
    return r ? r->type.id : QString();
}
bool SourceDetailState::active() const
{
    const auto r = record();
    return r && r->isActive;
}
bool SourceDetailState::singleDevice() const
{
    const auto r = record();
    return r && r->enforceSingleDevicePlayback;
}
bool SourceDetailState::tv() const { return isAttached() && sourceScreensShowTv(container()); }

// Explains why the catalogue isn't up to date. Syncing goes first, and a waiting note needs both a
// block and an active source. The connection limit has its own text; other reasons share the
// playback one.
QString SourceDetailState::statusNote() const
{
    const auto r = record();
    if (!r)
        return {};
    if (r->indexState == SourceIndexState::syncing)
        return syncingText(l10n());
    const auto b = block();
    if (!b || !r->isActive)
        return {};
    if (b->reason == SourceIndexWaitReason::connectionLimit)
        return text(l10n(),
                    "Your provider is refusing another connection for now. Ostrel will try again on its own in a "
                    "few minutes.",
                    "Ton fournisseur refuse une connexion de plus pour l’instant. Ostrel réessaiera tout seul dans "
                    "quelques minutes.");
    return text(l10n(), "This source is playing right now. Its catalogue will update once playback ends.",
                "Cette source est en cours de lecture. Son catalogue sera mis à jour à la fin de la lecture.");
}

// Gives a key for the waiting note alone: the conditions match those under which statusNote()
// reaches its block texts, so the syncing note has none. Change the two methods together.
QString SourceDetailState::statusNoteKey() const
{
    const auto r = record();
    if (!r || r->indexState == SourceIndexState::syncing || !r->isActive || !block())
        return {};
    return QStringLiteral("source-detail:index-wait");
}

// An empty source never shows the banner, even with an error code stored, because empty() reports
// that state separately.
bool SourceDetailState::showErrorBanner() const
{
    const auto r = record();
    if (!r || r->indexState == SourceIndexState::empty)
        return false;
    const bool hasError =
        (r->lastErrorCode && !r->lastErrorCode->isEmpty()) || (r->lastIndexError && !r->lastIndexError->isEmpty());
    if (!hasError)
        return false;
    const auto b = block();
    // While a connection-limit block is in force, the matching index error is not shown as a
    // failure too; for an active source that isn't syncing, statusNote() tells of the wait.
    // Another index error still brings up the banner.
    return !(b && b->reason == SourceIndexWaitReason::connectionLimit &&
             r->lastIndexError.value_or(QString()) == QLatin1String("CONNECTION_LIMIT"));
}

QString SourceDetailState::errorTitle() const
{
    const auto r = record();
    if (!r)
        return {};
    // The state's label wins, so a stale source is titled "Out of date" whatever its error code.
    // For a state without a label, the title comes from the last error code.
    return sourceStatusLabel(l10n(), *r).value_or(sourceErrorLabel(l10n(), r->lastErrorCode));
}

// Writes up to two lines: the index error, then the verification error.
QString SourceDetailState::errorLines() const
{
    const auto r = record();
    if (!r)
        return {};
    QStringList lines;
    // The index error is kept as its code: the line is its text in the UI language.
    if (r->lastIndexError && !r->lastIndexError->trimmed().isEmpty())
        lines << sourceErrorToastText(l10n(), r->lastIndexError->trimmed())
                     .value_or(text(l10n(), "Something went wrong. Try again in a moment.",
                                    "Un problème est survenu. Réessaie dans un instant."));
    if (r->lastErrorCode && !r->lastErrorCode->isEmpty()) {
        const QString line = sourceVerificationErrorText(l10n(), *r->lastErrorCode).text;
        // Two different codes can lead to the same sentence, so the comparison is on the finished
        // text, not on the codes.
        if (!lines.contains(line))
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

bool SourceDetailState::empty() const
{
    const auto r = record();
    return r && r->indexState == SourceIndexState::empty;
}

// Builds the chips from the last finished count. Until one arrives the members are unset and read
// as zero, and a zero count makes no chip.
QVariantList SourceDetailState::counts() const
{
    QVariantList out;
    const auto r = record();
    if (!r)
        return out;
    const qint64 live = m_channels.value_or(0);
    // The counted live channels are preferred when there is at least one; otherwise the number
    // kept in the record fills in. Zero counted with 120 in the record shows 120.
    const qint64 channels = live >= 1 ? live : r->channelCount.value_or(0);
    const OstrelL10n& t = l10n();
    auto chip = [&out, &t](const char* one, const char* other, const char* frenchOne, const char* frenchOther,
                           qint64 count, const QString& icon) {
        if (count <= 0)
            return;
        // Whether a number takes the singular depends on the language, so the choice is left to
        // takesSingular() and not to a test for 1.
        const QString label = takesSingular(t, count) ? text(t, one, frenchOne) : text(t, other, frenchOther);
        out.append(QVariantMap{{QStringLiteral("label"), label},
                               {QStringLiteral("count"), count},
                               {QStringLiteral("countText"), formatCount(t, count)},
                               {QStringLiteral("icon"), icon}});
    };
    chip("Movie", "Movies", "Film", "Films", m_movies.value_or(0), QStringLiteral("icon.film"));
    chip("Series", "Series", "Série", "Séries", m_series.value_or(0), QStringLiteral("icon.play"));
    // Episodes stand in for missing series: 0 series and 40 episodes show "Episodes 40", while 3
    // series and 40 episodes show the series chip alone.
    if (m_series.value_or(0) == 0)
        chip("Episode", "Episodes", "Épisode", "Épisodes", m_episodes.value_or(0), QStringLiteral("icon.play"));
    chip("Channel", "Channels", "Chaîne", "Chaînes", channels, QStringLiteral("icon.live"));
    return out;
}

QVariantList SourceDetailState::configRows() const
{
    QVariantList out;
    const auto r = record();
    if (!r)
        return out;
    auto row = [&out, this](const QString& label, const QString& value, const QString& icon) {
        out.append(
            QVariantMap{{QStringLiteral("label"), label},
                        {QStringLiteral("value"), value.isEmpty() ? text(l10n(), "Not set", "Non renseigné") : value},
                        {QStringLiteral("icon"), icon}});
    };
    // An address read from the keychain shows with its credentials masked; one not read in this
    // run shows as the password does.
    SourceConfig config = r->configValues;
    // Works on a copy, so the masking never reaches the record. The key test ignores case, so both
    // "baseUrl" and "m3uUrl" match.
    for (auto it = config.begin(); it != config.end(); ++it) {
        if (it.key().endsWith(u"url", Qt::CaseInsensitive))
            *it = shownSourceAddress(*it);
    }
    // Runs after the address masking, so that the placeholder replaces whatever the key held and
    // isn't itself treated as an address.
    for (auto it = r->secretRefs.begin(); it != r->secretRefs.end(); ++it) {
        if (hasUnreadSecret(*r, it.key()))
            config.insert(it.key(), kShownPassword);
    }
    // The kind decides which rows exist; a kind not named here gives an empty list.
    if (r->type == SourceKind::xtream()) {
        row(text(l10n(), "Base URL", "URL du serveur"), config.value(QStringLiteral("baseUrl")),
            QStringLiteral("icon.external"));
        row(text(l10n(), "Username", "Nom d’utilisateur"), config.value(QStringLiteral("username")),
            QStringLiteral("icon.profile"));
        // Never the stored password: the same mask whatever is kept.
        row(text(l10n(), "Password", "Mot de passe"), kShownPassword, QStringLiteral("icon.eye-off"));
    } else if (r->type == SourceKind::m3u()) {
        row(text(l10n(), "Playlist URL", "URL de la playlist"), config.value(QStringLiteral("m3uUrl")),
            QStringLiteral("icon.external"));
    } else if (r->type == SourceKind::stremio()) {
        row(text(l10n(), "Addon URL", "URL de l'addon"), config.value(QStringLiteral("baseUrl")),
            QStringLiteral("icon.external"));
    }
    return out;
}

bool SourceDetailState::syncShown() const
{
    const auto r = record();
    return r && r->type != SourceKind::stremio();
}

// Offers a sync for an active source with no catalogue task running. The order of the tests
// matters: a found record proves the screen is attached before the task list is read.
bool SourceDetailState::canSync() const
{
    const auto r = record();
    return r && r->isActive && !catalogSyncRunningIn(read(backgroundTasksSource), m_id);
}

bool SourceDetailState::guideRefreshShown() const
{
    const auto r = record();
    // An Xtream source qualifies by its kind alone, while an M3U source also needs a guide
    // address.
    return r && (r->type == SourceKind::xtream() || (r->type == SourceKind::m3u() && hasGuideAddress(*r)));
}

void SourceDetailState::retry() { container().invalidateState(sourceListState); }

void SourceDetailState::setActive(bool active)
{
    runDetached(container().read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("setSourceActive"),
                runReportingFailure(this, &container(),
                                    container().read(sourceListOperationsSource)->setSourceActive(m_id, active)));
}

void SourceDetailState::setSingleDevice(bool value)
{
    runDetached(container().read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("setSourceSingleDevice"),
                storeSingleDevice(&container(), m_id, value));
}

void SourceDetailState::syncCatalog()
{
    const auto r = record();
    // The record is looked up again at the moment of the call, so a source switched off or removed
    // since the page was drawn gets no request.
    if (!r || !r->isActive)
        return;
    container().read(sourceSyncControlSource)->requestSourceSync(m_id, std::nullopt, true);
    container().invalidateState(sourceListState);
}

void SourceDetailState::refreshGuide()
{
    const auto r = record();
    if (!r || !r->isActive)
        return;
    // A source's own guide has the source's id; the refresh itself never fails the caller.
    if (const std::shared_ptr<GuideControl> guide = container().read(guideControlSource))
        guide->requestGuideRefresh(m_id, true);
}

void SourceDetailState::deleteSource()
{
    // The id is handed over with the task, and the page is held through a QPointer, so the
    // deletion doesn't depend on the page staying open.
    runDetached(container().read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("deleteSource"),
                deleteAndLeave(this, &container(), m_id));
}

} // namespace ostrel
