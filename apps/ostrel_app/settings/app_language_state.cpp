// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/app_language_state.h"

namespace ostrel {

// Picks the app language from two watched sources, the saved locale and the platform's; the select
// narrows the settings to one field, and settings without data count as no choice.
OstrelLocale buildAppLanguage(Ref& ref)
{
    const std::optional<OstrelLocale> chosen =
        ref.watch(settingsState.select([](const AsyncValue<LocalSettings>& settings) -> std::optional<OstrelLocale> {
            const std::optional<LocalSettings> loaded = settings.dataValue();
            return loaded ? loaded->locale : std::nullopt;
        }));
    return chooseAppLanguage(chosen, QStringView(ref.watch(platformLocaleState)));
}

} // namespace ostrel
