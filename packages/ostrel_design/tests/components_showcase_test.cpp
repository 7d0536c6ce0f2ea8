// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_test_support.h"
#include "design_theme.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// One page of every panel density, dialog and shared component per surface, for review.
TEST(ComponentsShowcase, OneScreenshotPerSurface)
{
    struct Surface {
        const char* name;
        QSize size;
    };
    // Each surface is paired with a page size tall enough for its layout. Only the mobile height
    // exceeds the 2400 limit below, so only that page is also cut into slices.
    for (const Surface surface :
         {Surface{"tv", {1920, 2200}}, Surface{"desktop", {1440, 2200}}, Surface{"mobile", {390, 5400}}}) {
        // A new harness for each surface keeps the state of one page out of the next. The surface
        // is set before the load so that the components are built for it from the start.
        test::DesignHarness h;
        h.context().theme()->setSurface(QString::fromLatin1(surface.name));
        // The macro is a string literal that the compiler joins to the rest of the path, so the
        // page is read from the source tree.
        ASSERT_TRUE(h.qml.load(QUrl::fromLocalFile(QStringLiteral(OSTREL_SOURCE_DIR "/tests/ComponentsShowcase.qml")),
                               {}, surface.size))
            << h.qml.errors().toStdString();
        h.advance(700ms);
        const QImage image = h.render();
        ASSERT_FALSE(image.isNull());
        // The ending is four characters long, which is what the slices cut off to form their own
        // names. A frame 5400 high gives 5400 / 1800 = 3 of them, mobile-1.png to mobile-3.png.
        const QString path = test::screenshotFolder(QStringLiteral("ComponentsShowcase")) + u'/' +
                             QString::fromLatin1(surface.name) + QStringLiteral(".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        // The tall phone page also in slices a reviewer can read at full size.
        for (int top = 0, part = 1; surface.size.height() > 2400 && top < image.height(); top += 1800, ++part)
            image.copy(0, top, image.width(), std::min(1800, image.height() - top))
                .save(path.chopped(4) + u'-' + QString::number(part) + QStringLiteral(".png"));
    }
}

// The settings value picker open over a page, per surface.
TEST(ComponentsShowcase, ValuePickerPerSurface)
{
    struct Surface {
        const char* name;
        QSize size;
    };
    for (const Surface surface :
         {Surface{"tv", {1920, 1080}}, Surface{"desktop", {1280, 800}}, Surface{"mobile", {390, 844}}}) {
        test::DesignHarness h;
        h.context().theme()->setSurface(QString::fromLatin1(surface.name));
        // The picker is opened by a function of the page rather than on load, so the page is
        // complete before the sheet is presented over it.
        ASSERT_TRUE(h.qml.loadData(R"(
            import QtQuick
            import Ostrel.Design
            Rectangle {
                color: Theme.backdrop
                ValuePickerSheet { id: picker }
                function show() {
                    picker.present({ title: "Preferred audio language", value: "fr", noneLabel: "Automatic",
                                     entries: [{ value: "fr", label: "Français" }, { value: "en", label: "English" },
                                               { value: "de", label: "Deutsch" }] })
                }
            }
        )",
                                   {}, surface.size))
            << h.qml.errors().toStdString();
        QMetaObject::invokeMethod(h.qml.root(), "show");
        // The harness time is moved on and the event loop then gets a while to run, so the frame
        // is taken with the sheet in place instead of on its way in.
        h.advance(400ms);
        h.qml.settle(300);
        const QImage image = h.render();
        EXPECT_TRUE(image.save(test::screenshotFolder(QStringLiteral("ComponentsShowcase")) +
                               QStringLiteral("/value-picker-") + QString::fromLatin1(surface.name) +
                               QStringLiteral(".png")));
    }
}

} // namespace
} // namespace ostrel
