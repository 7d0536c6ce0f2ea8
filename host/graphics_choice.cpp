// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "graphics_choice.h"

#include <QFileInfo>

namespace ostrel {

namespace {

// Mesa's reading of a boolean variable: set and not one of its false words.
bool mesaTrue(const QByteArray& value)
{
    if (value.isEmpty())
        return false;
    const QByteArray lower = value.trimmed().toLower();
    return lower != "0" && lower != "n" && lower != "no" && lower != "f" && lower != "false";
}

} // namespace

GraphicsEnvironment currentGraphicsEnvironment()
{
    GraphicsEnvironment environment;
    environment.alwaysSoftware = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    environment.quickBackend = qgetenv("QT_QUICK_BACKEND");
#ifdef Q_OS_LINUX
    // Without a DRM device nor NVIDIA's own, Mesa falls back to its software rasteriser.
    environment.gpuDevice =
        QFileInfo::exists(QStringLiteral("/dev/dri")) || QFileInfo::exists(QStringLiteral("/dev/nvidiactl"));
#endif
    return environment;
}

std::optional<QSGRendererInterface::GraphicsApi> chooseGraphicsApi(const GraphicsEnvironment& environment)
{
    if (environment.platform == QLatin1String("offscreen") || !environment.quickBackend.trimmed().isEmpty())
        return std::nullopt;
    if (mesaTrue(environment.alwaysSoftware) || !environment.gpuDevice)
        return QSGRendererInterface::Software;
    return QSGRendererInterface::OpenGL;
}

} // namespace ostrel
