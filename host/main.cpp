#include "app_delegate.h"
#include "host_application.h"
#include "main_window.h"
#include "shell/app_entry.h"

#include <QQuickWindow>

int main(int argc, char** argv)
{
    ostrel::HostApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Ostrel"));
    // The media engine draws with OpenGL; the offscreen platform has only the software path.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    ostrel::MainWindow window;
    ostrel::AppDelegate delegate(ostrel::BundleInfo::load());
    delegate.applicationDidFinishLaunching(&window);

    return ostrel::runOstrelApp(application, window.engineViewController().embedding());
}
