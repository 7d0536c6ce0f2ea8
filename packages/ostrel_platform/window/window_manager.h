// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <optional>

namespace ostrel {

// How the window's title bar looks. Hidden: no system title bar, the host draws its own strip
// (with the window buttons unless they are hidden too).
enum class TitleBarStyle { normal, hidden };

struct WindowOptions {
    std::optional<QString> title;
    std::optional<TitleBarStyle> titleBarStyle;
};

// The app's main window as the app drives it: the host program owns one, registers its window
// there and hands it to the app, which sets the window's title, minimum size and state. Maximising fills the screen's available area
// through the window manager of the desktop; when none runs (a bare X server) the layer does it
// itself and keeps the size to go back to. Used on the UI thread.
class WindowManager : public QObject {
    Q_OBJECT

public:
    explicit WindowManager(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The host hands its window over (null takes it back). The window must outlive its use here.
    void registerWindow(QQuickWindow* window);
    QQuickWindow* window() const { return m_window; }
    bool hasWindow() const { return !m_window.isNull(); }

#ifndef Q_MOC_RUN
    // Completes once a window is registered.
    QCoro::Task<void> ensureInitialized();
    // Once the window can be shown: applies the options in this order (title-bar style hidden
    // with the buttons visible, leave full screen, unmaximise, restore from minimised, title),
    // then waits for `whenReady`.
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options, std::function<QCoro::Task<void>()> whenReady = {});
#endif

    void setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible = true);
    TitleBarStyle titleBarStyle() const { return m_titleBarStyle; }
    bool windowButtonsVisible() const { return m_windowButtonsVisible; }

    // The app draws its own top bar over the title area and moves the window from it; the
    // host's strip then only holds the window buttons, so no app control lies under a drag area.
    void setAppOwnsTitleArea(bool owns);
    bool appOwnsTitleArea() const { return m_appOwnsTitleArea; }

    void setTitle(const QString& title);
    QString title() const;
    // In device-independent pixels, which already account for the screen's pixel ratio.
    void setMinimumSize(QSize size);
    QSize minimumSize() const;
    qreal devicePixelRatio() const;

    bool isFullScreen() const;
    void setFullScreen(bool fullScreen);
    bool isMaximized() const;
    void maximize();
    void unmaximize();
    bool isMinimized() const;
    void minimize();
    void restore();
    // Shows the window (restoring it first when minimised) without giving it focus.
    void show();
    void focus();
    bool isVisible() const;

    // Whether something on this desktop maximises windows (a window manager on X11; any other
    // platform does it itself). Tests replace the answer.
    void setWindowManagerProbe(std::function<bool()> probe);

signals:
    void windowRegistered();
    void titleBarStyleChanged();

private:
    bool desktopMaximizes() const;

    QPointer<QQuickWindow> m_window;
    TitleBarStyle m_titleBarStyle = TitleBarStyle::normal;
    bool m_windowButtonsVisible = true;
    bool m_appOwnsTitleArea = false;
    // The geometry before a maximise the layer did itself.
    std::optional<QRect> m_normalGeometry;
    std::function<bool()> m_probe;
};

// Whether an X11 window manager announces itself on the display (false when not on X11).
bool x11WindowManagerRunning();

} // namespace ostrel
