// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/legal_panel_request.h"

namespace ostrel {

void LegalPanelRequest::open(const QString& page)
{
    if (isAttached())
        notifier(legalPanelRequested).setState(page);
}

void LegalPanelRequest::close()
{
    if (isAttached())
        notifier(legalPanelRequested).setState(QString());
}

} // namespace ostrel
