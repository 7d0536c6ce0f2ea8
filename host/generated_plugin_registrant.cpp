// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "generated_plugin_registrant.h"

#include "engine_view_controller.h"
#include "window/window_manager.h"

#include <QNetworkInformation>

#include <clocale>

namespace ostrel {

namespace {

// On Linux most services are linked into the App and reach the system themselves (Secret
// Service, D-Bus, the standard folders); their registration hands over nothing.
void registerNothing(PluginRegistrar&) { }

void registerConnectivityMonitor(PluginRegistrar&)
{
    // NetworkManager answers reachability; without it connectivity reads as unknown.
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

void registerMediaEngineVideo(PluginRegistrar&)
{
    // The media engine refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
}

void registerWindowManager(PluginRegistrar& registrar) { registrar.windowManager().registerWindow(registrar.window()); }

struct NativePlugin {
    const char* key;
    void (*registerWith)(PluginRegistrar&);
};

// No embedded web view: documents open in the system browser.
constexpr NativePlugin kPlugins[] = {
    {"ConnectivityMonitorPlugin", registerConnectivityMonitor},
    {"SecureStorePlugin", registerNothing},
    {"MediaEngineLibrariesPlugin", nullptr}, // the libraries are linked; only the registrar is taken
    {"MediaEngineVideoPlugin", registerMediaEngineVideo},
    {"PackageInfoPlugin", registerNothing},
    {"FoldersPlugin", registerNothing},
    {"ScreenInfoPlugin", registerNothing},
    {"CrashReportsPlugin", registerNothing},
    {"PreferencesPlugin", registerNothing},
    {"SqlitePlugin", registerNothing},
    {"UrlOpenerPlugin", registerNothing},
    {"WakeLockPlugin", registerNothing},
    {"WindowManagerPlugin", registerWindowManager},
};

} // namespace

void registerGeneratedPlugins(PluginRegistry& registry)
{
    for (const NativePlugin& plugin : kPlugins) {
        PluginRegistrar& registrar = registry.registrarForPlugin(QString::fromLatin1(plugin.key));
        if (plugin.registerWith)
            plugin.registerWith(registrar);
    }
}

} // namespace ostrel
