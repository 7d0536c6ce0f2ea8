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

#ifndef Q_MOC_RUN
// The mobile browser's chip and search, kept app-wide so that every host reopens on them;
// back to (no chip, no text) whenever the profile changes.
struct MobileLiveQuery {
    std::optional<QString> chip;
    QString search;

    bool operator==(const MobileLiveQuery&) const = default;
};
class MobileLiveQueryNotifier : public Notifier<MobileLiveQuery> {
protected:
    MobileLiveQuery build(Ref& ref) override;
};
inline const NotifierHolder<MobileLiveQueryNotifier> mobileLiveQueryState{"mobileLiveQuery"};

// Scroll offsets of the browser's pages by page key, for as long as the app runs; forgotten
// when a profile is selected.
class LiveBrowserScrollMemory : public Notifier<QHash<QString, qreal>> {
protected:
    QHash<QString, qreal> build(Ref& ref) override;
};
inline const NotifierHolder<LiveBrowserScrollMemory> liveBrowserScrollMemory{"liveBrowserScrollMemory"};
#endif

// The rows of the mobile browser, each at the height the list lays it out at.
class MobileLiveRowList : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        ChannelIdRole = Qt::UserRole + 1,
        LabelRole,
        LogoRole,
        InitialsRole,
        ColourRole,
        NumberRole,
        CurrentRole,
        FavouriteRole,
        ProgrammeRole,
        ProgressRole,
        NextRole,
        ExtentRole
    };
    struct Row {
        QString label;
        QString programme; // empty without a current programme
        double progress = -1;
        QString next;
        qreal extent = 68;
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

#ifndef Q_MOC_RUN
    void reset(QList<LiveChannelEntry> channels, QList<Row> rows, QString currentId, QSet<QString> favourites);
    const QList<LiveChannelEntry>& channels() const { return m_channels; }
    const QList<Row>& rows() const { return m_rows; }
#endif

private:
    QList<LiveChannelEntry> m_channels;
    QList<Row> m_rows;
    QString m_current;
    QSet<QString> m_favourites;
};

// The live channel list of the mobile surface: chips ("Recent", "My channels", the groups), a
// search over every shown channel, and the channel rows with their programmes.
class MobileLiveBrowserModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    // The type scale of the theme: rows grow with it, and the jump to the current channel too.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY changed)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString shownChip READ shownChip NOTIFY changed)
    Q_PROPERTY(QString storedSearch READ storedSearch NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)

public:
    explicit MobileLiveBrowserModel(QObject* parent = nullptr);
    ~MobileLiveBrowserModel() override;

    static constexpr Millis searchDebounce{180};
    static constexpr Millis noticeDuration{6000};

    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);
    QVariantList chips() const;
    QString shownChip() const;
    QString storedSearch() const;
    bool searching() const { return !storedSearch().trimmed().isEmpty(); }
    QObject* rows() { return &m_list; }
    bool loading() const;
    bool empty() const { return !loading() && m_list.rowCount() == 0; }
    QString pageKey() const;
    QString noticeText() const { return m_notice; }

    // Every change of the search field.
    Q_INVOKABLE void editSearch(const QString& text);
    // The clear button: the search ends at once.
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void selectChip(const QString& key);
    // A row's tap: the host takes the pick.
    Q_INVOKABLE void pick(int row);
    // The star: adds to or removes from "My channels"; a removal offers to undo it.
    Q_INVOKABLE void toggleStar(int row);
    Q_INVOKABLE void undoRemoval();
    // A row's secondary press: the programme on air in a sheet, when the guide knows one.
    Q_INVOKABLE void showProgramme(int row);
    // The sheet's "Watch channel": the sheet closes and the channel is picked.
    Q_INVOKABLE void watchProgrammeChannel();
    // Where the page opens: its remembered offset, else the current channel as the third row.
    Q_INVOKABLE qreal openingOffset();
    Q_INVOKABLE void rememberOffset(const QString& pageKey, qreal offset);

#ifndef Q_MOC_RUN
    std::optional<PickedLiveChannel> takePick();
    // The cancelled search timer; for the tests.
    bool searchPending() const { return m_searchTimer.isActive(); }
#endif

signals:
    void changed();
    void noticeChanged();
    // A row was tapped: the host takes the pick with takePick().
    void picked();
    // The list of a new page is ready: the view places it at openingOffset().
    void pageReady();
    // The programme sheet opens with these facts, or closes when `channelLine` is empty.
    void programmeSheet(const QString& channelLine, const QString& logo, const QString& title, const QString& timeRange,
                        qreal progress);
    // A row without a programme on air asks for the guide binding sheet of its channel.
    void guideBindingRequested(const QString& channelId, const QString& channelName, const QString& sourceId);

private:
    void bind() override;
    void refresh();
    void followSources();
    void storeQuery(std::optional<QString> chip, QString search);
    void showNotice(QString text);
#ifndef Q_MOC_RUN
    QString chipShown(const QList<LiveChannelEntry>& recent, const QList<LiveChannelEntry>& mine,
                      const LiveGroupList& groups) const;
    std::optional<QList<LiveChannelEntry>> content(const QString& chip, bool& pending);
    QCoro::Task<void> runStar(LiveChannelEntry channel, bool wasMine, QString label);

    Subscription m_groupSubscription;
    Subscription m_searchSubscription;
    QString m_subscribedGroup;
    QString m_subscribedSearch;
    TimerHandle m_searchTimer;
    TimerHandle m_noticeTimer;
    std::optional<PickedLiveChannel> m_pick;
    std::optional<LiveChannelEntry> m_removed;
    LiveProgrammeRequests m_programmes;
    QString m_lastContentKey;
    int m_sheetRow = -1;
    QList<LiveChannelEntry> m_lastContent;
#endif
    MobileLiveRowList m_list;
    bool m_compact = false;
    qreal m_textScale = 1;
    QString m_frozenFor;
    QStringList m_frozenRecent;
    QString m_lastPage;
    bool m_pageAnnounced = false;
    QString m_jumpPage;
    qreal m_jumpedTo = -1;
    QString m_notice;
};

} // namespace ostrel
