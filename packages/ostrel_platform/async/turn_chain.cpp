// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "async/turn_chain.h"

namespace ostrel {

namespace {

QCoro::Task<TurnChain::Turn> waitForTurn(OneShot<void> previous, OneShot<void> mine)
{
    // Made before the wait, so a task dropped before its turn still passes the turn on.
    TurnChain::Turn turn(std::move(mine));
    co_await previous.wait();
    co_return std::move(turn);
}

} // namespace

TurnChain::Turn& TurnChain::Turn::operator=(Turn&& other) noexcept
{
    if (this != &other) {
        end();
        m_done = std::exchange(other.m_done, std::nullopt);
    }
    return *this;
}

void TurnChain::Turn::end()
{
    if (std::optional<OneShot<void>> done = std::exchange(m_done, std::nullopt))
        done->set();
}

TurnChain::TurnChain() { m_last.set(); }

QCoro::Task<TurnChain::Turn> TurnChain::enter()
{
    OneShot<void> mine;
    OneShot<void> previous = std::exchange(m_last, mine);
    return waitForTurn(std::move(previous), std::move(mine));
}

} // namespace ostrel
