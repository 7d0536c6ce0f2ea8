// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The sources list and the source detail page: their rows, status texts, banners and actions.

#include "state/view_model.h"

#ifndef Q_MOC_RUN
#include "sources/source_record.h"
#endif

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace ostrel {

class OstrelL10n;
struct BackgroundTaskNotice;
struct SourceSyncBlock;
class SourceIssueAcknowledger;
class Subscription;

// Whether the app shows its TV surface, and a call on each change of it. Kept in a file of its
// own: the shell's holders and the catalogue headers must not meet.
bool sourceScreensShowTv(StateContainer& container);
Subscription listenToSourceScreensSurface(StateContainer& container, std::function<void()> changed);

// The short status words of a source, shared by the list, the detail page and the TV rail.
std::optional<QString> sourceStatusLabel(const OstrelL10n& l10n, const SourceRecord& record);
QString sourceErrorLabel(const OstrelL10n& l10n, const std::optional<QString>& code);
std::optional<QString> sourceSyncStatusText(const OstrelL10n& l10n, const SourceRecord& record,
                                            const std::optional<SourceSyncBlock>& block);
// True while the background tasks hold "sync:catalog:<id>".
bool catalogSyncRunningIn(const QList<BackgroundTaskNotice>& tasks, const QString& sourceId);
// Moves the record at `from` to `to` the way a drag drops it (the target counted before removal).
SourceRecordList movedForDrag(SourceRecordList records, int from, int to);

class SourceListState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "data".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // One map per source: id, name, kind, active, subtitle, tvSubtitle.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool tv READ tv NOTIFY changed)
    // Whether the list is on screen: only a list the user sees acknowledges its sources' issues
    // (not one under a source's pane or page).
    Q_PROPERTY(bool listShown READ listShown WRITE setListShown NOTIFY changed)

public:
    using ViewModel::ViewModel;

    QString phase() const;
    QString errorText() const;
    QVariantList rows() const;
    bool tv() const;
    bool listShown() const { return m_listShown; }
    void setListShown(bool shown);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void setActive(const QString& id, bool active);
    // A drag that drops the row at `from` on the place `to`.
    Q_INVOKABLE void drop(int from, int to);
    // The TV buttons: one place up (-1) or down (+1).
    Q_INVOKABLE void move(int index, int delta);

signals:
    void changed();

protected:
    void bind() override;

private:
    const OstrelL10n& l10n() const;
    void takeStored();
    void store(SourceRecordList records);
    // What the list shows counts as seen: its sources needing attention are acknowledged.
    void acknowledgeShown();

    // The rows shown: the stored list, or a new order until the store has it.
    SourceRecordList m_local;
    SourceRecordList m_given;
    std::optional<Subscription> m_surface;
    std::shared_ptr<SourceIssueAcknowledger> m_acknowledger;
    bool m_listShown = true;
};

class SourceDetailState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY changed)
    // "loading", "error", "missing" or "data".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool singleDevice READ singleDevice NOTIFY changed)
    // The one status note: text and key, empty when none.
    Q_PROPERTY(QString statusNote READ statusNote NOTIFY changed)
    Q_PROPERTY(QString statusNoteKey READ statusNoteKey NOTIFY changed)
    Q_PROPERTY(bool showErrorBanner READ showErrorBanner NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorLines READ errorLines NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // Chips: label, count, icon; only those above 0.
    Q_PROPERTY(QVariantList counts READ counts NOTIFY changed)
    // Configuration rows: label, value (already "Not set" when empty; the password masked).
    Q_PROPERTY(QVariantList configRows READ configRows NOTIFY changed)
    Q_PROPERTY(bool canSync READ canSync NOTIFY changed)
    Q_PROPERTY(bool syncShown READ syncShown NOTIFY changed)
    // "Refresh EPG": Xtream sources, and playlists that name a guide; usable while active.
    Q_PROPERTY(bool guideRefreshShown READ guideRefreshShown NOTIFY changed)
    Q_PROPERTY(bool tv READ tv NOTIFY changed)

public:
    using ViewModel::ViewModel;

    QString sourceId() const { return m_id; }
    void setSourceId(const QString& id);
    QString phase() const;
    QString errorText() const;
    QString name() const;
    QString kind() const;
    bool active() const;
    bool singleDevice() const;
    QString statusNote() const;
    QString statusNoteKey() const;
    bool showErrorBanner() const;
    QString errorTitle() const;
    QString errorLines() const;
    bool empty() const;
    QVariantList counts() const;
    QVariantList configRows() const;
    bool canSync() const;
    bool syncShown() const;
    bool guideRefreshShown() const;
    bool tv() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void setActive(bool active);
    Q_INVOKABLE void setSingleDevice(bool value);
    Q_INVOKABLE void syncCatalog();
    Q_INVOKABLE void refreshGuide();
    // Removes the source with everything derived from it; `deleted` follows when it is gone.
    Q_INVOKABLE void deleteSource();

signals:
    void changed();
    void deleted();

protected:
    void bind() override;

private:
    const OstrelL10n& l10n() const;
    std::optional<SourceRecord> record() const;
    std::optional<SourceSyncBlock> block() const;
    void recount();

    QString m_id;
    std::optional<qint64> m_total, m_movies, m_series, m_episodes, m_channels;
    quint64 m_countSerial = 0;
    std::optional<Subscription> m_surface;
};

} // namespace ostrel
