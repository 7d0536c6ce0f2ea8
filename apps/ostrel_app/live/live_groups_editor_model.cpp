// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_groups_editor_model.h"

#include "core/app_language.h"
#include "core/app_toasts.h"
#include "core/count_text.h"
#include "core/validation_error.h"
#include "live/live_detached.h"
#include "live/live_screen_text.h"
#include "live/live_user_state.h"

#include <QPointer>

namespace ostrel {

namespace {

// Stores which live groups of a source are shown and in what order, and backs the editor that
// changes them. Visibility and order are saved together, so each write reads back the half it does
// not change and then invalidates only the state of the half it did. The model loads its own copy
// of the sources once, and an edit changes that copy, emits changed and passes the store write to
// save() along with the item as it was before. If the write fails, save() puts that item back and
// shows a toast.
QString trimmedSourceId(const QString& sourceId)
{
    const QString id = sourceId.trimmed();
    // The callers are coroutines, so this exception is kept in their task and surfaces when it is
    // awaited; in the model that is save(), which treats it like a failed write.
    if (id.isEmpty())
        throw EmptyValueError(QStringLiteral("source id is empty"));
    return id;
}

// Not a lambda in save(), whose lifetime check would take its parameter for one of the
// coroutine's own.
QString saveFailedTitle(const OstrelL10n& l10n)
{
    return l10n.text(QStringLiteral("The group change could not be saved."),
                     QStringLiteral("La modification des groupes n’a pas pu être enregistrée."));
}

// Saves the given map as the whole visibility of the source, with the stored order unchanged. The
// id must already be trimmed, as it is also the key of the state invalidated below.
QCoro::Task<void> storeVisibility(StateContainer* container, QString id, QHash<QString, bool> visibility)
{
    const LiveUserStateStore store = container->read(liveGroupPreferencesStore);
    QCoro::Task<QStringList> reading = readLiveGroupOrder(store, id);
    const QStringList order = co_await std::move(reading);
    QCoro::Task<void> saving = saveLiveGroupPreferences(store, id, visibility, order);
    co_await std::move(saving);
    // Only after the save has completed, so that a recomputation reads the new values; a failed
    // save leaves the state as it was.
    container->invalidateState(liveGroupVisibility(id));
}

QCoro::Task<void> replaceVisibility(StateContainer* container, QString sourceId, QList<LiveGroupSummary> groups,
                                    bool visible)
{
    const QString id = trimmedSourceId(sourceId);
    // Built from the given groups alone and not merged with the stored map: hiding a and b saves
    // {a: false, b: false}, and an earlier entry for a group c outside the list is gone, which
    // makes c count as shown.
    QHash<QString, bool> visibility;
    for (const LiveGroupSummary& group : groups)
        visibility.insert(group.key, visible);
    QCoro::Task<void> storing = storeVisibility(container, id, visibility);
    co_await std::move(storing);
}

} // namespace

// The counterpart of storeVisibility: the stored visibility is read and saved back unchanged
// beside the new key order, and only the order state is invalidated.
QCoro::Task<void> setLiveGroupOrder(StateContainer* container, QString sourceId, QStringList keys)
{
    const QString id = trimmedSourceId(sourceId);
    const LiveUserStateStore store = container->read(liveGroupPreferencesStore);
    QCoro::Task<QHash<QString, bool>> reading = readLiveGroupVisibility(store, id);
    const QHash<QString, bool> visibility = co_await std::move(reading);
    QCoro::Task<void> saving = saveLiveGroupPreferences(store, id, visibility, keys);
    co_await std::move(saving);
    container->invalidateState(liveGroupOrder(id));
}

QCoro::Task<void> hideLiveGroups(StateContainer* container, QString sourceId, QList<LiveGroupSummary> groups)
{
    QCoro::Task<void> replacing = replaceVisibility(container, std::move(sourceId), std::move(groups), false);
    co_await std::move(replacing);
}

QCoro::Task<void> showLiveGroups(StateContainer* container, QString sourceId, QList<LiveGroupSummary> groups)
{
    QCoro::Task<void> replacing = replaceVisibility(container, std::move(sourceId), std::move(groups), true);
    co_await std::move(replacing);
}

QCoro::Task<void> setLiveGroupVisible(StateContainer* container, QString sourceId, QString key, bool visible)
{
    const QString id = trimmedSourceId(sourceId);
    const LiveUserStateStore store = container->read(liveGroupPreferencesStore);
    QCoro::Task<QHash<QString, bool>> reading = readLiveGroupVisibility(store, id);
    // The stored map is the base, so the other groups keep their entries and just this key
    // changes.
    QHash<QString, bool> visibility = co_await std::move(reading);
    visibility.insert(key, visible);
    QCoro::Task<void> storing = storeVisibility(container, id, visibility);
    co_await std::move(storing);
}

LiveGroupsEditorModel::LiveGroupsEditorModel(QObject* parent)
    : ViewModel(parent)
{
}

LiveGroupsEditorModel::~LiveGroupsEditorModel() = default;

// Returns before the load is finished; until then the model has no sources and loaded is false.
void LiveGroupsEditorModel::bind() { runLiveDetached(QStringLiteral("live_groups_editor_load"), load()); }

QCoro::Task<void> LiveGroupsEditorModel::load()
{
    // The model can be destroyed while the load is suspended. What the wait needs sits in locals,
    // and no member is touched afterwards until self has been checked.
    QPointer<LiveGroupsEditorModel> self(this);
    StateContainer* where = &container();
    QList<LiveGroupListItem> items;
    try {
        QCoro::Task<QList<LiveGroupListItem>> building = buildLiveGroupSummaries(where);
        items = co_await std::move(building);
    } catch (...) {
        // A failed load shows as no source to manage.
    }
    if (!self)
        co_return;
    // The editor keeps its own copy from here on.
    m_items = std::move(items);
    // Set after a failed load too, with an empty list, so that the view does not wait for ever.
    m_loaded = true;
    emit changed();
}

void LiveGroupsEditorModel::setSurface(const QString& surface)
{
    // One signal serves each property of the model, so emitting it for an unchanged value would
    // make the view read all of them again. The other setters return early for the same reason.
    if (surface == m_surface)
        return;
    m_surface = surface;
    emit changed();
}

void LiveGroupsEditorModel::setCurrentSource(int index)
{
    if (index == m_current)
        return;
    // Stored without a range check: rowsOf answers an index outside the list with no rows, so it
    // may be set before the load is finished.
    m_current = index;
    emit changed();
}

void LiveGroupsEditorModel::setSearchText(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    emit changed();
}

QVariantList LiveGroupsEditorModel::sources() const
{
    QVariantList out;
    const OstrelL10n& l10n = l10nOf(this);
    for (const LiveGroupListItem& item : m_items) {
        // A group without a stored entry counts as shown. With three groups and only {a: false}
        // stored, the counter reads "2 of 3 shown".
        int shown = 0;
        for (const LiveGroupSummary& group : item.groups)
            if (item.visibility.value(group.key, true))
                ++shown;
        const QString s = formatCount(l10n, shown);
        const QString total = formatCount(l10n, item.groups.size());
        // The French participle agrees with the number shown, not with the total.
        const QString frenchShown =
            takesSingular(l10n, shown) ? QStringLiteral(" affiché sur ") : QStringLiteral(" affichés sur ");
        out.append(QVariantMap{
            {QStringLiteral("sourceId"), item.sourceId},
            {QStringLiteral("name"), item.label},
            {QStringLiteral("counter"),
             l10n.text(s + QStringLiteral(" of ") + total + QStringLiteral(" shown"), s + frenchShown + total)}});
    }
    return out;
}

QVariantList LiveGroupsEditorModel::rowsOf(int sourceIndex) const
{
    QVariantList out;
    if (sourceIndex < 0 || sourceIndex >= m_items.size())
        return out;
    const LiveGroupListItem& item = m_items[sourceIndex];
    const OstrelL10n& l10n = l10nOf(this);
    // An empty needle lets each group through, so on TV the search text has no effect even when
    // one is set.
    const QString needle = m_surface == QStringLiteral("tv") ? QString() : m_search.toLower();
    for (const LiveGroupSummary& group : item.groups) {
        const QString label = liveGroupLabel(l10n, group.displayName);
        // The match ignores case and looks in displayName, not in the label the row displays.
        if (!needle.isEmpty() && !group.displayName.toLower().contains(needle))
            continue;
        out.append(QVariantMap{{QStringLiteral("key"), group.key},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("count"), channelCountText(l10n, group.channelCount)},
                               {QStringLiteral("visible"), item.visibility.value(group.key, true)}});
    }
    return out;
}

QVariantList LiveGroupsEditorModel::rows() const { return rowsOf(m_current); }

QString LiveGroupsEditorModel::hideAllQuestion(int sourceIndex) const
{
    const OstrelL10n& l10n = l10nOf(this);
    // An index outside the list gives a count of 0 instead of reading past the end.
    const QString n =
        formatCount(l10n, sourceIndex >= 0 && sourceIndex < m_items.size() ? m_items[sourceIndex].groups.size() : 0);
    return l10n.text(
        QStringLiteral("All ") + n +
            QStringLiteral(" groups of this source disappear from Live. You can bring them back with \"Show all\"."),
        QStringLiteral("Les ") + n +
            QStringLiteral(
                " groupes de cette source disparaissent du Live. Tu peux les rétablir avec « Tout afficher »."));
}

void LiveGroupsEditorModel::toggle(int sourceIndex, const QString& key)
{
    if (sourceIndex < 0 || sourceIndex >= m_items.size())
        return;
    LiveGroupListItem& item = m_items[sourceIndex];
    // Copied before the change, as this is what save() restores when the write fails.
    const LiveGroupListItem before = item;
    // A group without an entry is visible, so its first toggle stores false.
    const bool visible = !item.visibility.value(key, true);
    item.visibility.insert(key, visible);
    emit changed();
    runLiveDetached(QStringLiteral("live_groups_toggle"),
                    save(sourceIndex, before, setLiveGroupVisible(&container(), item.sourceId, key, visible)));
}

void LiveGroupsEditorModel::showAll(int sourceIndex)
{
    if (sourceIndex < 0 || sourceIndex >= m_items.size())
        return;
    LiveGroupListItem& item = m_items[sourceIndex];
    const LiveGroupListItem before = item;
    for (const LiveGroupSummary& group : item.groups)
        item.visibility.insert(group.key, true);
    // The view updates before the write has an outcome. The write itself stores the same value for
    // the same groups through replaceVisibility.
    emit changed();
    runLiveDetached(QStringLiteral("live_groups_show_all"),
                    save(sourceIndex, before, showLiveGroups(&container(), item.sourceId, item.groups)));
}

void LiveGroupsEditorModel::hideAll(int sourceIndex)
{
    if (sourceIndex < 0 || sourceIndex >= m_items.size())
        return;
    LiveGroupListItem& item = m_items[sourceIndex];
    const LiveGroupListItem before = item;
    for (const LiveGroupSummary& group : item.groups)
        item.visibility.insert(group.key, false);
    emit changed();
    runLiveDetached(QStringLiteral("live_groups_hide_all"),
                    save(sourceIndex, before, hideLiveGroups(&container(), item.sourceId, item.groups)));
}

void LiveGroupsEditorModel::moveGroup(int sourceIndex, int from, int to)
{
    if (sourceIndex < 0 || sourceIndex >= m_items.size())
        return;
    LiveGroupListItem& item = m_items[sourceIndex];
    // from is a row and to is a gap between rows, so to may equal the size, which means dropped
    // after the last row.
    if (from < 0 || from >= item.groups.size() || to < 0 || to > item.groups.size())
        return;
    const LiveGroupListItem before = item;
    const LiveGroupSummary moved = item.groups.takeAt(from);
    // The gap was counted with the row still in place, but the list is already one shorter. For
    // [a, b, c] with from 0 and to 3, takeAt leaves [b, c], where 2 is the last valid index to
    // insert at.
    item.groups.insert(reorderTargetIndex(from, to), moved);
    // The complete order is saved, not the single move.
    QStringList keys;
    for (const LiveGroupSummary& group : item.groups)
        keys << group.key;
    emit changed();
    runLiveDetached(QStringLiteral("live_groups_reorder"),
                    save(sourceIndex, before, setLiveGroupOrder(&container(), item.sourceId, keys)));
}

QCoro::Task<void> LiveGroupsEditorModel::save(int sourceIndex, LiveGroupListItem before, QCoro::Task<void> write)
{
    QPointer<LiveGroupsEditorModel> self(this);
    // Fetched while the model is certain to exist, since container() is a member call and the
    // write may outlast the model.
    StateContainer* where = &container();
    try {
        co_await std::move(write);
        // Nothing to emit on success: the editor has shown the new value since the edit.
        co_return;
    } catch (...) {
    }
    // Without the model there is no copy to restore, and the failure passes without a toast.
    if (!self)
        co_return;
    // The stored preferences kept the old value: the editor shows it again and says so.
    if (sourceIndex < m_items.size() && m_items[sourceIndex].sourceId == before.sourceId)
        m_items[sourceIndex] = std::move(before);
    // The old item goes back only if its index still holds the same source; the signal and the
    // toast follow either way.
    emit changed();
    AppToast toast;
    toast.id = QStringLiteral("live-groups:save-failed");
    toast.kind = AppNotificationKind::error;
    // Takes the function and not a finished text, so the title is worded with the OstrelL10n
    // handed to it when it is called.
    toast.titleBuilder = saveFailedTitle;
    showAppToast(where->notifier(appToastsSource), std::move(toast));
}

} // namespace ostrel
