#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <utility>

namespace ostrel {

class AppErrorReporter;

// Starts work without waiting for it. A failure never reaches the caller: it is logged under
// the label and handed, with the label as the operation's name, to the reporter, which must
// outlive the work.
void runDetached(AppErrorReporter& reporter, const QString& label, QCoro::Task<void> task);

template <typename T> void runDetached(AppErrorReporter& reporter, const QString& label, QCoro::Task<T> task)
{
    runDetached(reporter, label,
                [](QCoro::Task<T> inner) -> QCoro::Task<void> { co_await std::move(inner); }(std::move(task)));
}

} // namespace ostrel
