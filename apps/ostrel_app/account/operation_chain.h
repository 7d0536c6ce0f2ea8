#pragma once

#include <coroutine>
#include <memory>
#include <utility>

namespace ostrel {

// Runs asynchronous operations strictly one after the other, in the order they asked for their
// turn, whatever the outcome of the one before:
//
//   QCoro::Task<void> Store::write(Value value)
//   {
//       const OperationChain::Turn turn = co_await m_chain.enter(); // first statement
//       ...
//   }                                       // the turn ends with the frame
//
// The next operation starts when the turn is destroyed (on return or on a throw).
class OperationChain {
    struct Gate {
        bool open = false;
        std::coroutine_handle<> waiter;

        void release()
        {
            open = true;
            if (std::coroutine_handle<> next = std::exchange(waiter, nullptr))
                next.resume();
        }
    };

public:
    class Turn {
    public:
        Turn() = default;
        explicit Turn(std::shared_ptr<Gate> gate)
            : m_gate(std::move(gate))
        {
        }
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&& other) noexcept
        {
            if (this != &other) {
                end();
                m_gate = std::move(other.m_gate);
            }
            return *this;
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { end(); }

        void end()
        {
            if (std::shared_ptr<Gate> gate = std::move(m_gate))
                gate->release();
        }

    private:
        std::shared_ptr<Gate> m_gate;
    };

    struct EnterAwaiter {
        std::shared_ptr<Gate> previous;
        std::shared_ptr<Gate> mine;
        bool await_ready() const noexcept { return previous->open; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { previous->waiter = handle; }
        Turn await_resume() noexcept { return Turn(std::move(mine)); }
    };

    OperationChain()
        : m_last(std::make_shared<Gate>())
    {
        m_last->open = true;
    }
    OperationChain(const OperationChain&) = delete;
    OperationChain& operator=(const OperationChain&) = delete;

    // Takes the place after the last operation at the moment of the call.
    EnterAwaiter enter()
    {
        auto mine = std::make_shared<Gate>();
        std::shared_ptr<Gate> previous = std::exchange(m_last, mine);
        return EnterAwaiter{std::move(previous), std::move(mine)};
    }

    // True when no operation holds or waits for a turn.
    bool isIdle() const { return m_last->open; }

private:
    std::shared_ptr<Gate> m_last;
};

} // namespace ostrel
