// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QGuiApplication>

namespace ostrel {

// The program's application object. An exception that escapes an event handler goes to the
// App's platform error handler instead of ending the program.
class HostApplication : public QGuiApplication {
    Q_OBJECT

public:
    HostApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ostrel
