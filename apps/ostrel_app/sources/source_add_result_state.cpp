// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_add_result_state.h"

#include "core/app_language.h"
#include "core/count_text.h"
#include "core/redaction.h"
#include "sources/onboarding_sources_state.h"
#include "sources/source_list_ops.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"
#include "sources/source_usage.h"
#include "sources/user_error_text.h"

#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

using Self = QPointer<SourceAddResultState>;

// A continuation that ends while the app's state goes away (the window closing) has nothing
// left to show.
template <typename F> void guarded(F&& step)
{
    // Keeps an exception thrown while updating the screen from leaving the coroutine that called
    // it.
    try {
        step();
    } catch (...) {
    }
}

QCoro::Task<void> awaitValidation(Self screen, std::shared_ptr<SourceAddCall> call)
{
    std::optional<SourceValidationResult> result;
    std::exception_ptr error;
    // After this block either the result or the error is set, never both, and validationEnded
    // relies on that to tell the cases apart.
    try {
        result = (co_await SourceAddCall::join(call)).second;
    } catch (...) {
        error = std::current_exception();
    }
    if (screen)
        guarded([&] { screen->validationEnded(result, error); });
}

// A failed sync ends the wait like the time limit does: the record decides.
QCoro::Task<void> awaitCatalog(Self screen, std::function<QCoro::Task<void>(QString)> runner, QString id,
                               quint64 generation)
{
    // Starting the runner is inside the try as well, so a sync that cannot even start still ends
    // the wait.
    try {
        QCoro::Task<void> run = runner(id);
        co_await std::move(run);
    } catch (...) {
    }
    // The generation is the one the wait began with; catalogWaitEnded uses it to recognise a sync
    // that belongs to an abandoned wait.
    if (screen)
        guarded([&] { screen->catalogWaitEnded(generation); });
}

QCoro::Task<void> readRecord(Self screen, std::shared_ptr<SourceRecordsStore> store, QString id, quint64 generation)
{
    // A failed read leaves this empty, just like a record that does not exist, and
    // settleFromRecord turns both into "timeout".
    std::optional<SourceRecord> record;
    try {
        record = co_await store->findSourceRecord(id);
    } catch (...) {
    }
    if (screen)
        guarded([&] { screen->settleFromRecord(generation, record); });
}

QCoro::Task<void> retest(Self screen, std::shared_ptr<SourceListOperations> ops, QString id, quint64 generation)
{
    std::optional<SourceRecord> record;
    try {
        record = co_await ops->testSource(id);
        // Activation is awaited before the screen is told, so the source is already active when
        // retestEnded starts the catalog wait.
        if (record->health.toLower() == u"healthy") {
            co_await ops->setSourceActive(id, true);
        }
    } catch (...) {
        // The analysing view stays; "Continue without waiting" settles it.
        co_return;
    }
    if (screen)
        guarded([&] { screen->retestEnded(generation, record); });
}

QVariantMap action(const QString& label, const char* name, const char* focusId, bool primary, const char* icon = "")
{
    // The "action" text comes back through activate, so each name used here needs a branch there.
    return {{QStringLiteral("label"), label},
            {QStringLiteral("action"), QString::fromLatin1(name)},
            {QStringLiteral("focusId"), QString::fromLatin1(focusId)},
            {QStringLiteral("primary"), primary},
            {QStringLiteral("icon"), QString::fromLatin1(icon)}};
}

} // namespace

SourceAddResultState::SourceAddResultState(QObject* parent)
    : ViewModel(parent)
{
}

SourceAddResultState::~SourceAddResultState()
{
    m_waitTimer.cancel();
    m_skipTimer.cancel();
    // If the queued step of start has not run yet, no hold was taken and none is given back; that
    // step then finds the screen gone.
    if (m_holding && isAttached()) {
        changeSourceAdditionHold(container(), -1);
    }
}

void SourceAddResultState::bind()
{
    // The signal fires for progress of any source; progressText picks out the entry of this one.
    listen(indexProgress, [this](const IndexProgressMap&) { emit progressChanged(); });
    // The texts are worked out when they are read, so a language switch has to signal both groups
    // for the screen to read them again.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this))) {
        connect(language, &AppLanguage::languageChanged, this, &SourceAddResultState::changed);
        connect(language, &AppLanguage::languageChanged, this, &SourceAddResultState::progressChanged);
    }
}

const OstrelL10n& SourceAddResultState::l10n() const
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    // English is used when the engine has no language object.
    return l10nForLanguage(language && language->isFrench() ? OstrelLocale::fr : OstrelLocale::en);
}

bool SourceAddResultState::tv() const { return isAttached() && sourceScreensOnTv(container()); }

void SourceAddResultState::setSourceId(const QString& id)
{
    if (id == m_sourceId)
        return;
    m_sourceId = id;
    emit changed();
}

void SourceAddResultState::setOnboarding(bool onboarding)
{
    if (onboarding == m_onboarding)
        return;
    m_onboarding = onboarding;
    emit changed();
}

void SourceAddResultState::setPending(const QVariant& value)
{
    m_pendingValue = value;
    // Any other value, such as an empty one, leaves no pending add; the title then says that the
    // source was not found.
    if (value.metaType() == QMetaType::fromType<PendingSourceAdd>())
        m_pending = value.value<PendingSourceAdd>();
    else
        m_pending.reset();
    emit changed();
}

void SourceAddResultState::start()
{
    // The started mark is set only once attached, so a call that came too early can be repeated,
    // while a second real one does nothing.
    if (m_started || !isAttached())
        return;
    m_started = true;
    // No background-task notices while the user waits here.
    QPointer<SourceAddResultState> self(this);
    // Runs from the event loop after start has returned. The screen may be gone or detached by
    // then, so both are checked again before the hold is taken.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || self->m_holding || !self->isAttached())
                return;
            self->m_holding = true;
            changeSourceAdditionHold(self->container(), 1);
        },
        Qt::QueuedConnection);
    if (!m_pending)
        return;
    // A call that is still running, as handed over by the TV route, comes first: its result
    // decides whether the catalog wait begins at all.
    if (m_pending->validation) {
        beginAnalysing();
        awaitValidation(this, m_pending->validation);
        return;
    }
    // The form already waited for the add and its test failed, so the screen settles without an
    // analysing phase.
    if (m_pending->validationFailure) {
        m_validationCode = m_pending->validationFailure->code;
        m_validationDetail = m_pending->validationFailure->detail;
        settle(QStringLiteral("validation_failed"));
        return;
    }
    // Neither a call nor a failure: the source is stored and passed its test, and only its catalog
    // is awaited.
    beginAnalysing();
    waitForSourceCatalog();
}

void SourceAddResultState::beginAnalysing()
{
    m_analysing = true;
    // Must be cleared for a retry, since every handler that ends a wait ignores its news while the
    // screen is settled.
    m_settled = false;
    m_outcome.clear();
    m_skipTimer.cancel();
    // Off the TV surface skipping is open at once; on TV it opens when the timer fires. No signal
    // is needed then, because skip reads the flag when it is called.
    m_skipOpen = !tv();
    if (!m_skipOpen) {
        QPointer<SourceAddResultState> self(this);
        m_skipTimer = container().scheduler().singleShot(tvSkipGuard, [self] {
            if (self)
                self->m_skipOpen = true;
        });
    }
    emit changed();
}

void SourceAddResultState::validationEnded(const std::optional<SourceValidationResult>& result,
                                           std::exception_ptr error)
{
    // The user may have skipped while the test ran; a late result must not replace the outcome on
    // screen.
    if (m_settled)
        return;
    if (error) {
        // An exception carries no validation code, so an older one is dropped and only the detail
        // text is kept.
        m_validationCode.reset();
        m_validationDetail = userErrorText(l10n(), error).detail;
        settle(QStringLiteral("validation_failed"));
        return;
    }
    if (result && !result->ok) {
        m_validationCode = result->errorCode;
        m_validationDetail = result->message;
        settle(QStringLiteral("validation_failed"));
        return;
    }
    waitForSourceCatalog();
}

void SourceAddResultState::waitForSourceCatalog()
{
    // The new number voids whatever was still running for an earlier wait, whether sync, timer,
    // record read or retest.
    const quint64 generation = ++m_generation;
    QPointer<SourceAddResultState> self(this);
    m_waitTimer.cancel();
    // Armed before the sync starts: a sync that ends at once goes through catalogWaitEnded, which
    // has to find this timer in order to cancel it.
    m_waitTimer = container().scheduler().singleShot(catalogWait, [self, generation] {
        if (self)
            self->catalogWaitEnded(generation);
    });
    awaitCatalog(this, read(syncSourceRunner), m_sourceId, generation);
}

void SourceAddResultState::catalogWaitEnded(quint64 generation)
{
    if (generation != m_generation || m_settled)
        return;
    // The first of the sync's end and the time limit reads the record; the other is ignored.
    ++m_generation;
    m_waitTimer.cancel();
    // The read carries the raised number. If the sync and the timer both hold 3, the first to end
    // makes it 4 and reads with 4, while the other still brings 3 and is turned away.
    readRecord(this, read(sourceRecordsStoreHolder), m_sourceId, m_generation);
}

void SourceAddResultState::settleFromRecord(quint64 generation, const std::optional<SourceRecord>& record)
{
    // A skip or a retry during the read has raised the number, so the record of the old wait is
    // dropped here.
    if (generation != m_generation || m_settled)
        return;
    if (!record) {
        settle(QStringLiteral("timeout"));
        return;
    }
    // Set before the outcome is chosen, so it is in place for every state when settle signals.
    m_singleDevice = record->enforceSingleDevicePlayback;
    switch (record->indexState) {
    case SourceIndexState::ready:
        // The counts must be filled before settle, which sends the usage event with their sum. A
        // missing count becomes 0.
        m_movies = record->lastIndexMovieCount.value_or(0);
        m_series = record->lastIndexSeriesCount.value_or(0);
        m_channels = record->channelCount.value_or(0);
        settle(QStringLiteral("success"));
        break;
    case SourceIndexState::empty:
        settle(QStringLiteral("empty"));
        break;
    case SourceIndexState::stale:
    case SourceIndexState::error:
        // The text may be missing or blank; message then shows a general sentence instead.
        m_indexError = record->lastIndexError;
        settle(QStringLiteral("error"));
        break;
    default:
        // Any other state means the index has not reached an end yet, which the user sees as still
        // loading in the background.
        settle(QStringLiteral("timeout"));
        break;
    }
}

void SourceAddResultState::retestEnded(quint64 generation, const std::optional<SourceRecord>& record)
{
    if (generation != m_generation || m_settled || !record)
        return;
    // A passed retest is not an outcome yet: the catalog wait follows, as after a first successful
    // test.
    if (record->health.toLower() == u"healthy") {
        waitForSourceCatalog();
        return;
    }
    m_validationCode = record->lastErrorCode;
    // The record gives only a code, so the detail of the earlier failure must not stay beside it.
    m_validationDetail.reset();
    settle(QStringLiteral("validation_failed"));
}

void SourceAddResultState::settle(const QString& outcome)
{
    // Every outcome goes through here. The flags and the outcome are set before the signal, so the
    // screen reads a consistent state, and both timers stop because nothing is awaited any more.
    m_analysing = false;
    m_settled = true;
    m_outcome = outcome;
    m_waitTimer.cancel();
    m_skipTimer.cancel();
    emit changed();
    sendAddResultViewedEvent();
}

// Once per visit, also when "Retry" leads to a second outcome.
void SourceAddResultState::sendAddResultViewedEvent()
{
    // The sent mark is set only after these checks pass, so an outcome that could not be reported
    // does not use up the visit's single event.
    if (m_eventSent || !m_pending || m_outcome.isEmpty() || !isAttached())
        return;
    m_eventSent = true;
    // The label joins kind and outcome, for example "xtream:success". Only success adds a value:
    // 120 movies, 30 series and 50 channels give 200.
    SourceUsageEvent event{QStringLiteral("add_result_viewed"), m_pending->sourceKind + u':' + m_outcome, {}};
    if (m_outcome == u"success")
        event.value = double(m_movies + m_series + m_channels);
    sendSourceUsage(container(), std::move(event));
}

void SourceAddResultState::skip()
{
    if (m_settled || !m_skipOpen)
        return;
    // Settling alone would not be enough: a retry clears m_settled, and a late answer to the
    // skipped wait would then count. Its old number keeps it out.
    ++m_generation;
    settle(QStringLiteral("timeout"));
}

void SourceAddResultState::activate(const QString& name)
{
    const QString detail = QStringLiteral("/settings/sources/") + m_sourceId;
    // The names are those set in actions; an unknown one does nothing.
    if (name == u"explore")
        explore();
    else if (name == u"sources")
        emit navigate(QStringLiteral("/settings/sources"));
    else if (name == u"detail")
        emit navigate(detail);
    else if (name == u"another")
        emit navigate(QStringLiteral("/settings/sources/add"));
    else if (name == u"edit")
        emit navigate(detail + QStringLiteral("/edit"));
    else if (name == u"retry-indexing")
        retrySourceIndexing();
    else if (name == u"retry-validation")
        retrySourceValidation();
}

void SourceAddResultState::explore()
{
    // In onboarding the next location comes from the preferences. When there is none, or the
    // screen is detached, the signal tells the host that the step is over.
    if (m_onboarding) {
        Preferences* preferences = isAttached() ? read(preferencesAccess) : nullptr;
        const std::optional<QString> next =
            preferences ? finishOnboardingSourcesStep(*preferences) : std::optional<QString>();
        if (next)
            emit navigate(*next);
        else
            emit onboardingStepFinished();
    } else
        emit navigate(QStringLiteral("/home"));
}

void SourceAddResultState::retrySourceIndexing()
{
    // Only the indexing is repeated; the connection is not tested again.
    m_indexError.reset();
    beginAnalysing();
    waitForSourceCatalog();
}

void SourceAddResultState::retrySourceValidation()
{
    beginAnalysing();
    // Raised here because no catalog wait starts yet. Until the retest ends no time limit runs,
    // and only skip can end the analysing view.
    const quint64 generation = ++m_generation;
    retest(this, read(sourceListOperationsSource), m_sourceId, generation);
}

QString SourceAddResultState::title() const
{
    const OstrelL10n& t = l10n();
    // Tested before the outcome, since without a pending add start never begins a wait.
    if (!m_pending)
        return t.text(QStringLiteral("Source not found"), QStringLiteral("Source introuvable"));
    if (m_outcome == u"empty")
        return t.text(QStringLiteral("This source is empty"), QStringLiteral("Cette source est vide"));
    if (m_outcome == u"error")
        return t.text(QStringLiteral("The source could not be read"), QStringLiteral("Impossible de lire la source"));
    if (m_outcome == u"timeout")
        return t.text(QStringLiteral("Still loading in the background"),
                      QStringLiteral("Le chargement continue en arrière-plan"));
    if (m_outcome == u"validation_failed")
        return t.text(QStringLiteral("We couldn't validate this source"),
                      QStringLiteral("Impossible de valider cette source"));
    // Covers success and also the analysing phase, when the outcome is still empty.
    return t.text(QStringLiteral("Source added"), QStringLiteral("Source ajoutée"));
}

QString SourceAddResultState::message() const
{
    const OstrelL10n& t = l10n();
    // An index that is ready but counts nothing is shown as still loading; with content, the
    // counts speak for themselves and the message stays empty.
    if (m_outcome == u"success")
        return m_movies + m_series + m_channels > 0 ? QString()
                                                    : t.text(QStringLiteral("Its content is still loading."),
                                                             QStringLiteral("Son contenu se charge encore."));
    if (m_outcome == u"empty")
        return t.text(QStringLiteral("Check its address, then try again."),
                      QStringLiteral("Vérifie son adresse, puis réessaie."));
    if (m_outcome == u"error") {
        if (m_indexError && !m_indexError->trimmed().isEmpty())
            return sourceVerificationErrorText(t, *m_indexError).text;
        return t.text(QStringLiteral("Something went wrong. Try again in a moment."),
                      QStringLiteral("Un problème est survenu. Réessaie dans un instant."));
    }
    if (m_outcome == u"timeout")
        return t.text(
            QStringLiteral("This is taking longer than usual. You can keep going, it will finish on its own."),
            QStringLiteral("C'est plus long que d'habitude. Tu peux continuer, ça se termine tout seul."));
    if (m_outcome == u"validation_failed")
        return sourceVerificationErrorText(t, m_validationCode.value_or(QString()), m_validationDetail).text;
    return QString();
}

QString SourceAddResultState::details() const
{
    if (m_outcome != u"validation_failed")
        return QString();
    // Takes the detail from the same lookup whose main text message shows, so the two always
    // describe the same failure.
    return sourceVerificationErrorText(l10n(), m_validationCode.value_or(QString()), m_validationDetail)
        .detail.value_or(QString());
}

QString SourceAddResultState::progressText() const
{
    if (!isAttached() || !m_analysing)
        return QString();
    const IndexProgressMap progress = read(indexProgress);
    const auto found = progress.find(m_sourceId);
    // No entry for this source yet means no text, not a zero count.
    if (found == progress.end())
        return QString();
    return indexingProgressText(l10n(), found->second.liveChannels, found->second.entries);
}

QVariantList SourceAddResultState::counts() const
{
    QVariantList out;
    if (m_outcome != u"success")
        return out;
    const OstrelL10n& t = l10n();
    auto add = [&](qint64 count, const char* one, const char* other, const char* frenchOne, const char* frenchOther) {
        // Empty kinds are left out: 120 movies, 0 series and 1 channel give two rows, "Movies" and
        // "Channel".
        if (count <= 0)
            return;
        const bool singular = takesSingular(t, count);
        // The labels are plain byte strings with accented letters, so they have to be read as
        // UTF-8.
        const QString label =
            t.text(QString::fromUtf8(singular ? one : other), QString::fromUtf8(singular ? frenchOne : frenchOther));
        out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("count"), formatCount(t, count)}});
    };
    add(m_movies, "Movie", "Movies", "Film", "Films");
    add(m_series, "Series", "Series", "Série", "Séries");
    add(m_channels, "Channel", "Channels", "Chaîne", "Chaînes");
    return out;
}

QVariantList SourceAddResultState::actions() const
{
    const OstrelL10n& t = l10n();
    const QString open = t.text(QStringLiteral("Open the source"), QStringLiteral("Ouvrir la source"));
    if (m_outcome == u"success")
        return {action(t.text(QStringLiteral("Explore"), QStringLiteral("Explorer")), "explore", "add-result:explore",
                       true),
                action(t.text(QStringLiteral("My sources"), QStringLiteral("Mes sources")), "sources",
                       "add-result:sources", false)};
    if (m_outcome == u"empty")
        return {action(open, "detail", "add-result:detail", true),
                action(t.text(QStringLiteral("Try another source"), QStringLiteral("Réessayer avec une autre source")),
                       "another", "add-result:another", false)};
    if (m_outcome == u"error")
        return {action(t.text(QStringLiteral("Retry"), QStringLiteral("Réessayer")), "retry-indexing",
                       "add-result:retry-indexing", true, "icon.refresh"),
                action(open, "detail", "add-result:detail", false)};
    // "Continue" shares the "explore" action, so it also finishes the onboarding step, but it has
    // a focus id of its own.
    if (m_outcome == u"timeout")
        return {action(t.text(QStringLiteral("Continue"), QStringLiteral("Continuer")), "explore",
                       "add-result:continue", true),
                action(open, "detail", "add-result:detail", false)};
    if (m_outcome == u"validation_failed")
        return {action(t.text(QStringLiteral("Edit details"), QStringLiteral("Modifier la saisie")), "edit",
                       "add-result:edit", true, "icon.edit"),
                action(t.text(QStringLiteral("Retry"), QStringLiteral("Réessayer")), "retry-validation",
                       "add-result:retry-validation", false),
                action(open, "detail", "add-result:detail", false)};
    // While analysing there are no buttons from this list; skip is called separately.
    return {};
}

} // namespace ostrel
