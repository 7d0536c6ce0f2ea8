#pragma once

class QQmlEngine;
class QQuickItem;

namespace ostrel {

// What the host program gives the App to run in: its QML engine, and the item of its window
// that the App's screens fill. Both outlive the App's run.
struct AppEmbedding {
    QQmlEngine* engine = nullptr;
    QQuickItem* view = nullptr;
};

} // namespace ostrel
