// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#ifndef Q_MOC_RUN
#include "shell/startup_gate.h"
#endif

#include <QMap>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace ostrel {

// The root of the app's screens: follows the start-up gate and tells the window which frame
// to show (loading, the settings error, the legal consent, the update required, the onboarding
// or profile routes, or the signed-in app), and applies what the resolved form factor asks for.
class AppRootState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // One of the StartupGateKind names.
    Q_PROPERTY(QString gateKind READ gateKind NOTIFY gateChanged)
    // Differs whenever the gate does (kind and data): the veil follows it.
    Q_PROPERTY(QString gateKey READ gateKey NOTIFY gateChanged)
    Q_PROPERTY(QVariant gateProfileId READ gateProfileId NOTIFY gateChanged)
    Q_PROPERTY(QString settingsErrorText READ settingsErrorText NOTIFY gateChanged)
    Q_PROPERTY(QString surface READ surface NOTIFY surfaceChanged)
    Q_PROPERTY(bool consentBusy READ consentBusy NOTIFY consentBusyChanged)

public:
    explicit AppRootState(QObject* parent = nullptr);
    ~AppRootState() override;

    QString gateKind() const { return enumName(m_gate.kind); }
    QString gateKey() const;
    QVariant gateProfileId() const { return m_gate.profileId ? QVariant(*m_gate.profileId) : QVariant(); }
    QString settingsErrorText() const { return m_gate.message; }
    QString surface() const { return enumName(m_surface); }
    bool consentBusy() const { return m_consentBusy; }
    const StartupGateState& gate() const { return m_gate; }
    bool mainAppReached() const { return m_mainAppReached; }

    // The consent screen's Continue: stores the acceptance once; a second press while it runs
    // does nothing.
    Q_INVOKABLE void acceptLegalTerms();
    // The settings error's Retry: the settings load again.
    Q_INVOKABLE void retrySettings();
    // "terms", "privacy" or "legal-notice", in the app's language.
    Q_INVOKABLE void openLegalDocument(const QString& page);

signals:
    void gateChanged();
    void surfaceChanged();
    void consentBusyChanged();

protected:
    void bind() override;

private:
    void followGate();
    void onGate(const StartupGateState& next);
    void onGateKindChanged(StartupGateKind kind, std::optional<StartupGateKind> previous);
    void onSurfaceResolved(AppSurface surface);
    void setConsentBusy(bool busy);

    StartupGateState m_gate;
    std::optional<StartupGateState> m_lastGate;
    Subscription m_gateFollow;
    bool m_mainAppReached = false;
    int m_signedOutChanges = 0;
    std::optional<bool> m_lastSignedOut;
    QMap<StartupGateKind, int> m_gateKindCounters;
    AppSurface m_surface = AppSurface::desktop;
    bool m_consentBusy = false;
};

} // namespace ostrel
