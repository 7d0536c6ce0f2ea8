// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "graphics_choice.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

using Api = QSGRendererInterface::GraphicsApi;

// One row of the table. An empty `expected` means chooseGraphicsApi returns no API at all, which
// is a different answer from Api::Software.
struct Case {
    const char* what;
    GraphicsEnvironment environment;
    std::optional<Api> expected;
};

} // namespace

TEST(GraphicsChoice, OpenGlWhereAGpuDrawsAndTheRasterSceneGraphWhereOpenGlIsSoftware)
{
    // Takes the GPU flag before the backend, the reverse of the struct's order, so that rows can
    // leave the backend out: xcb("1", false, "opengl") becomes {"xcb", "1", "opengl", false}.
    const auto xcb = [](QByteArray alwaysSoftware, bool gpu, QByteArray backend = {}) {
        return GraphicsEnvironment{QStringLiteral("xcb"), std::move(alwaysSoftware), std::move(backend), gpu};
    };
    // Rows that combine conditions fix which one wins: a named backend gives no choice even with
    // software asked for and no GPU, and so does the offscreen platform.
    const Case cases[] = {
        {"a GPU and nothing asked", xcb({}, true), Api::OpenGL},
        {"Mesa told to draw in software", xcb("1", true), Api::Software},
        {"Mesa's true words", xcb("yes", true), Api::Software},
        {"Mesa's false words", xcb("false", true), Api::OpenGL},
        {"zero is false", xcb("0", true), Api::OpenGL},
        {"no GPU device at all", xcb({}, false), Api::Software},
        {"the user's own backend", xcb("1", false, "opengl"), std::nullopt},
        {"a blank backend is none", xcb({}, true, " "), Api::OpenGL},
        {"the offscreen platform", GraphicsEnvironment{QStringLiteral("offscreen"), {}, {}, true}, std::nullopt},
        {"the offscreen platform without a GPU", GraphicsEnvironment{QStringLiteral("offscreen"), "1", {}, false},
         std::nullopt},
        {"another platform with a GPU", GraphicsEnvironment{QStringLiteral("cocoa"), {}, {}, true}, Api::OpenGL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseGraphicsApi(c.environment), c.expected) << c.what;
}
