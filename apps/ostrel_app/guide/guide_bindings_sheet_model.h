// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

namespace ostrel {

// The sheet that binds one live channel to a guide channel: a search over the guides' channels
// (started with the channel's name, then 250 ms after the last edit), the choice that saves the
// binding, and the way back to automatic matching.
class GuideBindingSheetModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channelId READ channelId NOTIFY channelChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(QString query READ query NOTIFY channelChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY resultsChanged)
    // The user's words for a search that failed; empty otherwise.
    Q_PROPERTY(QString searchError READ searchError NOTIFY resultsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)

public:
    using ViewModel::ViewModel;
    ~GuideBindingSheetModel() override;

    QString channelId() const { return m_channelId; }
    QString channelName() const { return m_channelName; }
    QString query() const { return m_query; }
    bool searching() const { return m_searching; }
    QVariantList results() const { return m_results; }
    bool empty() const { return !m_searching && m_results.isEmpty() && m_searchError.isEmpty(); }
    QString searchError() const { return m_searchError; }
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }

    // Starts over for a channel and searches its name at once.
    Q_INVOKABLE void open(const QString& channelId, const QString& channelName, const QString& sourceId);
    Q_INVOKABLE void editQuery(const QString& text);
    Q_INVOKABLE void submitQuery(const QString& text);
    // Runs the last search again at once.
    Q_INVOKABLE void retrySearch();
    // Binds the channel to the result and closes.
    Q_INVOKABLE void choose(int index);
    // Removes the channel's binding and closes.
    Q_INVOKABLE void useAutomaticMatching();

    static constexpr Millis kSearchDelay{250};

signals:
    void channelChanged();
    void resultsChanged();
    void stateChanged();
    void closed();

protected:
    void bind() override { }

private:
    void search();
#ifndef Q_MOC_RUN
    QCoro::Task<void> runSearch(QString query, quint64 generation);
    QCoro::Task<void> runChoice(QString guideId, QString key);
    QCoro::Task<void> runRemoval();
#endif
    void finishWrite(bool ok);

    QString m_channelId;
    QString m_channelName;
    QString m_sourceId;
    QString m_query;
    bool m_searching = false;
    QVariantList m_results;
    QString m_searchError;
    bool m_busy = false;
    bool m_failed = false;
    quint64 m_generation = 0;
    TimerHandle m_searchTimer;
};

} // namespace ostrel
