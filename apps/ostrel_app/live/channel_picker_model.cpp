// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/channel_picker_model.h"

#include "core/app_language.h"
#include "core/app_wide_state.h"
#include "live/live_detached.h"
#include "live/live_screen_text.h"
#include "model/live_channel_rows.h"
#include "model/live_text_rules.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>

#include <cmath>

namespace ostrel {

namespace {

// Drives a live channel picker: a column of groups, the channels of the group shown, a search over
// them and what is on now. The setters, the watched states and the guide's callback lead to
// refresh(), which works out the group shown, filters its channels, asks for their programmes and
// hands the result to the list model. That model resets only when something differs. The group is
// derived again at each use from the selected key and the groups of the moment, with this reserved
// key standing for the user's own channels. A chosen row leaves through pick(), either kept for
// takePick() or given to `onPick`.
inline const QString kMyChannelsKey = QStringLiteral("__live_picker_my_channels__");

// One line of the group column. `mine` marks the user's own channels, whose count is the list's
// size; the other counts come from the group summaries, so they are known before a group's
// channels are loaded.
struct PickerGroupEntry {
    QString key;
    QString label;
    qint64 count = 0;
    bool mine = false;
};

// The widest of the distinct words (runs of non-space) of the labels, each laid out on one line.
qreal widestWordWidth(const QStringList& labels, const QFont& font)
{
    // Static, so the pattern is compiled once and not at each measurement.
    static const QRegularExpression words(QStringLiteral("\\S+"));
    const QFontMetricsF metrics(font);
    QSet<QString> seen;
    qreal widest = 0;
    for (const QString& label : labels)
        for (auto it = words.globalMatch(label); it.hasNext();) {
            const QString word = it.next().captured();
            // Group names often repeat words, and each distinct word needs measuring only once.
            if (seen.contains(word))
                continue;
            seen.insert(word);
            widest = std::max(widest, metrics.horizontalAdvance(word));
        }
    return widest;
}

// The user's own channels come first, and only when there are some. The order matters:
// entryKeyShown() falls back to the first entry.
QList<PickerGroupEntry> entriesOf(const QList<LiveChannelEntry>& mine, const QList<LiveGroupSummary>& groups,
                                  const OstrelL10n& l10n)
{
    QList<PickerGroupEntry> entries;
    if (!mine.isEmpty())
        entries.append({kMyChannelsKey, l10n.text(QStringLiteral("My channels"), QStringLiteral("Mes chaînes")),
                        qint64(mine.size()), true});
    for (const LiveGroupSummary& group : groups)
        entries.append({group.key, group.displayName, group.channelCount, false});
    return entries;
}

} // namespace

QVariant PickerChannelList::data(const QModelIndex& index, int role) const
{
    // A view may still ask with an index from before a reset, so the row is checked against the
    // present list.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LiveChannelEntry& channel = m_rows[index.row()];
    switch (role) {
    case ChannelIdRole:
        return channel.id;
    case NameRole:
        // As the player's channel card names it.
        return normalizeLiveChannelName(channel.name);
    case LogoRole:
        return channel.logoUrl ? channel.logoUrl->toString() : QString();
    case InitialsRole:
        // Initials and tile colour come from the name as the source gave it, not from the
        // normalized one shown in NameRole.
        return channelInitials(channel.name);
    case ColourRole:
        return initialsTileColour(channel.name);
    case CurrentRole:
        return channel.id == m_current;
    case FavouriteRole:
        return m_favourites.contains(channel.id);
    case ProgrammeRole:
        // A channel the guide has nothing for is absent from the map, and value() then gives a
        // default Programmes.
        return m_programmes.value(channel.id).now;
    case ProgressRole:
        return m_programmes.value(channel.id).progress;
    case NextRole:
        return m_programmes.value(channel.id).next;
    }
    return {};
}

QHash<int, QByteArray> PickerChannelList::roleNames() const
{
    return {{ChannelIdRole, "channelId"}, {NameRole, "name"},
            {LogoRole, "logo"},           {InitialsRole, "initials"},
            {ColourRole, "colourIndex"},  {CurrentRole, "current"},
            {FavouriteRole, "favourite"}, {ProgrammeRole, "programme"},
            {ProgressRole, "progress"},   {NextRole, "next"}};
}

void PickerChannelList::reset(QList<LiveChannelEntry> rows, QString currentId, QSet<QString> favourites,
                              QHash<QString, Programmes> programmes)
{
    // A reset makes the views rebuild their rows, and refresh() runs on many signals that change
    // nothing here, so equal content stops at this test.
    if (rows == m_rows && currentId == m_current && favourites == m_favourites && programmes == m_programmes)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    m_current = std::move(currentId);
    m_favourites = std::move(favourites);
    m_programmes = std::move(programmes);
    endResetModel();
}

// Moves the mark without a reset, so the views keep their rows and scroll position; only
// CurrentRole is announced.
void PickerChannelList::setCurrent(const QString& currentId)
{
    if (currentId == m_current)
        return;
    m_current = currentId;
    // An empty list has no first or last index to announce.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {CurrentRole});
}

ChannelPickerModel::ChannelPickerModel(QObject* parent)
    : ViewModel(parent)
    , m_list(this)
{
}

// Stops a search still waiting for its delay.
ChannelPickerModel::~ChannelPickerModel() { m_searchTimer.cancel(); }

void ChannelPickerModel::bind()
{
    watch(liveGroupList, &ChannelPickerModel::refresh);
    watch(myLiveChannels, &ChannelPickerModel::refresh);
    watch(favoriteLiveChannelIds, &ChannelPickerModel::refresh);
    // The count line, "My channels" and the "Next:" lines are texts of the current language.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &ChannelPickerModel::refresh);
    // Fills the picker from what is known at this moment, including a group or channel set before
    // the model was attached.
    refresh();
}

void ChannelPickerModel::setSurface(const QString& surface)
{
    if (surface == m_surface)
        return;
    m_surface = surface;
    emit changed();
}

void ChannelPickerModel::setInitialGroup(const QString& key)
{
    if (key == m_selected)
        return;
    m_selected = key;
    // Before the model is attached the key is only stored, and the refresh() at the end of bind()
    // uses it.
    if (isAttached())
        refresh();
}

void ChannelPickerModel::setCurrentChannelId(const QString& id)
{
    if (id == m_current)
        return;
    m_current = id;
    m_list.setCurrent(id);
    // The group's list may have come before the channel playing was known (the opening group is
    // set first): the start row follows it.
    if (m_currentIndexAtOpen < 0)
        for (int i = 0; i < m_list.rowCount(); ++i)
            if (m_list.rows()[i].id == id) {
                m_currentIndexAtOpen = i;
                break;
            }
    emit changed();
}

void ChannelPickerModel::setPanelWidth(qreal width)
{
    if (qFuzzyCompare(width, m_panelWidth))
        return;
    m_panelWidth = width;
    emit changed();
}

QVariantList ChannelPickerModel::groups() const
{
    QVariantList out;
    if (!isAttached())
        return out;
    const QList<LiveChannelEntry> mine = read(myLiveChannels).dataValue().value_or(QList<LiveChannelEntry>());
    const LiveGroupList groups = read(liveGroupList).dataValue().value_or(LiveGroupList());
    // Built by the same entriesOf() as entryKeyShown(), so the key shown is found among these
    // rows.
    for (const PickerGroupEntry& entry : entriesOf(mine, groups.groups, l10nOf(this)))
        out.append(QVariantMap{{QStringLiteral("key"), entry.key},
                               {QStringLiteral("label"), entry.label},
                               {QStringLiteral("count"), entry.count},
                               {QStringLiteral("mine"), entry.mine}});
    return out;
}

QString ChannelPickerModel::entryKeyShown() const
{
    if (!isAttached())
        return m_selected;
    const QList<LiveChannelEntry> mine = read(myLiveChannels).dataValue().value_or(QList<LiveChannelEntry>());
    const LiveGroupList groups = read(liveGroupList).dataValue().value_or(LiveGroupList());
    const QList<PickerGroupEntry> entries = entriesOf(mine, groups.groups, l10nOf(this));
    for (const PickerGroupEntry& entry : entries)
        if (entry.key == m_selected)
            return m_selected;
    // The selected key is not overwritten when it is missing: the first entry stands in, and the
    // wanted group is shown as soon as it appears in the list.
    return entries.isEmpty() ? m_selected : entries.first().key;
}

QString ChannelPickerModel::shownGroup() const { return entryKeyShown(); }

QString ChannelPickerModel::countLine() const
{
    // A search counts what it found, not the whole group.
    if (!m_search.trimmed().isEmpty() && !loading())
        return channelCountText(l10nOf(this), m_list.rowCount());
    const QString shown = entryKeyShown();
    for (const QVariant& value : groups()) {
        const QVariantMap entry = value.toMap();
        if (entry.value(QStringLiteral("key")).toString() == shown)
            return channelCountText(l10nOf(this), entry.value(QStringLiteral("count")).toLongLong());
    }
    return {};
}

// Nothing inside the optional means the list has not arrived; an empty list means there is no
// channel, or no group to show.
std::optional<QList<LiveChannelEntry>> ChannelPickerModel::sourceList() const
{
    const QString shown = entryKeyShown();
    if (shown == kMyChannelsKey)
        return read(myLiveChannels).dataValue();
    if (shown.isEmpty())
        return QList<LiveChannelEntry>();
    return read(liveChannelsOfGroupState(shown)).dataValue();
}

bool ChannelPickerModel::loading() const
{
    if (!isAttached())
        return true;
    const QString shown = entryKeyShown();
    if (shown.isEmpty())
        return false;
    const bool pending =
        shown == kMyChannelsKey ? read(myLiveChannels).isLoading() : read(liveChannelsOfGroupState(shown)).isLoading();
    // Rows already in the list keep this false, so a group that reloads does not replace them with
    // a loading state.
    return pending && m_list.rowCount() == 0;
}

void ChannelPickerModel::followShownGroup()
{
    const QString shown = entryKeyShown();
    if (shown == m_subscribedGroup)
        return;
    // Recorded before listening, so a refresh() started by the listener finds the same key and
    // does not subscribe again.
    m_subscribedGroup = shown;
    m_groupSubscription = Subscription();
    // The user's own channels need no subscription here, since bind() already watches them.
    if (!shown.isEmpty() && shown != kMyChannelsKey)
        m_groupSubscription = container().listen(liveChannelsOfGroupState(shown), [this](const auto&) { refresh(); });
}

void ChannelPickerModel::refresh()
{
    // Comes first, since the key shown can change without selectGroup(), as when a group leaves
    // the list.
    followShownGroup();
    const QString shown = entryKeyShown();
    QList<LiveChannelEntry> rows = sourceList().value_or(QList<LiveChannelEntry>());
    // Both sides are lowercased and the needle is trimmed, so " News" finds "BBC News"; a search
    // of spaces alone filters nothing.
    const QString needle = m_search.trimmed().toLower();
    if (!needle.isEmpty()) {
        QList<LiveChannelEntry> kept;
        for (const LiveChannelEntry& channel : rows)
            if (channel.name.toLower().contains(needle))
                kept.append(channel);
        rows = std::move(kept);
    }
    // The scroll start is fixed when a group's list is first shown; a search keeps it.
    if (shown != m_listGroup && (!rows.isEmpty() || !loading())) {
        m_listGroup = shown;
        // Stays -1 when the current channel is not among the rows; setCurrentChannelId() may still
        // fill it in later.
        m_currentIndexAtOpen = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].id == m_current) {
                m_currentIndexAtOpen = i;
                break;
            }
    }
    // The guide is asked for the first 300 channels of the list.
    m_nowNext.follow(container(), rows, 300, QStringLiteral("live_picker_programmes"), this, [this] { refresh(); });
    const OstrelL10n& l10n = l10nOf(this);
    const QDateTime now = liveScreenNow(container());
    const QHash<QString, LiveNowNext>& known = m_nowNext.programmes();
    QHash<QString, PickerChannelList::Programmes> programmes;
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        PickerChannelList::Programmes lines;
        // Without a programme on the air, the title and progress keep their defaults.
        if (it->now) {
            lines.now = programmeTitle(it->now->title);
            lines.progress = programmeProgress(it->now->start, it->now->end, now);
        }
        // The TV surface gets no "Next:" line.
        if (it->next && surface() != QStringLiteral("tv"))
            lines.next = nextProgrammeLine(l10n, *it->next);
        programmes.insert(it.key(), lines);
    }
    // The list is replaced before changed() is emitted, because countLine() and loading() read its
    // row count.
    m_list.reset(std::move(rows), m_current, read(favoriteLiveChannelIds), std::move(programmes));
    emit changed();
}

void ChannelPickerModel::showProgramme(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    const std::optional<LiveProgrammeSheet> sheet =
        liveProgrammeSheet(m_list.rows()[row], m_nowNext.programmes(), l10nOf(this), liveScreenNow(container()));
    // No sheet can be made for this channel, so the screen is asked to bind it to a guide instead;
    // a channel without a source sends an empty source id.
    if (!sheet) {
        const LiveChannelEntry& channel = m_list.rows()[row];
        emit guideBindingRequested(channel.id, channel.name, channel.sourceId.value_or(QString()));
        return;
    }
    // Remembered for watchProgrammeChannel(), which plays the row whose sheet is open.
    m_sheetRow = row;
    emit programmeSheet(sheet->channelLine, sheet->logo, sheet->title, sheet->timeRange, sheet->progress);
}

void ChannelPickerModel::watchProgrammeChannel()
{
    // The row is taken and forgotten before the signals go out, so a second call finds -1, which
    // pick() refuses.
    const int row = m_sheetRow;
    m_sheetRow = -1;
    // Empty texts with a progress of -1 tell the screen that there is no sheet any more.
    emit programmeSheet({}, {}, {}, {}, -1);
    pick(row);
}

// initialOffset() multiplies by this height, so it lands on the right row only if the rows are
// drawn this tall.
qreal ChannelPickerModel::rowExtent() const { return surface() == QStringLiteral("tv") ? 76 : 92; }

qreal ChannelPickerModel::initialOffset() const
{
    // Leaves two rows visible above the current one: index 5 at 92 per row gives 276. The first
    // three rows, and the -1 of an unknown one, start at the top.
    return m_currentIndexAtOpen > 2 ? (m_currentIndexAtOpen - 2) * rowExtent() : 0;
}

qreal ChannelPickerModel::groupColumnWidth() const
{
    const qreal minimum = surface() == QStringLiteral("mobile") ? 104 : 132;
    QStringList labels;
    for (const QVariant& value : groups())
        labels << value.toMap().value(QStringLiteral("label")).toString();
    QFont font = QGuiApplication::font();
    font.setPixelSize(15);
    font.setBold(true);
    // Measuring is repeated only when the labels or the font change. The separator keeps the
    // labels "ab", "c" apart from "a", "bc".
    const QString hash = labels.join(QChar(0x1f)) + font.toString();
    if (hash != m_widthHash) {
        m_widthHash = hash;
        m_widestWord = widestWordWidth(labels, font);
    }
    // At least the minimum, because std::clamp needs its lower bound not above its upper one: a
    // panel of 300 gives 102, below both minimums.
    const qreal upper = std::max(minimum, 0.34 * m_panelWidth);
    // The widest word plus 32 around it, so that no word is cut unless the upper bound steps in.
    // On a 600 wide panel that bound is 204, and a word of 120.4 gives 153.
    return std::clamp(std::ceil(m_widestWord + 32), minimum, upper);
}

void ChannelPickerModel::editSearch(const QString& text)
{
    // Each keystroke drops the search still waiting, so only the last text typed within the delay
    // is applied.
    m_searchTimer.cancel();
    if (!text.isEmpty()) {
        QPointer<ChannelPickerModel> self(this);
        m_searchTimer = container().scheduler().singleShot(searchDebounce, [self, text] {
            if (!self)
                return;
            self->m_search = text;
            self->refresh();
        });
        return;
    }
    // Clearing the field takes effect at once, without the delay, and does nothing when no search
    // was applied.
    if (!m_search.isEmpty()) {
        m_search.clear();
        refresh();
    }
}

void ChannelPickerModel::selectGroup(const QString& key)
{
    if (key == m_selected)
        return;
    m_selected = key;
    // The search text is left as it is, so it filters the new group too.
    refresh();
}

// True tells the caller that the picker has asked to close. False means the row is out of range,
// or the choice is being applied with the picker still open.
bool ChannelPickerModel::pick(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return false;
    PickedLiveChannel pick{m_list.rows()[row], std::nullopt};
    if (entryKeyShown() == kMyChannelsKey) {
        QStringList ids;
        // The ids come from the whole list and not from the rows shown, so a search does not
        // shorten the list to zap through.
        for (const LiveChannelEntry& channel : read(myLiveChannels).dataValue().value_or(QList<LiveChannelEntry>()))
            ids << channel.id;
        pick.zapContext = ids;
    }
    // Without a handler the choice waits in `m_pick` for takePick(), and must be stored before
    // closeRequested() lets the owner collect it.
    if (!onPick) {
        m_pick = std::move(pick);
        emit closeRequested(true);
        return true;
    }
    // Picking the channel already current only closes the picker, with false to say that nothing
    // new was chosen.
    if (pick.channel.id == m_current) {
        emit closeRequested(false);
        return true;
    }
    const QString previous = m_current;
    // The mark moves at once, before it is known whether the channel plays; `previous` lets
    // applyPick() put it back. This reads the id from `pick`, so it must come before the move
    // below.
    setCurrentChannelId(pick.channel.id);
    runLiveDetached(QStringLiteral("live_picker_apply"), applyPick(std::move(pick), previous));
    return false;
}

QCoro::Task<void> ChannelPickerModel::applyPick(PickedLiveChannel pick, QString previous)
{
    QPointer<ChannelPickerModel> self(this);
    // Copied now, since `pick` is moved into the handler on the next line.
    const QString picked = pick.channel.id;
    QCoro::Task<bool> applying = onPick(std::move(pick));
    const bool plays = co_await std::move(applying);
    // The mark goes back only if it is still on this pick. After A, B, C in quick order, a failure
    // of B leaves C marked. The picker may also be gone after the wait.
    if (self && !plays && self->m_current == picked)
        self->setCurrentChannelId(previous);
}

// Hands the choice over once; a second call gets nothing.
std::optional<PickedLiveChannel> ChannelPickerModel::takePick() { return std::exchange(m_pick, std::nullopt); }

void ChannelPickerModel::toggleFavourite(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    runLiveDetached(QStringLiteral("live_favourite_toggle"),
                    toggleLiveChannelFavorite(&container(), m_list.rows()[row]));
}

} // namespace ostrel
