// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QSGRendererInterface>
#include <QString>

#include <optional>

namespace ostrel {

// What the choice of the scene graph's drawing reads from the machine.
struct GraphicsEnvironment {
    QString platform; // the Qt platform plug-in's name
    QByteArray alwaysSoftware; // LIBGL_ALWAYS_SOFTWARE
    QByteArray quickBackend; // QT_QUICK_BACKEND, the user's own choice
    bool gpuDevice = true; // a GPU the system's OpenGL could reach
};

GraphicsEnvironment currentGraphicsEnvironment();

// OpenGL, which the media engine draws with, where a GPU does the work. Where OpenGL could only
// be a software rasteriser, the scene graph's own raster drawing instead: the rasteriser's
// compiler and threads cost about a hundred megabytes and most of a start's drawing time, for
// the same pictures. None: Qt's own choice stands (the offscreen platform, a backend the user
// asked for).
std::optional<QSGRendererInterface::GraphicsApi> chooseGraphicsApi(const GraphicsEnvironment& environment);

} // namespace ostrel
