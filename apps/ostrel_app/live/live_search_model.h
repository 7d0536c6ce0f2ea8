// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#ifndef Q_MOC_RUN
#include "live/live_programmes.h"
#include "live/live_state_holders.h"
#include "model/live_channel_entry.h"
#include <QCoro/QCoroTask>
#endif

namespace ostrel {

// The channel cards of the live search results.
class LiveCardList : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        ChannelIdRole = Qt::UserRole + 1,
        NameRole,
        LogoRole,
        FavouriteRole,
        ProgrammeRole,
        ProgressRole,
        NextRole,
        SubtitleRole
    };
    struct Card {
        QString programme;
        double progress = 0;
        QString next;
        QString subtitle;
        bool operator==(const Card&) const = default;
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_channels.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

#ifndef Q_MOC_RUN
    void reset(QList<LiveChannelEntry> channels, QList<Card> cards, QSet<QString> favourites);
    const QList<LiveChannelEntry>& channels() const { return m_channels; }
#endif

private:
    QList<LiveChannelEntry> m_channels;
    QList<Card> m_cards;
    QSet<QString> m_favourites;
};

// The results of the Live page's search on desktop, laid over the theatre as channel cards.
class LiveSearchModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QObject* cards READ cards CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    explicit LiveSearchModel(QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    QObject* cards() { return &m_list; }
    bool loading() const;
    bool empty() const;
    int count() const { return m_list.rowCount(); }

    // A card's activation: the host clears the search and takes the pick.
    Q_INVOKABLE void pick(int row);
    // A card's secondary action: in or out of "My channels".
    Q_INVOKABLE void toggleFavourite(int row);
    // One result as the search page's channel tile shows it: id, name, subtitle and logo.
    Q_INVOKABLE QVariantMap tile(int row) const;
    // The search page plays a result: the page then opens the player on TV, Live elsewhere.
    Q_INVOKABLE void play(int row);

#ifndef Q_MOC_RUN
    std::optional<PickedLiveChannel> takePick();
#endif

signals:
    void changed();
    void picked();
    void playStarted();
    void playFailed(const QString& title, const QString& text, const QString& closeLabel);

private:
    void bind() override;
    void follow();
    void refresh();
#ifndef Q_MOC_RUN
    QCoro::Task<void> playChannel(LiveChannelEntry channel);
    static QCoro::Task<void> announceStart(QPointer<LiveSearchModel> self);
    QString key() const { return m_query.trimmed().toLower(); }

    Subscription m_resultsSubscription;
    QString m_followed;
    std::optional<PickedLiveChannel> m_pick;
    LiveProgrammeRequests m_programmes;
#endif
    LiveCardList m_list;
    QString m_query;
    bool m_playing = false;
};

} // namespace ostrel
