// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the account and profile view models share: the language of the screen they sit in,
// and the work they start without waiting for it.

#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QString>

class QObject;

namespace ostrel {

class OstrelL10n;

// The localisation of the QML engine the object lives in; English outside one.
const OstrelL10n& screenL10n(const QObject* object);

// Work a screen starts and does not wait for; a failure the screen did not catch is logged.
void runForScreen(StateContainer& container, const QString& label, QCoro::Task<void> task);

} // namespace ostrel
