/*
 * Builds the fallback failure text: one fixed sentence in English or French, with the described
 * exception as detail line.
 */
#include "live_screens/live_shell_access.h"

#include "core/log.h"
#include "state/async_value.h"

namespace ostrel {

LiveErrorText genericLiveErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    return {l10n.text(QStringLiteral("Something went wrong."), QStringLiteral("Une erreur est survenue.")),
            detail::describeError(error)};
}

} // namespace ostrel
