#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <utility>

namespace ostrel {

// Starts work without waiting for it. A failure never reaches the caller: it is logged under
// the label and handed, with the label as the operation's name, to the app error reporter.
void runDetached(const QString& label, QCoro::Task<void> task);

template <typename T>
void runDetached(const QString& label, QCoro::Task<T> task)
{
    runDetached(label, [](QCoro::Task<T> inner) -> QCoro::Task<void> { co_await std::move(inner); }(std::move(task)));
}

} // namespace ostrel
