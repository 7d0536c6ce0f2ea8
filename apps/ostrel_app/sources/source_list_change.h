// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "state/stream.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace ostrel {

// A source the store did not hold before arrived from the account.
struct SourceAdded {
    QString sourceId;
    bool isActive = false;
    std::optional<Micros> changedAt;
    friend bool operator==(const SourceAdded&, const SourceAdded&) = default;
};

// The account changed what a source connects to (its connection values or its guide).
struct SourceChanged {
    QString sourceId;
    bool isActive = false;
    std::optional<Micros> changedAt;
    friend bool operator==(const SourceChanged&, const SourceChanged&) = default;
};

struct SourceRemoved {
    QString sourceId;
    friend bool operator==(const SourceRemoved&, const SourceRemoved&) = default;
};

using SourceListChange = std::variant<SourceAdded, SourceChanged, SourceRemoved>;

// Hands each change to every current listener, in the order emitted. Listeners that join later
// see only later changes.
class SourceChangeBroadcast {
public:
    SourceChangeBroadcast()
        : m_listeners(std::make_shared<Listeners>())
    {
    }

    Stream<SourceListChange> stream() const
    {
        std::weak_ptr<Listeners> weak = m_listeners;
        return Stream<SourceListChange>([weak](StreamSink<SourceListChange> sink) -> Stream<SourceListChange>::Cancel {
            const std::shared_ptr<Listeners> listeners = weak.lock();
            if (!listeners)
                return {};
            const int id = listeners->nextId++;
            listeners->sinks.push_back({id, std::move(sink)});
            return [weak, id] {
                if (const std::shared_ptr<Listeners> current = weak.lock())
                    std::erase_if(current->sinks, [id](const Entry& entry) { return entry.id == id; });
            };
        });
    }

    void publish(const SourceListChange& change) const
    {
        // A listener may cancel itself, or add another, while it is told.
        const std::vector<Entry> sinks = m_listeners->sinks;
        for (const Entry& entry : sinks)
            entry.sink.add(change);
    }

private:
    struct Entry {
        int id;
        StreamSink<SourceListChange> sink;
    };
    struct Listeners {
        int nextId = 0;
        std::vector<Entry> sinks;
    };
    std::shared_ptr<Listeners> m_listeners;
};

} // namespace ostrel
