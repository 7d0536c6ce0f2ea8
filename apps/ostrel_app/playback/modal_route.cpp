// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/modal_route.h"

namespace ostrel {

namespace {

// Lets a coroutine wait for the one sheet that QML shows. The presenter registers itself in
// bind(), presentModalRoute finds it there, and present() waits on an Answer that close(),
// dismiss() or the destructor completes through answer(). A set m_pending is what makes the
// presenter open.
QCoro::Task<std::optional<QVariant>> nothing() { co_return std::nullopt; }

} // namespace

QCoro::Task<std::optional<QVariant>> presentModalRoute(StateContainer* container, ModalRoute route)
{
    ModalPresenter* const presenter = container->read(modalPresenter);
    if (!presenter)
        co_return std::nullopt;
    QCoro::Task<std::optional<QVariant>> presenting = presenter->present(std::move(route));
    co_return co_await std::move(presenting);
}

ModalRoutePresenter::ModalRoutePresenter(QObject* parent)
    : ViewModel(parent)
{
}

ModalRoutePresenter::~ModalRoutePresenter()
{
    // The container may be going first (the app closing): then there is nothing to undo.
    try {
        answer(std::nullopt);
        if (isAttached())
            container().notifier(modalPresenter).setState(nullptr);
    } catch (const std::exception&) {
    }
}

void ModalRoutePresenter::bind() { container().notifier(modalPresenter).setState(this); }

QCoro::Task<std::optional<QVariant>> ModalRoutePresenter::present(ModalRoute route)
{
    // Checked before m_route is touched, so a refused call leaves the open sheet as it is.
    if (m_pending || route.source.isEmpty()) {
        QCoro::Task<std::optional<QVariant>> none = nothing();
        co_return co_await std::move(none);
    }
    m_route = std::move(route);
    auto pending = std::make_shared<Answer>();
    // Set before changed() goes out, because isOpen() reads it.
    m_pending = pending;
    emit changed();
    QCoro::Task<std::optional<QVariant>> waiting = pending->wait();
    co_return co_await std::move(waiting);
}

void ModalRoutePresenter::close(const QVariant& value)
{
    // An invalid QVariant, such as QML's undefined, counts as a dismissal.
    answer(value.isValid() ? std::optional<QVariant>(value) : std::nullopt);
}

void ModalRoutePresenter::dismiss() { answer(std::nullopt); }

void ModalRoutePresenter::answer(std::optional<QVariant> value)
{
    if (!m_pending)
        return;
    // Emptied before the waiter is answered, so code that resumes there can present the next
    // sheet.
    std::shared_ptr<Answer> pending = std::exchange(m_pending, nullptr);
    m_route = {};
    emit changed();
    // An empty value arrives as a filled outer optional around an empty one, so finish() still
    // sets the answer.
    pending->finish(std::move(value), nullptr);
}

} // namespace ostrel
