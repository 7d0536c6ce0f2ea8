// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_test_support.h"
#include "design_theme.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Renders the showcase page once per surface, each time in a fresh harness at that surface's size,
// and saves the frame as a PNG named after the surface. It compares no reference image: it fails
// on load errors, a null or blank frame, or a failed save.
TEST(DesignShowcase, OneScreenshotPerSurface)
{
    struct Surface {
        const char* name;
        QSize size;
    };
    for (const Surface surface :
         {Surface{"tv", {1920, 1080}}, Surface{"desktop", {1440, 1200}}, Surface{"mobile", {390, 2300}}}) {
        test::DesignHarness h;
        // Set before loading, so the page is built for this surface from the start.
        h.context().theme()->setSurface(QString::fromLatin1(surface.name));
        ASSERT_TRUE(h.qml.load(QUrl::fromLocalFile(QStringLiteral(OSTREL_SOURCE_DIR "/tests/DesignShowcase.qml")), {},
                               surface.size))
            << h.qml.errors().toStdString();
        h.advance(700ms);
        const QImage image = h.render();
        // Stops before pixels are read; for tv these are (1918, 2) and (1918, 1078).
        ASSERT_FALSE(image.isNull());
        // Not a blank frame: the backdrop's top differs from its bottom.
        EXPECT_NE(image.pixelColor(surface.size.width() - 2, 2),
                  image.pixelColor(surface.size.width() - 2, surface.size.height() - 2));
        const QString path = test::screenshotFolder(QStringLiteral("DesignShowcase")) + u'/' +
                             QString::fromLatin1(surface.name) + QStringLiteral(".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
}

} // namespace
} // namespace ostrel
