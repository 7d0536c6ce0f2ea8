// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>
#include <utility>

namespace ostrel {

#ifndef Q_MOC_RUN
// Runs asynchronous operations one after the other, in the order they asked for their turn,
// whatever the outcome of the one before:
//
//   QCoro::Task<void> Store::write(Value value)
//   {
//       const TurnChain::Turn turn = co_await m_chain.enter(); // first statement
//       ...
//   }                                                        // the turn ends with the frame
//
// The place is taken when enter() is called. The next operation starts when the turn is
// destroyed (on return or on a throw), or when the task of enter() is dropped unawaited.
// Used on one thread; turns may outlive the chain.
class TurnChain {
public:
    class Turn {
    public:
        Turn() = default;
        explicit Turn(OneShot<void> done)
            : m_done(std::move(done))
        {
        }
        Turn(Turn&& other) noexcept
            : m_done(std::exchange(other.m_done, std::nullopt))
        {
        }
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { end(); }

        // Lets the next operation start before this one returns.
        void end();

    private:
        std::optional<OneShot<void>> m_done;
    };

    TurnChain();
    TurnChain(const TurnChain&) = delete;
    TurnChain& operator=(const TurnChain&) = delete;

    // Takes the place after the last operation at the moment of the call.
    QCoro::Task<Turn> enter();

    // True when no operation holds or waits for a turn.
    bool isIdle() const { return m_last.isSet(); }

private:
    OneShot<void> m_last;
};
#endif

} // namespace ostrel
