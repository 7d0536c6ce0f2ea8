// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_write_chain.h"

#include <algorithm>

namespace ostrel {

namespace {

// Keeps one ledger for each preferences object and hands out write turns from it, with one chain
// for each key. The object name below is how a later call finds the ledger again.
const QString kLedgerName = QStringLiteral("ostrelSourceListLedger");

} // namespace

SourceListLedger::SourceListLedger(QObject* owner)
    : QObject(owner)
{
    setObjectName(kLedgerName);
}

SourceListLedger& SourceListLedger::of(QObject& preferences)
{
    // The class carries no Q_OBJECT macro, so the child is looked up by name as a plain QObject
    // and the cast confirms its type.
    if (auto* ledger =
            dynamic_cast<SourceListLedger*>(preferences.findChild<QObject*>(kLedgerName, Qt::FindDirectChildrenOnly)))
        return *ledger;
    return *new SourceListLedger(&preferences);
}

QCoro::Task<SourceWriteTurn> SourceListLedger::enterWriteTurn(const QString& key)
{
    // Idle chains go before the lookup, since removing entries later could invalidate the
    // reference taken below.
    m_chains.removeIf([](const auto& entry) { return entry.value()->isIdle(); });
    std::shared_ptr<TurnChain>& chain = m_chains[key];
    if (!chain)
        chain = std::make_shared<TurnChain>();
    return chain->enter();
}

int SourceListLedger::pendingWriteKeys() const
{
    return int(std::count_if(m_chains.cbegin(), m_chains.cend(),
                             [](const std::shared_ptr<TurnChain>& chain) { return !chain->isIdle(); }));
}

} // namespace ostrel
