// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/mobile_live_browser_model.h"

#include "account/account_scope.h"
#include "core/app_language.h"
#include "core/app_wide_state.h"
#include "live/live_detached.h"
#include "live/live_screen_text.h"
#include "model/current_live_channel.h"
#include "model/live_channel_rows.h"

#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

// Feeds a QML channel list with rows, chips and search built from the shared live state. refresh()
// is the central path: it follows the group or search in view, picks the chip, reads its channels,
// adds guide programmes and hands the rows to MobileLiveRowList, then signals changed and, once
// per page, pageReady. Input goes the other way: the search and chip methods just store a query,
// and the watch set up in bind brings refresh back. Scroll offsets are kept by page key in state
// shared by openingOffset and rememberOffset.
inline const QString kMyChannelsKey = QStringLiteral("__live_picker_my_channels__");
// Both special keys travel in the same string as real group keys, so chipShown tests for them
// before it looks through the groups.
inline const QString kRecentKey = QStringLiteral("__live_picker_recents__");
constexpr int kProgrammeRequestLimit = 300;

// The height a scaled text style adds to a line: (scaled size − size) × line height.
qreal textScaleExtraHeight(qreal fontSize, qreal scale, qreal lineHeight = 1.2)
{
    // At size 15 and scale 1.2 this gives (18 − 15) × 1.2 = 3.6. A scale below 1 would give a
    // negative value, which is raised to 0, so rows do not shrink under their base height.
    return std::max<qreal>(0, (fontSize * scale - fontSize) * lineHeight);
}

} // namespace

MobileLiveQuery MobileLiveQueryNotifier::build(Ref& ref)
{
    // The value is not used: watching the profile makes a profile change build this state again,
    // so one profile's search and chip do not carry over to the next.
    ref.watch(currentProfileId);
    return {};
}

QHash<QString, qreal> LiveBrowserScrollMemory::build(Ref& ref)
{
    // Watched for the dependency alone, so that offsets remembered for one profile are dropped
    // when the profile changes.
    ref.watch(currentProfileId);
    return {};
}

QVariant MobileLiveRowList::data(const QModelIndex& index, int role) const
{
    // m_channels and m_rows are parallel lists with one row for each channel. The bound is tested
    // on the rows alone, so reset must be given lists of equal length.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LiveChannelEntry& channel = m_channels[index.row()];
    const Row& row = m_rows[index.row()];
    switch (role) {
    case ChannelIdRole:
        return channel.id;
    case LabelRole:
        return row.label;
    case LogoRole:
        return channel.logoUrl ? channel.logoUrl->toString() : QString();
    case InitialsRole:
        return channelInitials(channel.name);
    case ColourRole:
        return initialsTileColour(channel.name);
    case NumberRole:
        // 0 stands for "no number to show": channel 12 gives 12, while an absent number, 0 or
        // 12000 gives 0.
        return channel.channelNumber && *channel.channelNumber >= 1 && *channel.channelNumber <= 9999
                   ? *channel.channelNumber
                   : 0;
    case CurrentRole:
        return channel.id == m_current;
    case FavouriteRole:
        return m_favourites.contains(channel.id);
    case ProgrammeRole:
        return row.programme;
    case ProgressRole:
        return row.progress;
    case NextRole:
        return row.next;
    case ExtentRole:
        return row.extent;
    }
    return {};
}

QHash<int, QByteArray> MobileLiveRowList::roleNames() const
{
    return {{ChannelIdRole, "channelId"}, {LabelRole, "label"},         {LogoRole, "logo"},
            {InitialsRole, "initials"},   {ColourRole, "colourIndex"},  {NumberRole, "number"},
            {CurrentRole, "current"},     {FavouriteRole, "favourite"}, {ProgrammeRole, "programme"},
            {ProgressRole, "progress"},   {NextRole, "next"},           {ExtentRole, "extent"}};
}

// refresh runs for many small changes, and a model reset makes a view rebuild its delegates, so
// nothing is reset when the content is equal.
void MobileLiveRowList::reset(QList<LiveChannelEntry> channels, QList<Row> rows, QString currentId,
                              QSet<QString> favourites)
{
    bool sameRows = rows.size() == m_rows.size();
    // Compares each field of a row by hand. A field added to Row has to be added here too, or a
    // change in it alone would not reach the view.
    for (int i = 0; sameRows && i < rows.size(); ++i)
        sameRows = rows[i].label == m_rows[i].label && rows[i].programme == m_rows[i].programme &&
                   rows[i].progress == m_rows[i].progress && rows[i].next == m_rows[i].next &&
                   rows[i].extent == m_rows[i].extent;
    if (sameRows && channels == m_channels && currentId == m_current && favourites == m_favourites)
        return;
    // The lists may be replaced only between the begin and end calls, which tell attached views to
    // drop their indexes and read everything again.
    beginResetModel();
    m_channels = std::move(channels);
    m_rows = std::move(rows);
    m_current = std::move(currentId);
    m_favourites = std::move(favourites);
    endResetModel();
}

MobileLiveBrowserModel::MobileLiveBrowserModel(QObject* parent)
    : ViewModel(parent)
    , m_list(this)
{
}

MobileLiveBrowserModel::~MobileLiveBrowserModel()
{
    m_searchTimer.cancel();
    m_noticeTimer.cancel();
}

// Watches the sources that matter whatever chip is shown. The channels of one group and the
// results of one search depend on the query and are followed in followSources instead.
void MobileLiveBrowserModel::bind()
{
    watch(mobileLiveQueryState, &MobileLiveBrowserModel::refresh);
    watch(currentLiveChannelState, &MobileLiveBrowserModel::refresh);
    watch(liveGroupList, &MobileLiveBrowserModel::refresh);
    watch(myLiveChannels, &MobileLiveBrowserModel::refresh);
    watch(recentLiveChannels, &MobileLiveBrowserModel::refresh);
    watch(favoriteLiveChannelIds, &MobileLiveBrowserModel::refresh);
    // The chips' labels and the rows' "Next:" lines are texts of the current language.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &MobileLiveBrowserModel::refresh);
    // Fills the list for the first time, without waiting for one of the watched values to change.
    refresh();
}

void MobileLiveBrowserModel::setTextScale(qreal scale)
{
    // Zero and negative scales are ignored, and a scale equal up to rounding does not cause a
    // rebuild.
    if (qFuzzyCompare(scale, m_textScale) || scale <= 0)
        return;
    m_textScale = scale;
    // The row heights depend on the scale, so an attached model builds its rows again. Before that
    // there is no state to read, and the new value is merely announced.
    if (isAttached())
        refresh();
    else
        emit changed();
}

void MobileLiveBrowserModel::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    if (isAttached())
        refresh();
    else
        emit changed();
}

QString MobileLiveBrowserModel::storedSearch() const
{
    return isAttached() ? read(mobileLiveQueryState).search : QString();
}

// "Recent" and "My channels" come first and appear when they hold a channel; the groups follow in
// the order of the group list.
QVariantList MobileLiveBrowserModel::chips() const
{
    QVariantList out;
    if (!isAttached())
        return out;
    const OstrelL10n& l10n = l10nOf(this);
    if (!read(recentLiveChannels).dataValue().value_or(QList<LiveChannelEntry>()).isEmpty())
        out.append(
            QVariantMap{{QStringLiteral("key"), kRecentKey},
                        {QStringLiteral("label"), l10n.text(QStringLiteral("Recent"), QStringLiteral("Récents"))},
                        {QStringLiteral("icon"), QStringLiteral("icon.refresh")}});
    if (!read(myLiveChannels).dataValue().value_or(QList<LiveChannelEntry>()).isEmpty())
        out.append(QVariantMap{
            {QStringLiteral("key"), kMyChannelsKey},
            {QStringLiteral("label"), l10n.text(QStringLiteral("My channels"), QStringLiteral("Mes chaînes"))},
            {QStringLiteral("icon"), QStringLiteral("icon.favorite")}});
    for (const LiveGroupSummary& group : read(liveGroupList).dataValue().value_or(LiveGroupList()).groups)
        out.append(QVariantMap{{QStringLiteral("key"), group.key},
                               {QStringLiteral("label"), group.displayName},
                               {QStringLiteral("icon"), QString()}});
    return out;
}

// Tries the stored chip, then the current channel's place, then "My channels", "Recent" and the
// first group. An empty result means there is nothing to choose from yet.
QString MobileLiveBrowserModel::chipShown(const QList<LiveChannelEntry>& recent, const QList<LiveChannelEntry>& mine,
                                          const LiveGroupList& groups) const
{
    const std::optional<QString> stored = read(mobileLiveQueryState).chip;
    auto listed = [&](const QString& key) {
        // A list being read again keeps its chip meanwhile.
        if (key == kRecentKey)
            return !recent.isEmpty() || read(recentLiveChannels).isLoading();
        if (key == kMyChannelsKey)
            return !mine.isEmpty() || read(myLiveChannels).isLoading();
        for (const LiveGroupSummary& group : groups.groups)
            if (group.key == key)
                return true;
        return false;
    };
    // A stored chip that is not listed now is passed over but stays stored, so it is shown again
    // as soon as its list is back.
    if (stored && listed(*stored))
        return *stored;
    // The automatic choice; it is not stored.
    const std::optional<CurrentLiveChannel> current = read(currentLiveChannelState);
    // pick attaches a zapContext to channels taken from the two special chips, so a current
    // channel that has one opens "My channels" rather than its group.
    if (current && current->zapContext && !current->zapContext->isEmpty())
        return kMyChannelsKey;
    if (current) {
        const std::optional<QString> group = groupKeyOfChannel(current->channel);
        // The group has to be listed, and a group key equal to a special key is refused, because
        // listed would then answer for the special list.
        if (group && listed(*group) && *group != kRecentKey && *group != kMyChannelsKey)
            return *group;
    }
    if (!mine.isEmpty())
        return kMyChannelsKey;
    if (!recent.isEmpty())
        return kRecentKey;
    if (!groups.groups.isEmpty())
        return groups.groups.first().key;
    return {};
}

QString MobileLiveBrowserModel::shownChip() const
{
    if (!isAttached())
        return {};
    return chipShown(read(recentLiveChannels).dataValue().value_or(QList<LiveChannelEntry>()),
                     read(myLiveChannels).dataValue().value_or(QList<LiveChannelEntry>()),
                     read(liveGroupList).dataValue().value_or(LiveGroupList()));
}

// Names the page for the scroll memory and for pageReady. Each chip has its own page, such as
// "live-mobile:none" without one, but all searches share a page, so editing the search text does
// not announce a new one.
QString MobileLiveBrowserModel::pageKey() const
{
    if (searching())
        return QStringLiteral("live-mobile:search");
    const QString chip = shownChip();
    return QStringLiteral("live-mobile:") + (chip.isEmpty() ? QStringLiteral("none") : chip);
}

void MobileLiveBrowserModel::followSources()
{
    // Trimmed and lowercased, so "News " and "news" use the same results and do not cause a new
    // subscription.
    const QString search = storedSearch().trimmed().toLower();
    const QString chip = search.isEmpty() ? shownChip() : QString();
    // The special chips need no subscription here, because bind already watches their lists.
    const QString group = chip == kRecentKey || chip == kMyChannelsKey ? QString() : chip;
    if (group != m_subscribedGroup) {
        // The name is stored before listening, so a refresh that comes from inside listen finds
        // the group unchanged and does not subscribe again. The old subscription is let go first,
        // which leaves none while a search or a special chip is shown.
        m_subscribedGroup = group;
        m_groupSubscription = Subscription();
        if (!group.isEmpty())
            m_groupSubscription =
                container().listen(liveChannelsOfGroupState(group), [this](const auto&) { refresh(); });
    }
    if (search != m_subscribedSearch) {
        m_subscribedSearch = search;
        m_searchSubscription = Subscription();
        if (!search.isEmpty())
            m_searchSubscription = container().listen(liveSearchResults(search), [this](const auto&) { refresh(); });
    }
}

// Gives none while there is no data, and reports through pending whether it is still being loaded.
// It relies on m_subscribedSearch and m_frozenFor, so followSources and the check of m_frozenFor
// in refresh have to come first.
std::optional<QList<LiveChannelEntry>> MobileLiveBrowserModel::content(const QString& chip, bool& pending)
{
    pending = false;
    if (!m_subscribedSearch.isEmpty()) {
        const auto value = read(liveSearchResults(m_subscribedSearch));
        pending = value.isLoading();
        return value.dataValue();
    }
    if (chip == kMyChannelsKey) {
        const auto value = read(myLiveChannels);
        pending = value.isLoading();
        return value.dataValue();
    }
    if (chip == kRecentKey) {
        const auto value = read(recentLiveChannels);
        pending = value.isLoading();
        std::optional<QList<LiveChannelEntry>> recent = value.dataValue();
        if (!recent)
            return recent;
        // The order taken when "Recent" was opened stays, so a zap does not move the rows.
        QHash<QString, LiveChannelEntry> byId;
        for (const LiveChannelEntry& channel : *recent)
            byId.insert(channel.id, channel);
        // Known ids keep their old places and new ones go to the end. With A, B, C frozen and D,
        // C, A read, the rows are A, C, D; B has left the list.
        QStringList order;
        if (m_frozenFor == kRecentKey)
            for (const QString& id : std::as_const(m_frozenRecent))
                if (byId.contains(id))
                    order << id;
        for (const LiveChannelEntry& channel : *recent)
            if (!order.contains(channel.id))
                order << channel.id;
        m_frozenRecent = order;
        QList<LiveChannelEntry> shown;
        for (const QString& id : std::as_const(order))
            shown.append(byId.value(id));
        return shown;
    }
    // An empty list rather than none: refresh treats it as known content, not as something still
    // to come.
    if (chip.isEmpty())
        return QList<LiveChannelEntry>();
    const auto value = read(liveChannelsOfGroupState(chip));
    pending = value.isLoading();
    return value.dataValue();
}

void MobileLiveBrowserModel::refresh()
{
    // Comes first because the lines below decide by m_subscribedSearch whether a search or a chip
    // is shown.
    followSources();
    const QString chip = shownChip();
    const QString shownFor = m_subscribedSearch.isEmpty() ? chip : QString();
    // Leaving "Recent" for another chip or for a search forgets the frozen order, so the next
    // visit starts from the newest one.
    if (shownFor != m_frozenFor) {
        m_frozenFor = shownFor;
        m_frozenRecent.clear();
    }
    bool pending = false;
    std::optional<QList<LiveChannelEntry>> known = content(chip, pending);
    // A list read again keeps its rows on screen until the new ones come.
    const QString contentKey =
        m_subscribedSearch.isEmpty() ? QStringLiteral("chip:") + chip : QStringLiteral("search:") + m_subscribedSearch;
    // The last content is reused just for the same key and while loading. Without the key test,
    // one chip's channels would appear under another chip.
    if (known) {
        m_lastContentKey = contentKey;
        m_lastContent = *known;
    } else if (pending && contentKey == m_lastContentKey) {
        known = m_lastContent;
    }
    const QList<LiveChannelEntry> channels = known.value_or(QList<LiveChannelEntry>());
    m_programmes.follow(container(), channels, kProgrammeRequestLimit, QStringLiteral("live_browser_programmes"), this,
                        [this] {
                            // The heights of rows changed: the jump to the current channel is computed again
                            // when the list still sits where it was put.
                            m_pageAnnounced = false;
                            refresh();
                        });
    const QHash<QString, LiveNowNext>& nowNext = m_programmes.programmes();

    const QStringList labels = disambiguateChannelLabels(channels);
    const OstrelL10n& l10n = l10nOf(this);
    const QLocale locale(l10n.isFrench() ? QLocale::French : QLocale::English);
    const QDateTime now = liveScreenNow(container());
    // What the text scale adds to the name line (15 px) and to a secondary line (13 px), at
    // the default line height of 1.2.
    const qreal nameExtra = textScaleExtraHeight(15, m_textScale);
    const qreal lineExtra = textScaleExtraHeight(13, m_textScale);
    QList<MobileLiveRowList::Row> rows;
    rows.reserve(channels.size());
    for (int i = 0; i < channels.size(); ++i) {
        MobileLiveRowList::Row row;
        row.label = labels[i];
        const auto programmes = nowNext.constFind(channels[i].id);
        const bool hasNow = programmes != nowNext.constEnd() && programmes->now;
        if (hasNow) {
            const LiveGuideProgramme& on = *programmes->now;
            const QString span = programmeTimes(locale, on.start, on.end, QStringLiteral("–"));
            row.programme =
                span.isEmpty() ? programmeTitle(on.title) : span + QStringLiteral(" · ") + programmeTitle(on.title);
            // -1 means that there is no progress to draw. Compact rows leave out the progress and
            // the next programme, but keep the current one.
            row.progress = m_compact ? -1 : programmeProgress(on.start, on.end, now);
        }
        if (!m_compact && programmes != nowNext.constEnd() && programmes->next)
            row.next = nextProgrammeLine(l10n, *programmes->next);
        // Row height as openingOffset adds it up, so it has to agree with what the view draws. At
        // scale 1.2 the extras are 3.6 and 3.12: a compact row is 70.72, a full row with a current
        // programme 92 + 3.6 + 6.24 = 101.84, and one without 71.6.
        row.extent = m_compact ? 64 + nameExtra + lineExtra : hasNow ? 92 + nameExtra + 2 * lineExtra : 68 + nameExtra;
        rows.append(std::move(row));
    }
    const std::optional<CurrentLiveChannel> current = read(currentLiveChannelState);
    m_list.reset(channels, std::move(rows), current ? current->channel.id : QString(), read(favoriteLiveChannelIds));

    const QString page = pageKey();
    const bool loadingNow = pending && !known;
    // A new page has to be announced again, once its content is known.
    if (page != m_lastPage) {
        m_lastPage = page;
        m_pageAnnounced = false;
    }
    emit changed();
    // Sent after changed, when the rows and their heights are in place, so a view can ask for
    // openingOffset in response. The flag is set before the signal, so a refresh started by a
    // receiver does not announce the page twice.
    if (!m_pageAnnounced && !loadingNow && known) {
        m_pageAnnounced = true;
        emit pageReady();
    }
}

bool MobileLiveBrowserModel::loading() const
{
    if (!isAttached())
        return true;
    // Rows on screen count as loaded, even while their list is being read again.
    if (m_list.rowCount() > 0)
        return false;
    if (!m_subscribedSearch.isEmpty())
        return read(liveSearchResults(m_subscribedSearch)).isLoading();
    const QString chip = shownChip();
    if (chip == kMyChannelsKey)
        return read(myLiveChannels).isLoading();
    if (chip == kRecentKey)
        return read(recentLiveChannels).isLoading();
    // Without a chip the groups decide, since a group may still arrive and become the automatic
    // choice.
    if (chip.isEmpty())
        return read(liveGroupList).isLoading();
    return read(liveChannelsOfGroupState(chip)).isLoading();
}

void MobileLiveBrowserModel::storeQuery(std::optional<QString> chip, QString search)
{
    notifier(mobileLiveQueryState).setState(MobileLiveQuery{std::move(chip), std::move(search)});
}

void MobileLiveBrowserModel::editSearch(const QString& text)
{
    // Each edit replaces the timer of the one before, so a search is stored after a pause in
    // typing and not for every letter. Blank text skips the wait and ends the search at once.
    m_searchTimer.cancel();
    const std::optional<QString> chip = read(mobileLiveQueryState).chip;
    if (text.trimmed().isEmpty()) {
        storeQuery(chip, QString());
        return;
    }
    QPointer<MobileLiveBrowserModel> self(this);
    m_searchTimer = container().scheduler().singleShot(searchDebounce, [self, text] {
        // The chip is read when the timer fires, so a chip stored during the wait is not
        // overwritten by an older one.
        if (self)
            self->storeQuery(self->read(mobileLiveQueryState).chip, text);
    });
}

void MobileLiveBrowserModel::clearSearch()
{
    m_searchTimer.cancel();
    storeQuery(read(mobileLiveQueryState).chip, QString());
}

void MobileLiveBrowserModel::selectChip(const QString& key)
{
    // Without this a search still waiting for its timer would be stored after the tap and cover
    // the chosen chip.
    m_searchTimer.cancel();
    storeQuery(key, QString());
}

void MobileLiveBrowserModel::pick(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    PickedLiveChannel pick{m_list.channels()[row], std::nullopt};
    const QString chip = shownChip();
    // Channels from the two special chips carry the ids of the whole list in the order shown. A
    // pick from a group or a search goes without a zapContext.
    if (m_subscribedSearch.isEmpty() && (chip == kMyChannelsKey || chip == kRecentKey)) {
        QStringList ids;
        for (const LiveChannelEntry& channel : m_list.channels())
            ids << channel.id;
        pick.zapContext = ids;
    }
    // The signal has no arguments: the pick is stored first so that a receiver can fetch it with
    // takePick.
    m_pick = std::move(pick);
    emit picked();
}

// Empties the stored pick as it returns it, so one pick is handled once; a second call gives none.
std::optional<PickedLiveChannel> MobileLiveBrowserModel::takePick() { return std::exchange(m_pick, std::nullopt); }

void MobileLiveBrowserModel::toggleStar(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    const LiveChannelEntry channel = m_list.channels()[row];
    // Membership is read before the toggle, because afterwards the list may already lack the
    // channel and a removal could not be told from an addition.
    bool wasMine = false;
    for (const LiveChannelEntry& mine : read(myLiveChannels).dataValue().value_or(QList<LiveChannelEntry>()))
        wasMine = wasMine || mine.id == channel.id;
    runLiveDetached(QStringLiteral("live_favourite_toggle"), runStar(channel, wasMine, m_list.rows()[row].label));
}

QCoro::Task<void> MobileLiveBrowserModel::runStar(LiveChannelEntry channel, bool wasMine, QString label)
{
    QPointer<MobileLiveBrowserModel> self(this);
    QCoro::Task<void> toggling = toggleLiveChannelFavorite(&container(), channel);
    co_await std::move(toggling);
    // The model may be destroyed during the await, so the pointer is tested before any member is
    // used. Adding a channel ends here without a notice.
    if (!self || !wasMine)
        co_return;
    // Holds one channel, so a second removal replaces the first and undo brings back the latest.
    m_removed = channel;
    const OstrelL10n& l10n = l10nOf(this);
    showNotice(l10n.text(QStringLiteral("Removed ") + label + QStringLiteral(" from your channels"),
                         label + QStringLiteral(" retirée de tes chaînes")));
}

void MobileLiveBrowserModel::showNotice(QString text)
{
    // The timer of an earlier notice would otherwise clear the new one too soon.
    m_noticeTimer.cancel();
    m_notice = std::move(text);
    emit noticeChanged();
    QPointer<MobileLiveBrowserModel> self(this);
    m_noticeTimer = container().scheduler().singleShot(noticeDuration, [self] {
        if (!self)
            return;
        self->m_notice.clear();
        // The chance to undo ends with the notice: afterwards undoRemoval finds nothing to put
        // back.
        self->m_removed.reset();
        emit self->noticeChanged();
    });
}

void MobileLiveBrowserModel::undoRemoval()
{
    m_noticeTimer.cancel();
    m_notice.clear();
    emit noticeChanged();
    if (!m_removed)
        return;
    const LiveChannelEntry channel = *m_removed;
    // Cleared before the toggle starts, so a second call does not toggle the channel out again.
    // The toggle works as an undo because runStar stores a channel here just when it was removed.
    m_removed.reset();
    runLiveDetached(QStringLiteral("live_favourite_toggle"), toggleLiveChannelFavorite(&container(), channel));
}

void MobileLiveBrowserModel::showProgramme(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    const std::optional<LiveProgrammeSheet> sheet =
        liveProgrammeSheet(m_list.channels()[row], m_programmes.programmes(), l10nOf(this), liveScreenNow(container()));
    // A channel without a programme sheet leads to a request to bind it to the guide, and
    // m_sheetRow keeps its earlier value.
    if (!sheet) {
        const LiveChannelEntry& channel = m_list.channels()[row];
        emit guideBindingRequested(channel.id, channel.name, channel.sourceId.value_or(QString()));
        return;
    }
    m_sheetRow = row;
    emit programmeSheet(sheet->channelLine, sheet->logo, sheet->title, sheet->timeRange, sheet->progress);
}

void MobileLiveBrowserModel::watchProgrammeChannel()
{
    const int row = m_sheetRow;
    // Reset before the pick, so a repeated call passes -1, which pick ignores. The empty sheet is
    // sent first, before the channel is handed on.
    m_sheetRow = -1;
    emit programmeSheet({}, {}, {}, {}, -1);
    pick(row);
}

qreal MobileLiveBrowserModel::openingOffset()
{
    const QString page = pageKey();
    const QHash<QString, qreal> memory = notifier(liveBrowserScrollMemory).state();
    const auto remembered = memory.constFind(page);
    // An offset the user scrolled to wins. One equal to the last automatic jump on this page does
    // not count as the user's, so the jump is computed again with the present row heights.
    if (remembered != memory.constEnd() && !(page == m_jumpPage && *remembered == m_jumpedTo))
        return *remembered;
    const std::optional<CurrentLiveChannel> current = read(currentLiveChannelState);
    int index = -1;
    for (int i = 0; current && i < m_list.rowCount(); ++i)
        if (m_list.channels()[i].id == current->channel.id) {
            index = i;
            break;
        }
    // Covers a missing current channel (-1) and the first three rows, which need no jump.
    if (index <= 2)
        return remembered != memory.constEnd() ? *remembered : 0;
    qreal offset = 0;
    // Adds the heights of the rows up to index − 3, which leaves two rows above the current one.
    // For index 5 those are rows 0 to 2: at 68 each the offset is 204, and the current channel is
    // third from the top.
    for (int i = 0; i <= index - 3; ++i)
        offset += m_list.rows()[i].extent;
    // Kept so that the same offset, when it comes back through rememberOffset, is recognised as
    // the jump's own.
    m_jumpPage = page;
    m_jumpedTo = offset;
    return offset;
}

void MobileLiveBrowserModel::rememberOffset(const QString& pageKey, qreal offset)
{
    if (!isAttached() || pageKey.isEmpty())
        return;
    auto& memory = notifier(liveBrowserScrollMemory);
    QHash<QString, qreal> next = memory.state();
    // -1 stands for a page without an offset. An unchanged offset is not stored again, which
    // spares the listeners of this state a needless update.
    if (next.value(pageKey, -1) == offset)
        return;
    next.insert(pageKey, offset);
    memory.setState(std::move(next));
}

} // namespace ostrel
