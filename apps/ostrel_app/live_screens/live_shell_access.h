#pragma once

#include "core/ostrel_l10n.h"
#include "state/state_container.h"

#include <QString>

#include <exception>
#include <functional>

namespace ostrel {

// What a live screen shows for a failure: the user's words and a detail line.
struct LiveErrorText {
    QString text;
    QString detail;
};
using LiveErrorTextMapper = std::function<LiveErrorText(const OstrelL10n&, std::exception_ptr)>;

// The generic words, until the app's error mapper is given (the shell gives it at start-up).
LiveErrorText genericLiveErrorText(const OstrelL10n& l10n, std::exception_ptr error);
inline const ComputedHolder<LiveErrorTextMapper> liveErrorTextSource{
    "liveErrorText", [](Ref&) { return LiveErrorTextMapper(&genericLiveErrorText); }};

inline LiveErrorText liveErrorText(StateContainer& container, const OstrelL10n& l10n, std::exception_ptr error)
{
    return container.read(liveErrorTextSource)(l10n, std::move(error));
}

} // namespace ostrel
