// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

#include <QString>

namespace ostrel {

// Order fixed. Stored by name in the onboarding progress record.
OSTREL_ENUM(OnboardingFlowPath, none, signIn, signUp, guest)

inline OnboardingFlowPath onboardingFlowPathFromStored(QStringView stored)
{
    return enumFromName(stored, OnboardingFlowPath::none);
}

OSTREL_ENUM(ProfileBootStatus, ready, selectionRequired, pinRequired)

OSTREL_ENUM(RememberedProtectedProfileMode, promptPin, returnToSelector)

// Only the exact text "returnToSelector" returns to the selector; anything else asks for the PIN.
inline RememberedProtectedProfileMode rememberedProtectedProfileModeFromStored(QStringView stored)
{
    return enumFromName(stored, RememberedProtectedProfileMode::promptPin);
}

namespace priv {

OSTREL_PRIVATE_ENUM(AccountFormMode, login, register_)
OSTREL_PRIVATE_ENUM(PasswordResetStep, request, sent, code)
OSTREL_PRIVATE_ENUM(DeviceQrPhase, loading, waiting, approved, denied, expired, error)
OSTREL_PRIVATE_ENUM(OnboardingHeadlineTone, hero, section)
OSTREL_PRIVATE_ENUM(ProfileSelectionPageMode, startup, inApp)

} // namespace priv
} // namespace ostrel
