// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Opens the channel picker on a 2,000-channel group of a real catalogue file, offscreen, and
// scrolls its list to the end, timing each frame. Runs with no arguments.
#include "live/channel_picker_model.h"
#include "live/tests/live_screens_fixture.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace ostrel;
using namespace ostrel::test;

namespace {

QCoro::Task<SourceRecordList> oneSource()
{
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel"))};
}

const char* verdict(bool ok) { return ok ? "meets" : "MISSES"; }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TempDir dir;
    auto catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    fillCatalog(*catalog, 1, 2000);

    LiveScreensFixture f(AppSurface::desktop, catalog, oneSource);
    // The group list is known before the picker opens, as it is on the live page.
    test::waitFor(f.container->future(liveGroupList));

    QElapsedTimer open;
    open.start();
    if (!f.harness.loadData(QByteArrayLiteral("import QtQuick\nimport Ostrel.Live\n"
                                              "ChannelPicker { initialGroup: \"Group 000\" }"))) {
        std::fprintf(stderr, "picker did not load: %s\n", qPrintable(f.harness.errors()));
        return 1;
    }
    auto* picker = qobject_cast<ChannelPickerModel*>(f.harness.root()->property("model").value<QObject*>());
    auto* rows = qobject_cast<QAbstractItemModel*>(picker->channels());
    f.waitUntil([&] { return rows->rowCount() == 2000; });
    f.harness.grab();
    const double openMs = open.nsecsElapsed() / 1e6;

    QQuickItem* list = f.find(QStringLiteral("live:picker-channels"));
    const qreal end = list->property("contentHeight").toReal() - list->height();
    double longest = 0;
    int frames = 0;
    for (qreal y = 0; y <= end; y += 46) {
        QElapsedTimer frame;
        frame.start();
        list->setProperty("contentY", y);
        f.harness.grab();
        longest = std::max(longest, frame.nsecsElapsed() / 1e6);
        ++frames;
    }
    std::printf("channel picker, 2000-channel group: open %.1f ms (target <= 100 ms) %s\n", openMs,
                verdict(openMs <= 100));
    std::printf("channel picker, scrolling %d frames of 46 px: longest frame %.1f ms (target <= 16 ms) %s\n", frames,
                longest, verdict(longest <= 16));
    return 0;
}
