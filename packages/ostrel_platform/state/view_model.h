// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#ifndef Q_MOC_RUN
#include "state/state_container.h"
#endif

#include <stdexcept>
#include <utility>
#include <vector>

namespace ostrel {

// Base of the C++ objects that screens use to reach holders. A view model follows the holders
// it watches and emits its Qt property change signals; QML itself holds no state logic.
//
//   class GreetingViewModel : public ViewModel {
//       Q_OBJECT
//       QML_ELEMENT
//       Q_PROPERTY(QString greeting READ greeting NOTIFY greetingChanged)
//   public:
//       using ViewModel::ViewModel;
//       QString greeting() const { return isAttached() ? read(greetingSource) : QString(); }
//   signals:
//       void greetingChanged();
//   protected:
//       void bind() override { watch(greetingSource, &GreetingViewModel::greetingChanged); }
//   };
//
// Created from QML it uses the container attached to its engine (StateContainer::attach);
// created from C++ it is given one with attach(container). Its subscriptions end with it.
class ViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit ViewModel(QObject* parent = nullptr);
    ~ViewModel() override;

    // Binds to `container` and runs bind(); does nothing when already bound.
    void attach(StateContainer& container);
    bool isAttached() const { return m_container && m_lifeline; }

protected:
    // Declares what this view model watches; runs once, when the container is known.
    virtual void bind() = 0;

    StateContainer& container() const
    {
        if (!isAttached())
            throw std::logic_error("view model used without a state container");
        return *m_container;
    }

#ifndef Q_MOC_RUN
    template <typename H> auto read(const H& holder) const { return container().read(holder); }
    template <typename H> auto& notifier(const H& holder) const { return container().notifier(holder); }
    // Emits `changed` each time the holder (or the selected part) changes.
    template <typename H, typename Derived> void watch(const H& holder, void (Derived::*changed)())
    {
        auto* self = static_cast<Derived*>(this);
        m_subscriptions.push_back(container().listen(holder, [self, changed](const auto&) { (self->*changed)(); }));
    }
    // Calls listener(next) or listener(previous, next) on each change.
    template <typename H, typename F> void listen(const H& holder, F&& listener, bool fireImmediately = false)
    {
        m_subscriptions.push_back(container().listen(holder, std::forward<F>(listener), fireImmediately));
    }
#endif

    void classBegin() override;
    void componentComplete() override { }

private:
    StateContainer* m_container = nullptr;
    QPointer<QObject> m_lifeline;
    std::vector<Subscription> m_subscriptions;
};

} // namespace ostrel
