// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "live/live_state_holders.h"
#endif

namespace ostrel {

#ifndef Q_MOC_RUN
// The four writes of the groups editor; each trims the source id and fails on a blank one.
QCoro::Task<void> setLiveGroupOrder(StateContainer* container, QString sourceId, QStringList keys);
QCoro::Task<void> hideLiveGroups(StateContainer* container, QString sourceId, QList<LiveGroupSummary> groups);
QCoro::Task<void> showLiveGroups(StateContainer* container, QString sourceId, QList<LiveGroupSummary> groups);
QCoro::Task<void> setLiveGroupVisible(StateContainer* container, QString sourceId, QString key, bool visible);
#endif

// The live groups editor, source by source: show, hide and reorder groups. The change shows at
// once; when its save fails it is taken back and a notice says so.
class LiveGroupsEditorModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString surface READ surface WRITE setSurface NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // [{sourceId, name, counter}]
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(int currentSource READ currentSource WRITE setCurrentSource NOTIFY changed)
    // The rows of the current source: [{key, label, count, visible}], narrowed by the search.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)

public:
    explicit LiveGroupsEditorModel(QObject* parent = nullptr);
    ~LiveGroupsEditorModel() override;

    QString surface() const { return m_surface; }
    void setSurface(const QString& surface);
    bool loaded() const { return m_loaded; }
    QVariantList sources() const;
    int currentSource() const { return m_current; }
    void setCurrentSource(int index);
    QVariantList rows() const;
    Q_INVOKABLE QVariantList rowsOf(int sourceIndex) const;
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);

    Q_INVOKABLE void toggle(int sourceIndex, const QString& key);
    Q_INVOKABLE void showAll(int sourceIndex);
    Q_INVOKABLE void hideAll(int sourceIndex);
    // A row moved in the unfiltered list, by the index of the gap it was dropped in.
    Q_INVOKABLE void moveGroup(int sourceIndex, int from, int to);
    Q_INVOKABLE QString hideAllQuestion(int sourceIndex) const;

signals:
    void changed();

private:
    void bind() override;
#ifndef Q_MOC_RUN
    QCoro::Task<void> load();
    QCoro::Task<void> save(int sourceIndex, LiveGroupListItem before, QCoro::Task<void> write);
    QList<LiveGroupListItem> m_items;
#endif
    QString m_surface = QStringLiteral("desktop");
    QString m_search;
    int m_current = 0;
    bool m_loaded = false;
};

} // namespace ostrel
