// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_test_support.h"
#include "gradient_layer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Checks the cache of drawn gradient images and the QML items that use it. The first tests call a
// cache directly with keys built here, where the colour argument makes keys of equal size differ.
// The fixture tests load layers into a scene, draw frames and read the counters of the cache in
// their design context, so a reused image shows as a rasterisation count that did not rise. Time
// moves by the fake clock, which the resize wait depends on.
GradientLayerKey keyOf(int width, int height, QRgb color = 0xFF101119)
{
    Gradient layer;
    layer.stops = {{0, color}, {1, 0xFF090B11}};
    return {{layer}, width, height, false};
}

QImage take(GradientLayerCache& cache, const GradientLayerKey& key)
{
    return cache.acquire(key, QSizeF(key.width, key.height));
}

TEST(GradientLayerCache, CountsBytesAndEvictsTheLeastRecentlyUsed)
{
    // A budget of three 100 × 100 images (40,000 bytes each).
    GradientLayerCache cache(120'000);
    const auto a = keyOf(100, 100, 0xFF000001), b = keyOf(100, 100, 0xFF000002), c = keyOf(100, 100, 0xFF000003),
               d = keyOf(100, 100, 0xFF000004);
    take(cache, a);
    take(cache, b);
    take(cache, c);
    // Exactly full is still within the budget: nothing is evicted at 120,000.
    EXPECT_EQ(cache.totalBytes(), 120'000);
    EXPECT_EQ(cache.entryCount(), 3);

    // Using a again makes b the oldest; d then pushes b out, never the one just added.
    take(cache, a);
    EXPECT_EQ(cache.rasterisations(), 3);
    take(cache, d);
    EXPECT_EQ(cache.totalBytes(), 120'000);
    EXPECT_FALSE(cache.contains(b));
    // Oldest first. The order went a b c, then b c a when a was used again, then c a d.
    EXPECT_EQ(cache.keysInOrder(), (std::vector<GradientLayerKey>{c, a, d}));

    // A bigger entry pushes out as many as it needs.
    const auto big = keyOf(100, 200);
    take(cache, big);
    // big takes 100 × 200 × 4 = 80,000 bytes. With 120,000 held, c goes (160,000 in all) and then
    // a (120,000), which fits, so d stays.
    EXPECT_EQ(cache.keysInOrder(), (std::vector<GradientLayerKey>{d, big}));
    EXPECT_EQ(cache.totalBytes(), 120'000);
}

TEST(GradientLayerCache, AnEntryAboveTheBudgetStaysAloneUntilTheNextOne)
{
    GradientLayerCache cache(100'000);
    take(cache, keyOf(50, 50));
    const auto huge = keyOf(300, 300); // 360,000 bytes
    const QImage image = take(cache, huge);
    // The budget does not evict the newest entry: the 10,000-byte image before it goes, and the
    // 360,000 bytes stay.
    EXPECT_EQ(cache.entryCount(), 1);
    EXPECT_TRUE(cache.contains(huge));
    EXPECT_EQ(cache.totalBytes(), 360'000);
    take(cache, keyOf(10, 10));
    EXPECT_FALSE(cache.contains(huge));
    EXPECT_EQ(cache.entryCount(), 1);
    // An evicted image stays valid for whoever still shows it.
    EXPECT_EQ(image.size(), QSize(300, 300));
    // Reads pixels after the eviction: the top row must still have the first stop's colour.
    EXPECT_EQ(image.pixelColor(150, 0), QColor::fromRgba(0xFF101119));
}

TEST(GradientLayerCache, DefaultBudgetIs48MiB)
{
    EXPECT_EQ(GradientLayerCache().budget(), 48 * 1024 * 1024);
    // Four bytes a pixel, so a 1920 × 1080 image takes 8,294,400 bytes; six of them fit into the
    // budget of 50,331,648 and a seventh does not.
    EXPECT_EQ(GradientLayerCache::bytesOf(keyOf(1920, 1080)), 1920 * 1080 * 4);
}

TEST(Gradient, ListsFromQmlCompareByValue)
{
    // Stops come in two forms: pairs of position and colour, or bare colours, whose positions are
    // worked out, here 0 and 1.
    const QVariantList qml{
        QVariantMap{{"type", "linear"},
                    {"begin", QVariantList{0, -1}},
                    {"end", QVariantList{0, 1}},
                    {"stops", QVariantList{QVariantList{0, "#FF101119"}, QVariantList{1, "#FF090B11"}}}},
        QVariantMap{{"type", "radial"},
                    {"center", QVariantList{-0.68, -1}},
                    {"radius", 0.8},
                    {"stops", QVariantList{"#42D90416", "#00D90416"}}},
        QVariantMap{{"type", "conic"}}};
    const GradientList list = gradientListFromVariant(qml);
    ASSERT_EQ(list.size(), 2u) << "an unknown kind is skipped";
    EXPECT_EQ(list[1].stops[1].position, 1);
    EXPECT_EQ(list[1].stops[0].color, 0x42D90416u);
    EXPECT_EQ(gradientListFromVariant(gradientListToVariant(list)), list);
    EXPECT_EQ(gradientListFromVariant(gradientListToVariant(pageBackdropGradients(1))), pageBackdropGradients(1));
    // The page backdrop is one stack made once.
    EXPECT_EQ(backdropGradientLayers(), pageBackdropGradients(1));
    // Compares addresses: both calls must return the same object, not two equal ones.
    EXPECT_EQ(&backdropGradientLayers(), &backdropGradientLayers());
    // The top byte is the alpha. At 0.5 it is 33, half of the 66 (0x42) that the radial glow in
    // the list above has.
    EXPECT_EQ(pageBackdropGradients(0.5)[1].stops[0].color >> 24, 33u);
}

// GoogleTest builds a new fixture for each test, so the harness, its cache and the counters start
// afresh.
class Layers : public ::testing::Test {
protected:
    // Puts the body into a white rectangle, so a pixel nothing has painted reads as white, and
    // draws one frame, so counts read afterwards include the first drawing. A load error is added
    // as a failure with its text, since the caller's ASSERT_TRUE shows just the false.
    bool load(const char* body)
    {
        const QByteArray qml =
            QByteArray("import QtQuick\nimport Ostrel.Design\nRectangle { color: \"white\"\n") + body + "\n}";
        const bool ok = h.qml.loadData(qml, {}, QSize(640, 360));
        if (!ok)
            ADD_FAILURE() << h.qml.errors().toStdString();
        h.render();
        return ok;
    }
    GradientLayerRenderer* layer(const char* name)
    {
        return h.qml.find<GradientLayerRenderer>(QString::fromLatin1(name));
    }
    GradientLayerCache& cache() { return h.context().gradientLayerCache(); }

    test::DesignHarness h;
};

TEST_F(Layers, EqualStacksAtEqualSizesShareOneEntry)
{
    // a and b have the same size and equal lists and share an entry; c differs in size and needs
    // its own.
    ASSERT_TRUE(load(R"(
        GradientLayer { objectName: "a"; width: 320; height: 180; gradients: Backdrops.pageBackdropGradients(1) }
        GradientLayer { objectName: "b"; y: 180; width: 320; height: 180; gradients: Backdrops.pageBackdropGradients(1) }
        GradientLayer { objectName: "c"; x: 320; width: 200; height: 100; gradients: Backdrops.pageBackdropGradients(1) })"));
    EXPECT_EQ(cache().entryCount(), 2);
    EXPECT_EQ(cache().rasterisations(), 2);
    // 230,400 + 80,000 bytes: the shared image is counted once.
    EXPECT_EQ(cache().totalBytes(), 320 * 180 * 4 + 200 * 100 * 4);
    EXPECT_EQ(layer("a")->imageSize(), QSize(320, 180));

    // The backdrop: its top is lighter than its bottom, and the brand-red glow warms the top left.
    const QImage image = h.qml.grab();
    const QColor topLeft = image.pixelColor(8, 8), bottom = image.pixelColor(300, 170);
    EXPECT_GT(topLeft.red(), topLeft.blue()) << topLeft.name().toStdString();
    EXPECT_GT(topLeft.red(), bottom.red());
    EXPECT_LE(bottom.red(), 0x10);

    // A newly built but equal list keeps the image; a different one draws again.
    layer("a")->setGradients(gradientListToVariant(pageBackdropGradients(1)));
    h.render();
    EXPECT_EQ(cache().rasterisations(), 2);
    EXPECT_TRUE(layer("a")->hasImage());
    layer("a")->setGradientList(pageBackdropGradients(0.5));
    h.render();
    EXPECT_EQ(cache().rasterisations(), 3);
}

TEST_F(Layers, NothingToDrawTouchesNoEntry)
{
    // Three ways to have nothing to draw: no opacity, no gradients, no height. Such a layer must
    // neither cost a rasterisation nor take budget from images in use.
    ASSERT_TRUE(load(R"(
        GradientLayer { objectName: "clear"; width: 100; height: 100; opacity: 0; gradients: Backdrops.pageBackdropGradients(1) }
        GradientLayer { objectName: "empty"; width: 100; height: 100; gradients: [] }
        GradientLayer { objectName: "flat"; width: 100; height: 0; gradients: Backdrops.pageBackdropGradients(1) })"));
    EXPECT_EQ(cache().entryCount(), 0);
    EXPECT_EQ(cache().rasterisations(), 0);
    EXPECT_EQ(h.qml.grab().pixelColor(50, 50), QColor(Qt::white));

    layer("clear")->setOpacity(0.5);
    h.render();
    EXPECT_EQ(cache().entryCount(), 1);
    EXPECT_NE(h.qml.grab().pixelColor(50, 50), QColor(Qt::white));
}

TEST_F(Layers, AResizeStretchesTheOldImageUntil180msPassWithoutChange)
{
    ASSERT_TRUE(load(R"(
        GradientLayer { objectName: "a"; width: 320; height: 180; gradients: Backdrops.pageBackdropGradients(1) })"));
    GradientLayerRenderer* a = layer("a");
    EXPECT_FALSE(a->resizing());
    a->setSize(QSizeF(400, 200));
    h.render();
    EXPECT_TRUE(a->resizing());
    EXPECT_EQ(a->imageSize(), QSize(320, 180)) << "the old image, stretched";
    h.advance(100ms);
    a->setSize(QSizeF(480, 270));
    h.render();
    h.advance(100ms);
    h.render();
    // 200 ms have passed since the first resize but 100 since the second, and the second counts.
    EXPECT_TRUE(a->resizing()) << "the wait restarts on every change";
    EXPECT_EQ(cache().rasterisations(), 1);
    h.advance(90ms);
    h.render();
    EXPECT_FALSE(a->resizing());
    EXPECT_EQ(a->imageSize(), QSize(480, 270));
    // One new image for two resizes, 190 ms after the last one: nothing was drawn for 400 × 200.
    EXPECT_EQ(cache().rasterisations(), 2);
}

TEST_F(Layers, ReleasingALayerKeepsTheCachedImage)
{
    ASSERT_TRUE(load(R"(
        GradientLayer { objectName: "a"; width: 100; height: 100; gradients: Backdrops.pageBackdropGradients(1) })"));
    const GradientLayerKey key = layer("a")->imageKey();
    delete layer("a");
    h.qml.settle();
    EXPECT_TRUE(cache().contains(key));
}

TEST_F(Layers, BandAndPlaceholderPaintTheirRecipes)
{
    ASSERT_TRUE(load(R"(
        BackdropBandPainter { objectName: "band"; width: 200; height: 100; bandHeight: 30 }
        ArtworkPlaceholder { x: 300; width: 100; height: 100 }
        PageBackdrop { x: 420; width: 200; height: 100; useLayer: false })"));
    QImage image = h.render();
    // A band of 30 in a height of 100 covers y from 70 down, which puts the sample at 90 inside it
    // and the one at 60 above.
    EXPECT_EQ(image.pixelColor(100, 90), QColor::fromRgba(0xFF090B11));
    EXPECT_EQ(image.pixelColor(100, 60), QColor(Qt::white)) << "above the band";
    EXPECT_NEAR(image.pixelColor(301, 1).red(), 0x17, 3);
    EXPECT_NEAR(image.pixelColor(398, 98).red(), 0x09, 3);
    EXPECT_GT(image.pixelColor(422, 2).red(), image.pixelColor(422, 2).blue()) << "the plain backdrop's red glow";
    EXPECT_EQ(cache().entryCount(), 0) << "without the layer nothing is cached";

    h.qml.find(QStringLiteral("band"))->setProperty("bandHeight", 0);
    image = h.render();
    EXPECT_EQ(image.pixelColor(100, 90), QColor(Qt::white));
}

TEST_F(Layers, ALayerFillsItsParentAndDrawsAgainWhenTheTextDirectionTurns)
{
    ASSERT_TRUE(load(R"(
        Item {
            objectName: "holder"
            property bool mirrored: true
            width: 200; height: 100
            LayoutMirroring.enabled: mirrored
            LayoutMirroring.childrenInherit: true
            GradientLayer { objectName: "a"; gradients: Backdrops.pageBackdropGradients(1) }
        })"));
    GradientLayerRenderer* a = layer("a");
    // The layer sets no size of its own; 200 × 100 comes from the holder.
    EXPECT_EQ(a->size(), QSizeF(200, 100));
    EXPECT_TRUE(a->rightToLeft());
    EXPECT_TRUE(a->imageKey().rightToLeft);
    EXPECT_EQ(cache().rasterisations(), 1);

    auto* holder = h.qml.find<QQuickItem>(QStringLiteral("holder"));
    holder->setSize(QSizeF(300, 150));
    holder->setProperty("mirrored", false);
    // Size and direction changed together, and 200 ms is past the resize wait, so both end up in
    // one new image: the count goes from 1 to 2.
    h.advance(200ms);
    h.render();
    EXPECT_EQ(a->size(), QSizeF(300, 150));
    EXPECT_FALSE(a->rightToLeft());
    EXPECT_FALSE(a->imageKey().rightToLeft);
    EXPECT_EQ(a->imageSize(), QSize(300, 150));
    EXPECT_EQ(cache().rasterisations(), 2);
}

} // namespace
} // namespace ostrel
