#include "sources/source_write_chain.h"

#include <utility>

namespace ostrel {

namespace {

const QString kLedgerName = QStringLiteral("ostrelSourceListLedger");

} // namespace

SourceListLedger::SourceListLedger(QObject* owner)
    : QObject(owner)
{
    setObjectName(kLedgerName);
}

SourceListLedger& SourceListLedger::of(QObject& preferences)
{
    if (auto* ledger =
            dynamic_cast<SourceListLedger*>(preferences.findChild<QObject*>(kLedgerName, Qt::FindDirectChildrenOnly)))
        return *ledger;
    return *new SourceListLedger(&preferences);
}

bool SourceWriteTurnAwaiter::await_ready()
{
    if (ledger->m_queues.contains(key))
        return false;
    ledger->m_queues.insert(key, {});
    return true;
}

void SourceWriteTurnAwaiter::await_suspend(std::coroutine_handle<> handle) { ledger->m_queues[key].push_back(handle); }

SourceWriteTurn::SourceWriteTurn(SourceListLedger* ledger, QString key)
    : m_ledger(ledger)
    , m_key(std::move(key))
    , m_held(true)
{
}

SourceWriteTurn::SourceWriteTurn(SourceWriteTurn&& other) noexcept
    : m_ledger(std::move(other.m_ledger))
    , m_key(std::move(other.m_key))
    , m_held(std::exchange(other.m_held, false))
{
}

SourceWriteTurn& SourceWriteTurn::operator=(SourceWriteTurn&& other) noexcept
{
    if (this != &other) {
        end();
        m_ledger = std::move(other.m_ledger);
        m_key = std::move(other.m_key);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void SourceWriteTurn::end()
{
    if (!std::exchange(m_held, false) || !m_ledger)
        return;
    auto& queues = m_ledger->m_queues;
    const auto it = queues.find(m_key);
    if (it == queues.end())
        return;
    if (it->empty()) {
        queues.erase(it);
        return;
    }
    // The turn passes straight to the next write, so no newer write can slip in between.
    const std::coroutine_handle<> next = it->front();
    it->pop_front();
    next.resume();
}

} // namespace ostrel
