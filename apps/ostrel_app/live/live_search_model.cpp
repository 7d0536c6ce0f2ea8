// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_search_model.h"

#include "core/app_language.h"
#include "core/app_wide_state.h"
#include "live/live_channel_start.h"
#include "live/live_detached.h"
#include "live/live_error_text.h"
#include "live/live_screen_text.h"
#include "model/live_text_rules.h"

#include <QPointer>

namespace ostrel {

namespace {

// The guide is asked for the first 48 results only.
constexpr int kCardProgrammeLimit = 48;

} // namespace

// Reads row n from m_channels and m_cards together. Only the channel count is checked, so reset()
// must be given exactly one card per channel, in the same order.
QVariant LiveCardList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_channels.size())
        return {};
    const LiveChannelEntry& channel = m_channels[index.row()];
    const Card& card = m_cards[index.row()];
    switch (role) {
    case ChannelIdRole:
        return channel.id;
    case NameRole:
        return normalizeLiveChannelName(channel.name);
    case LogoRole:
        return channel.logoUrl ? channel.logoUrl->toString() : QString();
    case FavouriteRole:
        // Looked up at each read instead of being stored in the card, so a changed favourite needs
        // no new cards.
        return m_favourites.contains(channel.id);
    case ProgrammeRole:
        return card.programme;
    case ProgressRole:
        return card.progress;
    case NextRole:
        return card.next;
    case SubtitleRole:
        return card.subtitle;
    }
    return {};
}

QHash<int, QByteArray> LiveCardList::roleNames() const
{
    return {{ChannelIdRole, "channelId"}, {NameRole, "name"},         {LogoRole, "logo"}, {FavouriteRole, "favourite"},
            {ProgrammeRole, "programme"}, {ProgressRole, "progress"}, {NextRole, "next"}, {SubtitleRole, "subtitle"}};
}

// Picks the smallest notification that fits: none when all is equal, one role when only the
// favourites differ, else a full reset. A full reset makes views rebuild their delegates, and
// refresh() runs often with unchanged data.
void LiveCardList::reset(QList<LiveChannelEntry> channels, QList<Card> cards, QSet<QString> favourites)
{
    if (channels == m_channels && cards == m_cards && favourites == m_favourites)
        return;
    if (channels == m_channels && cards == m_cards) {
        m_favourites = std::move(favourites);
        // An empty list has no first or last index to report.
        if (!m_channels.isEmpty())
            emit dataChanged(index(0), index(int(m_channels.size()) - 1), {FavouriteRole});
        return;
    }
    beginResetModel();
    // The three members change together between begin and end, so a view never sees channels
    // paired with old cards.
    m_channels = std::move(channels);
    m_cards = std::move(cards);
    m_favourites = std::move(favourites);
    endResetModel();
}

LiveSearchModel::LiveSearchModel(QObject* parent)
    : ViewModel(parent)
    , m_list(this)
{
}

void LiveSearchModel::bind()
{
    watch(favoriteLiveChannelIds, &LiveSearchModel::refresh);
    refresh();
}

void LiveSearchModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    // Without a container there is nothing to search yet. The query is only stored and announced,
    // and the refresh() in bind() picks it up.
    if (isAttached())
        refresh();
    else
        emit changed();
}

// Moves the results subscription to the current key, which is trimmed and lower-cased: " News" and
// "news" share one search. An unchanged key returns early, which lets refresh() call this each
// time.
void LiveSearchModel::follow()
{
    const QString text = key();
    if (text == m_followed)
        return;
    m_followed = text;
    // The old subscription is replaced even when the new key is empty, so results of the previous
    // text no longer cause a refresh.
    m_resultsSubscription = Subscription();
    if (!text.isEmpty())
        m_resultsSubscription = container().listen(liveSearchResults(text), [this](const auto&) { refresh(); });
}

// Favourites, search results and programmes all lead back here, and the whole card list is built
// anew from their current values.
void LiveSearchModel::refresh()
{
    follow();
    const QList<LiveChannelEntry> channels =
        m_followed.isEmpty() ? QList<LiveChannelEntry>()
                             : read(liveSearchResults(m_followed)).dataValue().value_or(QList<LiveChannelEntry>());
    m_programmes.follow(container(), channels, kCardProgrammeLimit, QStringLiteral("live_search_programmes"), this,
                        [this] { refresh(); });
    const QHash<QString, LiveNowNext>& programmes = m_programmes.programmes();
    const OstrelL10n& l10n = l10nOf(this);
    // One time is taken for all cards, so their progress values belong to the same moment.
    const QDateTime now = liveScreenNow(container());
    QList<LiveCardList::Card> cards;
    cards.reserve(channels.size());
    for (const LiveChannelEntry& channel : channels) {
        LiveCardList::Card card;
        card.subtitle = liveChannelSubtitle(l10n, channel);
        const auto found = programmes.constFind(channel.id);
        // A channel without a guide entry still gets its card, with the subtitle, empty programme
        // lines and progress 0.
        if (found != programmes.constEnd()) {
            if (found->now) {
                card.programme = programmeTitle(found->now->title);
                card.progress = programmeProgress(found->now->start, found->now->end, now);
            }
            if (found->next)
                card.next = nextProgrammeLine(l10n, *found->next);
        }
        cards.append(std::move(card));
    }
    // The list must be updated before changed() is emitted, because loading, empty and count are
    // computed from its rows.
    m_list.reset(channels, std::move(cards), read(favoriteLiveChannelIds));
    emit changed();
}

bool LiveSearchModel::loading() const
{
    if (!isAttached() || m_followed.isEmpty())
        return false;
    // A reload while cards are still shown does not count as loading.
    return read(liveSearchResults(m_followed)).isLoading() && m_list.rowCount() == 0;
}

bool LiveSearchModel::empty() const
{
    if (!isAttached() || m_followed.isEmpty())
        return false;
    // Excluding loading() keeps the two states from being true together.
    return !loading() && m_list.rowCount() == 0;
}

void LiveSearchModel::pick(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    // Stored before the signal, so that a handler of picked() can call takePick() at once.
    m_pick = PickedLiveChannel{m_list.channels()[row], std::nullopt};
    emit picked();
}

// The exchange leaves nothing behind, so each pick is handed out once and a second call returns
// nullopt.
std::optional<PickedLiveChannel> LiveSearchModel::takePick() { return std::exchange(m_pick, std::nullopt); }

void LiveSearchModel::toggleFavourite(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    // The list is not touched here; a change of favoriteLiveChannelIds brings it up to date
    // through refresh().
    runLiveDetached(QStringLiteral("live_favourite_toggle"),
                    toggleLiveChannelFavorite(&container(), m_list.channels()[row]));
}

QVariantMap LiveSearchModel::tile(int row) const
{
    if (row < 0 || row >= m_list.rowCount())
        return {};
    // Reading through data() gives the tile the same cleaned name as the card.
    const QModelIndex at = m_list.index(row);
    return {{QStringLiteral("channelId"), m_list.data(at, LiveCardList::ChannelIdRole)},
            {QStringLiteral("name"), m_list.data(at, LiveCardList::NameRole)},
            {QStringLiteral("subtitle"), m_list.data(at, LiveCardList::SubtitleRole)},
            {QStringLiteral("logo"), m_list.data(at, LiveCardList::LogoRole)}};
}

void LiveSearchModel::play(int row)
{
    // m_playing turns away a second start while the first is still under way.
    if (row < 0 || row >= m_list.rowCount() || m_playing)
        return;
    runLiveDetached(QStringLiteral("live_search_play"), playChannel(m_list.channels()[row]));
}

// Static and given the pointer by value, so the coroutine does not depend on the model being
// alive.
QCoro::Task<void> LiveSearchModel::announceStart(QPointer<LiveSearchModel> self)
{
    if (self)
        emit self->playStarted();
    co_return;
}

// Takes the channel by value, because a refresh may replace the list while the start is awaited.
QCoro::Task<void> LiveSearchModel::playChannel(LiveChannelEntry channel)
{
    // The model can be destroyed during the await. The callbacks and the code after it therefore
    // check this pointer before they touch a member.
    QPointer<LiveSearchModel> self(this);
    StateContainer* where = &container();
    m_playing = true;
    LiveChannelScreen screen;
    screen.mounted = [self] { return !self.isNull(); };
    // The page pushes the player on TV and goes to Live elsewhere; it does not wait for the player.
    screen.openPlayer = [self](PlaybackRequest) { return announceStart(self); };
    screen.showLive = [self] {
        if (self)
            emit self->playStarted();
    };
    screen.showError = [self, where](std::exception_ptr failure) {
        if (!self)
            return;
        const OstrelL10n& l10n = l10nOf(self);
        const LivePlaybackErrorDialog dialog =
            livePlaybackErrorDialog(l10n, failure, liveErrorText(l10n, failure).text);
        emit self->playFailed(dialog.title, dialog.text, dialog.closeLabel);
    };
    QCoro::Task<PlayLiveChannelResult> starting = playLiveChannel(where, std::move(screen), channel);
    co_await std::move(starting);
    if (self)
        m_playing = false;
}

} // namespace ostrel
