#include "playback/player_launch.h"

#include "settings/app_language_state.h"

namespace ostrel {

PlayerScaffoldConfig pagePlayerConfig(StateContainer& container, const PlayerLaunchPage& page)
{
    PlayerScaffoldConfig config;
    config.request = page.request;
    config.uiLanguage = languageCode(container.read(appLanguageState));
    config.isTv = page.surface == AppSurface::tv;
    config.embedded = page.embedded;
    config.openPickerOnStart = page.openPickerOnStart;
    return config;
}

PlayerScaffoldConfig standalonePlayerConfig(StateContainer& container, const PlayerLaunchPage& page,
                                            PlayerLaunchHooks hooks)
{
    PlayerScaffoldConfig config = pagePlayerConfig(container, page);
    config.onClose = [leave = std::move(hooks.leaveRoute)] {
        if (leave)
            leave();
    };
    return config;
}

} // namespace ostrel
