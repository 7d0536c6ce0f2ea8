// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The onboarding's "Add sources" step: the configured sources with their health, the count
// in the user's language, and the end of the step.

#include "state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace ostrel {

class Preferences;
class StateContainer;

// Marks the sources step visited; on the sign-up path the profiles step comes next (its
// location), otherwise the onboarding is complete (none).
std::optional<QString> finishOnboardingSourcesStep(Preferences& preferences);

class OnboardingSourcesState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // {name, kind, healthy} in the list's order.
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(bool hasSources READ hasSources NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // The sign-up path shows "step 2 of 6".
    Q_PROPERTY(bool signUpPath READ signUpPath NOTIFY changed)
    Q_PROPERTY(bool tv READ tv NOTIFY changed)

public:
    explicit OnboardingSourcesState(QObject* parent = nullptr);

    QVariantList sources() const;
    bool hasSources() const { return !sources().isEmpty(); }
    QString subtitle() const;
    bool signUpPath() const;
    bool tv() const;

    // "Continue" and "Later".
    Q_INVOKABLE void finishStep();

signals:
    void changed();
    void navigate(const QString& location);
    // The onboarding is complete; the start-up gate takes over from the stored progress.
    void onboardingFinished();

protected:
    void bind() override;

private:
    const class OstrelL10n& l10n() const;
};

// The landing page of the onboarding: going on without an account records the guest path,
// then the sources step follows.
class OnboardingLandingState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The server ended the session without the user asking: "Your session has ended".
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY sessionEndedChanged)

public:
    explicit OnboardingLandingState(QObject* parent = nullptr);

    bool sessionEnded() const;
    Q_INVOKABLE void continueAsGuest();

signals:
    void navigate(const QString& location);
    void sessionEndedChanged();

protected:
    void bind() override;
};

} // namespace ostrel
