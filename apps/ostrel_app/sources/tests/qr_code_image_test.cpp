// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The QR drawing of the sign-in with a phone: the code's size follows the text, the quiet zone
// stays white inside the padding, and the finder patterns sit in their corners.

#include "sources/qr_code_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace ostrel {
namespace {

QImage drawn(QrCodeImage& code, int edge)
{
    code.setSize(QSizeF(edge, edge));
    QImage image(edge, edge, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    code.paint(&painter);
    return image;
}

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }

TEST(QrCodeImage, ALongerAddressMakesADenserCodeAtTheSameEdge)
{
    const QString shortAddress = QStringLiteral("https://ostrel.app/d?c=AB12");
    const QString longAddress =
        QStringLiteral("https://ostrel.app/device?code=ABCD-EFGH&session=") + QString(120, u'x');
    QrCodeImage shortCode;
    shortCode.setText(shortAddress);
    QrCodeImage longCode;
    longCode.setText(longAddress);
    EXPECT_GE(shortCode.moduleCount(), 21);
    EXPECT_GT(longCode.moduleCount(), shortCode.moduleCount());

    // Changing one card's text leaves the other's drawing as it was.
    const int before = shortCode.moduleCount();
    longCode.setText(QStringLiteral("x"));
    EXPECT_EQ(shortCode.moduleCount(), before);
    EXPECT_EQ(longCode.moduleCount(), 21);
}

TEST(QrCodeImage, TheCodeIsDrawnInsideItsQuietZone)
{
    QrCodeImage code;
    code.setText(QStringLiteral("https://127.0.0.1:8080/device?code=WDJB-MJHT"));
    code.setPadding(10);
    const QImage image = drawn(code, 240);
    const double module = (240 - 20) / double(code.moduleCount());
    // The padding is white all round.
    for (int i = 0; i < 240; i += 7) {
        EXPECT_FALSE(dark(image, i, 4)) << i;
        EXPECT_FALSE(dark(image, 4, i)) << i;
        EXPECT_FALSE(dark(image, i, 235)) << i;
        EXPECT_FALSE(dark(image, 235, i)) << i;
    }
    // Each finder pattern: a dark ring, a light ring, a dark centre.
    const auto at = [&](double mx, double my) {
        return dark(image, int(10 + (mx + 0.5) * module), int(10 + (my + 0.5) * module));
    };
    const int last = code.moduleCount() - 7;
    for (const auto& [ox, oy] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}}) {
        EXPECT_TRUE(at(ox, oy));
        EXPECT_FALSE(at(ox + 1, oy + 1));
        EXPECT_TRUE(at(ox + 3, oy + 3));
        EXPECT_TRUE(at(ox + 6, oy + 6));
    }
    // No finder in the fourth corner.
    EXPECT_FALSE(at(last + 1, last + 1) && at(last + 3, last + 3) && !at(last + 2, last + 2) && at(last, last) &&
                 at(last + 6, last));
}

TEST(QrCodeImage, AnEmptyTextDrawsNothing)
{
    QrCodeImage code;
    code.setText(QString());
    EXPECT_EQ(code.moduleCount(), 0);
    const QImage image = drawn(code, 120);
    for (int i = 0; i < 120; i += 5)
        EXPECT_FALSE(dark(image, i, i));
}

} // namespace
} // namespace ostrel
