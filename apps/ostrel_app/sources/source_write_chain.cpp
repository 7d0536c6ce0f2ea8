#include "sources/source_write_chain.h"

#include <QHash>

#include <deque>
#include <utility>

namespace ostrel {
namespace {

struct KeyQueue {
    std::deque<std::coroutine_handle<>> waiting;
};

// A key is present exactly while a write holds its turn.
QHash<QString, KeyQueue>& queues()
{
    static QHash<QString, KeyQueue> map;
    return map;
}

} // namespace

bool SourceWriteTurnAwaiter::await_ready()
{
    auto& map = queues();
    if (map.contains(key))
        return false;
    map.insert(key, KeyQueue{});
    return true;
}

void SourceWriteTurnAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    queues()[key].waiting.push_back(handle);
}

SourceWriteTurn::SourceWriteTurn(SourceWriteTurn&& other) noexcept
    : m_key(std::move(other.m_key)), m_held(std::exchange(other.m_held, false))
{
}

SourceWriteTurn& SourceWriteTurn::operator=(SourceWriteTurn&& other) noexcept
{
    if (this != &other) {
        end();
        m_key = std::move(other.m_key);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void SourceWriteTurn::end()
{
    if (!std::exchange(m_held, false))
        return;
    auto& map = queues();
    const auto it = map.find(m_key);
    if (it == map.end())
        return;
    if (it->waiting.empty()) {
        map.erase(it);
        return;
    }
    // The turn passes straight to the next write, so no newer write can slip in between.
    const std::coroutine_handle<> next = it->waiting.front();
    it->waiting.pop_front();
    next.resume();
}

int pendingSourceWriteKeys()
{
    return int(queues().size());
}

} // namespace ostrel
