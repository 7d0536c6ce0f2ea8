// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_bindings_sheet_model.h"

#include "core/app_language.h"
#include "guide/guide_bindings_state.h"
#include "guide/guide_log.h"
#include "guide/guide_store_state.h"
#include "guide/now_next_state.h"
#include "sources/user_error_text.h"

#include <QPointer>
#include <QVariantMap>

namespace ostrel {

// Searches guide channels for one live channel, then saves or removes that channel's binding. The
// ways to start a search meet in search(), which numbers each run; runSearch() publishes its
// answer only while its number is still the latest. choose() and useAutomaticMatching() refuse to
// start while m_busy is set, and their coroutines end in finishWrite(). The coroutines can outlive
// the sheet, so each holds a QPointer and checks it after waiting, before it touches a member.
GuideBindingSheetModel::~GuideBindingSheetModel() { m_searchTimer.cancel(); }

void GuideBindingSheetModel::open(const QString& channelId, const QString& channelName, const QString& sourceId)
{
    // A delayed search left from the previous channel would read the new m_query and repeat the
    // search started below.
    m_searchTimer.cancel();
    m_channelId = channelId;
    m_channelName = channelName;
    // A blank source becomes empty here, which runChoice() turns into a binding without a source.
    m_sourceId = sourceId.trimmed();
    m_query = channelName;
    m_failed = false;
    m_busy = false;
    emit channelChanged();
    emit stateChanged();
    search();
}

// The text is stored at once and only the search waits. Each edit cancels the timer before it, so
// edits at 0, 100 and 200 ms lead to one search at 450 ms.
void GuideBindingSheetModel::editQuery(const QString& text)
{
    m_query = text;
    m_searchTimer.cancel();
    // The scheduler comes from the container, so a detached model keeps the text but starts no
    // timer.
    if (!isAttached())
        return;
    const QPointer<GuideBindingSheetModel> self(this);
    m_searchTimer = container().scheduler().singleShot(kSearchDelay, [self] {
        if (self)
            self->search();
    });
}

void GuideBindingSheetModel::submitQuery(const QString& text)
{
    m_query = text;
    m_searchTimer.cancel();
    search();
}

void GuideBindingSheetModel::retrySearch()
{
    // An edit still waiting for its delay is searched right now, since m_query already holds it.
    m_searchTimer.cancel();
    search();
}

void GuideBindingSheetModel::search()
{
    if (!isAttached())
        return;
    // Raising the number makes the answer of any search still running out of date.
    const quint64 generation = ++m_generation;
    m_searching = true;
    // Earlier results and an earlier error stay in place until the new answer replaces them.
    emit resultsChanged();
    runSearch(m_query, generation);
}

QCoro::Task<void> GuideBindingSheetModel::runSearch(QString query, quint64 generation)
{
    const QPointer<GuideBindingSheetModel> self(this);
    QVariantList found;
    QString failure;
    try {
        StateContainer& state = container();
        QCoro::Task<QList<GuideMatchSource>> reading = currentGuideMatchSources(&state);
        const QList<GuideMatchSource> guides = co_await std::move(reading);
        const QStringList guideIds = guideIdsOf(guides);
        // The sheet may have gone during the first wait; the run then ends before it starts the
        // channel search.
        if (!self)
            co_return;
        const std::shared_ptr<GuideStore> store = state.read(guideMetaReaderState);
        QCoro::Task<QList<GuideChannelHit>> searching = store->guideChannelsByIds(guideIds, query);
        // Hits gather in a local list, so m_results stays untouched until this run proves to be
        // the latest. choose() reads "guideId" and "key" back from these maps.
        for (const GuideChannelHit& hit : co_await std::move(searching))
            found.append(QVariantMap{{QStringLiteral("title"), hit.label},
                                     {QStringLiteral("subtitle"), hit.channelId},
                                     {QStringLiteral("guideId"), hit.guideId},
                                     {QStringLiteral("key"), hit.channelId}});
    } catch (const std::exception& error) {
        logLine(lcGuide(), QStringLiteral("guide channel search failed: ") + QString::fromUtf8(error.what()));
        // The user's text needs the model to find its translations, so without the sheet the
        // failure is only logged.
        if (self)
            failure = userErrorText(engineL10nOf(self), std::current_exception()).text;
    }
    // Only the answer to the latest search, while the sheet is still there.
    if (!self || generation != m_generation)
        co_return;
    // An outdated run never gets here, so it can't clear the flag while a newer search is running.
    // After a failure the list is empty, and after a success the error is.
    m_searching = false;
    m_results = std::move(found);
    m_searchError = std::move(failure);
    emit resultsChanged();
}

void GuideBindingSheetModel::choose(int index)
{
    // A newer search may have replaced the results, so the index is checked against the current
    // list.
    if (m_busy || index < 0 || index >= m_results.size() || !isAttached())
        return;
    const QVariantMap hit = m_results[index].toMap();
    m_busy = true;
    m_failed = false;
    emit stateChanged();
    runChoice(hit.value(QStringLiteral("guideId")).toString(), hit.value(QStringLiteral("key")).toString());
}

void GuideBindingSheetModel::useAutomaticMatching()
{
    if (m_busy || !isAttached())
        return;
    m_busy = true;
    m_failed = false;
    emit stateChanged();
    runRemoval();
}

QCoro::Task<void> GuideBindingSheetModel::runChoice(QString guideId, QString key)
{
    const QPointer<GuideBindingSheetModel> self(this);
    bool ok = true;
    try {
        // Built before the first wait, so the binding carries the channel that was open when the
        // choice was made.
        ChannelGuideBinding binding{m_channelId, guideId, key,
                                    m_sourceId.isEmpty() ? std::nullopt : std::optional<QString>(m_sourceId)};
        QCoro::Task<void> saving = saveChannelGuideBinding(&container(), std::move(binding));
        co_await std::move(saving);
    } catch (const std::exception& error) {
        ok = false;
        logLine(lcGuide(), QStringLiteral("pin not saved: ") + QString::fromUtf8(error.what()));
    }
    if (self)
        finishWrite(ok);
}

QCoro::Task<void> GuideBindingSheetModel::runRemoval()
{
    const QPointer<GuideBindingSheetModel> self(this);
    bool ok = true;
    try {
        QCoro::Task<void> removing = removeChannelGuideBinding(&container(), m_channelId);
        co_await std::move(removing);
    } catch (const std::exception& error) {
        ok = false;
        logLine(lcGuide(), QStringLiteral("pin not removed: ") + QString::fromUtf8(error.what()));
    }
    if (self)
        finishWrite(ok);
}

// A failed write leaves the sheet open with failed set and busy cleared, so the user can choose
// again; only a success emits closed().
void GuideBindingSheetModel::finishWrite(bool ok)
{
    m_busy = false;
    m_failed = !ok;
    emit stateChanged();
    if (ok)
        emit closed();
}

} // namespace ostrel
