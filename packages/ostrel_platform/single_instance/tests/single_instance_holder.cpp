// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Starts as the app does: single_instance_holder PROFILE RUNTIME [WAIT_MS]. Prints the outcome
// of its start; the first one then prints "activated" for each later start and ends when its
// standard input closes.
#include "single_instance/single_instance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace ostrel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    SingleInstance instance(args.at(1), args.at(2));
    const std::chrono::milliseconds wait(args.size() > 3 ? args.at(3).toInt() : 5000);
    const SingleInstance::Outcome outcome = instance.start(wait);
    const char* names[] = {"first", "handedOver", "unanswered", "unavailable"};
    std::printf("%s\n", names[int(outcome)]);
    std::fflush(stdout);
    if (outcome != SingleInstance::Outcome::first)
        return outcome == SingleInstance::Outcome::handedOver ? 0 : 1;

    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
