#pragma once

class QGuiApplication;

namespace ostrel {

// Runs the app inside an existing Qt application until its last window closes.
int runOstrelApp(QGuiApplication& application);

} // namespace ostrel
