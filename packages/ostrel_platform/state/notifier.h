// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The objects behind notifier holders: a plain state or an asynchronous one, changed only
// through the operations a subclass adds.

#include "state/async_value.h"
#include "state/ref.h"
#include "state/state_graph.h"

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <utility>

namespace ostrel {

// A notifier holder's object: owns a plain state, changed only through its operations.
template <typename S> class Notifier {
public:
    using State = S;
    virtual ~Notifier() = default;

    S state() const
    {
        auto* node = requireNode();
        detail::StateGraph::Batch batch(node->graph());
        return node->get();
    }
    // Listeners hear of the new state only when it differs from the current one.
    void setState(S next)
    {
        auto* node = requireNode();
        detail::StateGraph::Batch batch(node->graph());
        if (!node->built)
            node->graph().ensureFresh(*node);
        node->setValue(std::move(next));
    }

protected:
    // The initial state; runs again when a watched holder changes or the holder is invalidated.
    virtual S build(Ref& ref) = 0;

private:
    template <typename> friend class detail::NotifierNode;

    detail::ValueNode<S>* requireNode() const
    {
        if (!m_node)
            throw DisposedHolderError("notifier used after its holder was released");
        return m_node;
    }

    detail::ValueNode<S>* m_node = nullptr;
};

// The notifier of a ValueHolder: its state starts at the declared value.
template <typename S> class ValueNotifier : public Notifier<S> {
public:
    explicit ValueNotifier(S initial)
        : m_initial(std::move(initial))
    {
    }

protected:
    S build(Ref&) override { return m_initial; }

private:
    S m_initial;
};

// An asynchronous notifier holder's object: an asynchronous build, then its operations.
template <typename T> class AsyncNotifier {
public:
    using Value = T;
    virtual ~AsyncNotifier() = default;

    AsyncValue<T> state() const;
    // Replaces the state; a build still running is dropped, so it cannot overwrite this.
    void setState(AsyncValue<T> next);

protected:
    virtual QCoro::Task<T> build(Ref ref) = 0;

private:
    template <typename> friend class detail::AsyncNotifierNode;

    detail::AsyncNode<T>* requireNode() const
    {
        if (!m_node)
            throw DisposedHolderError("notifier used after its holder was released");
        return m_node;
    }

    detail::AsyncNode<T>* m_node = nullptr;
};

} // namespace ostrel
