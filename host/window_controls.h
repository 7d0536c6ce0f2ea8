// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// What the window's own frame draws from and asks for: the states the host window sets, and
// the requests of its buttons and title strip, which the host window answers.
class WindowControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the host window")
    Q_PROPERTY(bool buttonsVisible READ buttonsVisible NOTIFY changed)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY changed)
    Q_PROPERTY(bool maximised READ isMaximised NOTIFY changed)
    // Off while the app's own top bar moves the window.
    Q_PROPERTY(bool stripDragEnabled READ stripDragEnabled NOTIFY changed)

public:
    explicit WindowControls(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool buttonsVisible() const { return m_buttonsVisible; }
    bool isFullScreen() const { return m_fullScreen; }
    bool isMaximised() const { return m_maximised; }
    bool stripDragEnabled() const { return m_stripDragEnabled; }
    void setStripDragEnabled(bool enabled)
    {
        if (m_stripDragEnabled == enabled)
            return;
        m_stripDragEnabled = enabled;
        emit changed();
    }
    void setButtonsVisible(bool visible);
    void setFullScreen(bool fullScreen);
    void setMaximised(bool maximised);

    Q_INVOKABLE void requestClose() { emit closeRequested(); }
    Q_INVOKABLE void requestMinimise() { emit minimiseRequested(); }
    Q_INVOKABLE void requestMaximiseToggle() { emit maximiseToggleRequested(); }

signals:
    void changed();
    void closeRequested();
    void minimiseRequested();
    void maximiseToggleRequested();

private:
    bool m_buttonsVisible = true;
    bool m_fullScreen = false;
    bool m_maximised = false;
    bool m_stripDragEnabled = true;
};

} // namespace ostrel
