// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/turn_chain.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace ostrel {

class SourceListLedger;
// A stored list as the records store last read or wrote it (defined there).
struct ParsedSourceList;

// One write's turn on a stored source list, held until the write ends (or the turn is moved).
#ifndef Q_MOC_RUN
using SourceWriteTurn = TurnChain::Turn;
#endif

// What every source records store over one preferences store shares, kept by that store (a
// child object of it) so that it lasts exactly as long as the lists it guards:
// - writes of one stored list run one at a time, in the order they asked for their turn,
//   whatever became of the one before; writes of different lists do not wait for each other;
//   const SourceWriteTurn turn = co_await ledger.enterWriteTurn(key); // held until the write ends
// - the damaged records already reported, so that frequent loads report each only once;
// - the last reading of each stored list, so that loads and one-record writes of a long list
//   neither decode nor encode every record again.
class SourceListLedger : public QObject {
public:
    // The preferences store's ledger, made on first use.
    static SourceListLedger& of(QObject& preferences);

#ifndef Q_MOC_RUN
    QCoro::Task<SourceWriteTurn> enterWriteTurn(const QString& key);
#endif
    // Keys with a write running or waiting.
    int pendingWriteKeys() const;

    // True the first time a marker is seen.
    bool firstSighting(const QString& marker)
    {
        if (m_reported.contains(marker))
            return false;
        m_reported.insert(marker);
        return true;
    }

    // The reading kept for `key`, if any (the caller checks that its text is still the stored one).
    std::shared_ptr<const ParsedSourceList> parsedList(const QString& key) const { return m_parsed.value(key); }
    void keepParsedList(const QString& key, std::shared_ptr<const ParsedSourceList> parsed)
    {
        m_parsed.insert(key, std::move(parsed));
    }

private:
    explicit SourceListLedger(QObject* owner);

    // A key's chain is kept while a write holds or waits for its turn.
    QHash<QString, std::shared_ptr<TurnChain>> m_chains;
    QSet<QString> m_reported;
    QHash<QString, std::shared_ptr<const ParsedSourceList>> m_parsed;
};

} // namespace ostrel
