// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#ifndef Q_MOC_RUN
#include "clock/clock.h"
#include "live/live_programmes.h"
#include "live/live_state_holders.h"
#include "model/live_channel_entry.h"
#endif

namespace ostrel {

// The channel rows of the picker: fixed-height rows built lazily by the list.
class PickerChannelList : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        ChannelIdRole = Qt::UserRole + 1,
        NameRole,
        LogoRole,
        InitialsRole,
        ColourRole,
        CurrentRole,
        FavouriteRole,
        ProgrammeRole,
        ProgressRole,
        NextRole
    };
    // The programme lines of a row: empty without guide data.
    struct Programmes {
        QString now;
        double progress = 0;
        QString next;
        bool operator==(const Programmes&) const = default;
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

#ifndef Q_MOC_RUN
    void reset(QList<LiveChannelEntry> rows, QString currentId, QSet<QString> favourites,
               QHash<QString, Programmes> programmes = {});
    void setCurrent(const QString& currentId);
    const QList<LiveChannelEntry>& rows() const { return m_rows; }
#endif

private:
    QList<LiveChannelEntry> m_rows;
    QString m_current;
    QSet<QString> m_favourites;
    QHash<QString, Programmes> m_programmes;
};

// The side overlay that changes channel: "My channels" and the groups in a column, the
// channels of the selected group beside it, narrowed by a debounced search.
class ChannelPickerModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString surface READ surface WRITE setSurface NOTIFY changed)
    Q_PROPERTY(QString initialGroup READ initialGroup WRITE setInitialGroup NOTIFY changed)
    Q_PROPERTY(QString currentChannelId READ currentChannelId WRITE setCurrentChannelId NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(QString shownGroup READ shownGroup NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QObject* channels READ channels CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    // Where the list opens: the current channel as the third row.
    Q_PROPERTY(qreal initialOffset READ initialOffset NOTIFY changed)
    // The row TV focus starts on in the shown group: the current channel's, else the first.
    Q_PROPERTY(int startRow READ startRow NOTIFY changed)
    Q_PROPERTY(qreal rowExtent READ rowExtent NOTIFY changed)
    Q_PROPERTY(qreal panelWidth READ panelWidth WRITE setPanelWidth NOTIFY changed)
    Q_PROPERTY(qreal groupColumnWidth READ groupColumnWidth NOTIFY changed)

public:
    explicit ChannelPickerModel(QObject* parent = nullptr);
    ~ChannelPickerModel() override;

    static constexpr Millis searchDebounce{180};

    QString surface() const { return m_surface; }
    void setSurface(const QString& surface);
    QString initialGroup() const { return m_selected; }
    void setInitialGroup(const QString& key);
    QString currentChannelId() const { return m_current; }
    void setCurrentChannelId(const QString& id);
    QVariantList groups() const;
    QString shownGroup() const;
    QString countLine() const;
    QObject* channels() { return &m_list; }
    bool loading() const;
    bool empty() const { return !loading() && m_list.rowCount() == 0; }
    QString searchText() const { return m_search; }
    qreal initialOffset() const;
    int startRow() const { return m_currentIndexAtOpen > 0 ? m_currentIndexAtOpen : 0; }
    qreal rowExtent() const;
    qreal panelWidth() const { return m_panelWidth; }
    void setPanelWidth(qreal width);
    qreal groupColumnWidth() const;

    // Every change of the search field.
    Q_INVOKABLE void editSearch(const QString& text);
    Q_INVOKABLE void selectGroup(const QString& key);
    // A row's main action; answers true when the overlay closes.
    Q_INVOKABLE bool pick(int row);
    Q_INVOKABLE void toggleFavourite(int row);
    // A row's secondary press: the programme on air in a sheet, when the guide knows one.
    Q_INVOKABLE void showProgramme(int row);
    // The sheet's "Watch channel": the sheet closes and the channel is picked.
    Q_INVOKABLE void watchProgrammeChannel();

#ifndef Q_MOC_RUN
    // The pick the overlay closed with, once.
    std::optional<PickedLiveChannel> takePick();
    // When set, a pick plays at once and the overlay stays open; it answers whether it plays.
    std::function<QCoro::Task<bool>(PickedLiveChannel)> onPick;
#endif

signals:
    void changed();
    // The overlay closes: with a pick to take, or without.
    void closeRequested(bool picked);
    // The programme sheet opens with these facts, or closes when `channelLine` is empty.
    void programmeSheet(const QString& channelLine, const QString& logo, const QString& title, const QString& timeRange,
                        qreal progress);
    // A row without a programme on air asks for the guide binding sheet of its channel.
    void guideBindingRequested(const QString& channelId, const QString& channelName, const QString& sourceId);

private:
    void bind() override;
    void refresh();
    void followShownGroup();
    QString entryKeyShown() const;
#ifndef Q_MOC_RUN
    QCoro::Task<void> applyPick(PickedLiveChannel pick, QString previous);
    LiveProgrammeRequests m_nowNext;
    int m_sheetRow = -1;
    std::optional<QList<LiveChannelEntry>> sourceList() const;

    Subscription m_groupSubscription;
    QString m_subscribedGroup;
    TimerHandle m_searchTimer;
    std::optional<PickedLiveChannel> m_pick;
#endif
    PickerChannelList m_list;
    QString m_selected;
    QString m_surface = QStringLiteral("desktop");
    QString m_current;
    QString m_search;
    QString m_listGroup;
    int m_currentIndexAtOpen = -1;
    qreal m_panelWidth = 0;
    mutable QString m_widthHash;
    mutable qreal m_widestWord = 0;
};

} // namespace ostrel
