// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "folders/folders.h"
#include "graphics_choice.h"
#include "host_application.h"
#include "host_services.h"
#include "main_window.h"
#include "shell/app_entry.h"
#include "shell/app_startup.h"
#include "single_instance/single_instance.h"
#include "test_probe.h"

#include <QQuickWindow>

#include <cstdio>
#include <memory>

// Starts the program in an order that later steps depend on. The application object comes first,
// then the graphics choice, then the single-instance check, which may end the process before a
// window exists. After that come the window, the optional test probe and the host services, and
// the App runs in the window's embedding until its return value becomes the exit code. Locals are
// destroyed in reverse, so the window goes before the instance that signals it.
int main(int argc, char** argv)
{
    ostrel::HostApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Ostrel"));
    ostrel::GraphicsEnvironment graphics = ostrel::currentGraphicsEnvironment();
    // The environment reader leaves the platform empty; the name is known only once the
    // application object exists.
    graphics.platform = QGuiApplication::platformName();
    // Qt takes this setting only before the first Quick window sets up its scene graph, so it
    // precedes MainWindow.
    if (const auto api = ostrel::chooseGraphicsApi(graphics))
        QQuickWindow::setGraphicsApi(*api);

    // Two programs on one profile would overwrite each other's saved values: a later start
    // brings the running window forward and ends.
    std::unique_ptr<ostrel::SingleInstance> instance;
    try {
        instance = std::make_unique<ostrel::SingleInstance>(ostrel::Folders::applicationSupport());
    } catch (const ostrel::FoldersError&) {
        // The app reports the missing folder itself once it starts.
    }
    if (instance) {
        switch (instance->start()) {
        case ostrel::SingleInstance::Outcome::first:
            break;
        case ostrel::SingleInstance::Outcome::handedOver:
            std::fputs("Ostrel is already running: its window was brought forward.\n", stderr);
            return 0;
        case ostrel::SingleInstance::Outcome::unanswered:
            std::fprintf(stderr,
                         "Ostrel is already running on this profile but does not answer (%s). Close it, then start "
                         "Ostrel again.\n",
                         qPrintable(instance->problem()));
            return 1;
        // Not knowing is no reason to stop: the message is printed and the start goes on, unlike
        // the two cases above.
        case ostrel::SingleInstance::Outcome::unavailable:
            std::fprintf(stderr, "Ostrel cannot tell whether it is already running: %s\n",
                         qPrintable(instance->problem()));
            break;
        }
    }

    ostrel::MainWindow window;
    if (instance) {
        QObject::connect(instance.get(), &ostrel::SingleInstance::activationRequested, &window, [&window] {
            // Clears only the minimised bit, so a window minimised from maximised comes back
            // maximised.
            if (window.windowStates() & Qt::WindowMinimized)
                window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
            window.setVisible(true);
            window.raise();
            window.requestActivate();
        });
    }
    // Test runs answer the end-to-end tests' questions about the screen.
    std::unique_ptr<ostrel::TestProbe> probe;
    if (ostrel::isAppTestRun()) {
        probe = std::make_unique<ostrel::TestProbe>(window);
        probe->listen(ostrel::TestProbe::defaultSocketPath());
    }
    ostrel::HostServices services(ostrel::BundleInfo::load());
    services.start(&window);

    return ostrel::runOstrelApp(application, window.engineViewController().embedding());
}
