// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// When a title may be written out in place of its logo: at once unless the logo is awaited,
// else 600 ms after the title appeared (a new title waits again).
class TitleLogoState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool waitForLogo READ waitForLogo WRITE setWaitForLogo NOTIFY waitForLogoChanged)
    Q_PROPERTY(bool textFallbackAllowed READ textFallbackAllowed NOTIFY textFallbackAllowedChanged)

public:
    static constexpr Millis fallbackDelay{600};

    explicit TitleLogoState(QObject* parent = nullptr);
    ~TitleLogoState() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool waitForLogo() const { return m_wait; }
    void setWaitForLogo(bool wait);
    // Without the wait the text may show at once.
    // The 600 ms wait for an awaited logo has run out.
    bool logoWaitOver() const { return m_logoWaitOver; }
    bool textFallbackAllowed() const { return !m_wait || m_logoWaitOver; }

    void classBegin() override { }
    void componentComplete() override;

signals:
    void titleChanged();
    void waitForLogoChanged();
    void textFallbackAllowedChanged();

private:
    void restart();

    QString m_title;
    bool m_wait = false;
    bool m_logoWaitOver = false;
    bool m_complete = false;
    TimerHandle m_timer;
};

} // namespace ostrel
