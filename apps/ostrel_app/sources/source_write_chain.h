#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <coroutine>

#include <deque>

namespace ostrel {

class SourceListLedger;

// One write's turn on a stored source list, held until the write ends (or the turn is moved).
class SourceWriteTurn {
public:
    SourceWriteTurn() = default;
    SourceWriteTurn(SourceListLedger* ledger, QString key);
    SourceWriteTurn(SourceWriteTurn&& other) noexcept;
    SourceWriteTurn& operator=(SourceWriteTurn&& other) noexcept;
    SourceWriteTurn(const SourceWriteTurn&) = delete;
    SourceWriteTurn& operator=(const SourceWriteTurn&) = delete;
    ~SourceWriteTurn() { end(); }

    // Hands the turn to the next waiting write (or frees the key).
    void end();

private:
    QPointer<SourceListLedger> m_ledger;
    QString m_key;
    bool m_held = false;
};

struct SourceWriteTurnAwaiter {
    SourceListLedger* ledger;
    QString key;
    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    SourceWriteTurn await_resume() { return SourceWriteTurn(ledger, key); }
};

// What every source records store over one preferences store shares, kept by that store (a
// child object of it) so that it lasts exactly as long as the lists it guards:
// - writes of one stored list run one at a time, in the order they asked for their turn,
//   whatever became of the one before; writes of different lists do not wait for each other;
//   const SourceWriteTurn turn = co_await ledger.enterWriteTurn(key); // held until the write ends
// - the damaged records already reported, so that frequent loads report each only once.
class SourceListLedger : public QObject {
public:
    // The preferences store's ledger, made on first use.
    static SourceListLedger& of(QObject& preferences);

    SourceWriteTurnAwaiter enterWriteTurn(QString key) { return SourceWriteTurnAwaiter{this, std::move(key)}; }
    // Keys with a write running or waiting.
    int pendingWriteKeys() const { return int(m_queues.size()); }

    // True the first time a marker is seen.
    bool firstSighting(const QString& marker)
    {
        if (m_reported.contains(marker))
            return false;
        m_reported.insert(marker);
        return true;
    }

private:
    friend struct SourceWriteTurnAwaiter;
    friend class SourceWriteTurn;

    explicit SourceListLedger(QObject* owner);

    // A key is present exactly while a write holds its turn.
    QHash<QString, std::deque<std::coroutine_handle<>>> m_queues;
    QSet<QString> m_reported;
};

} // namespace ostrel
