#include "shell/app_entry.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace ostrel {

int runOstrelApp(QGuiApplication& application)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &application,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return application.exec();
}

} // namespace ostrel
