// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/ostrel_l10n.h"
#include "settings/settings_state.h"
#include "state/state_container.h"

#include <QLocale>
#include <QString>

namespace ostrel {

// The platform's locale as the system names it ("fr-FR", "iw-IL"), read when first asked.
inline const ComputedHolder<QString> platformLocaleState{"platformLocale", [](Ref&) { return platformLocaleName(); }};

// The app language: the language chosen in the settings ("settings.locale") once they are
// loaded, else appLanguageOf the platform locale. Follows the settings.
OstrelLocale buildAppLanguage(Ref& ref);
inline const ComputedHolder<OstrelLocale> appLanguageState{"appLanguage", buildAppLanguage};

// The app's locale, "en" or "fr": what the root uses as the app's locale and as the language of
// the makers' server's "Accept-Language".
inline const ComputedHolder<QLocale> appLocaleSource{"appLocale",
                                                     [](Ref& ref) { return localeOf(ref.watch(appLanguageState)); }};

} // namespace ostrel
