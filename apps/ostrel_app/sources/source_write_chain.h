#pragma once

#include <QString>

#include <coroutine>
#include <memory>

namespace ostrel {

// Writes of one stored source list run one at a time, in the order they asked for their turn,
// whatever became of the one before; writes of different lists do not wait for each other.
// The chain is process-wide: every store over the same key shares it.
//
//   const SourceWriteTurn turn = co_await enterSourceWriteTurn(key); // held until the write ends
class SourceWriteTurn {
public:
    SourceWriteTurn() = default;
    explicit SourceWriteTurn(QString key) : m_key(std::move(key)), m_held(true) {}
    SourceWriteTurn(SourceWriteTurn&& other) noexcept;
    SourceWriteTurn& operator=(SourceWriteTurn&& other) noexcept;
    SourceWriteTurn(const SourceWriteTurn&) = delete;
    SourceWriteTurn& operator=(const SourceWriteTurn&) = delete;
    ~SourceWriteTurn() { end(); }

    // Hands the turn to the next waiting write (or frees the key).
    void end();

private:
    QString m_key;
    bool m_held = false;
};

struct SourceWriteTurnAwaiter {
    QString key;
    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    SourceWriteTurn await_resume() { return SourceWriteTurn(key); }
};

inline SourceWriteTurnAwaiter enterSourceWriteTurn(QString key)
{
    return SourceWriteTurnAwaiter{std::move(key)};
}

// Keys with a write running or waiting (for tests of the chain's bookkeeping).
int pendingSourceWriteKeys();

} // namespace ostrel
