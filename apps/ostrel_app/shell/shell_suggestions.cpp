// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/shell_holders.h"

#include "core/ostrel_l10n.h"
#include "live/live_screen_text.h"
#include "live/live_state_holders.h"
#include "model/live_text_rules.h"
#include "settings/app_language_state.h"

#include <algorithm>

namespace ostrel {

namespace {

// "<group> · <source>", the source only when it has a name.
QString channelSubtitle(const OstrelL10n& l10n, const LiveChannelEntry& channel)
{
    QString subtitle = liveGroupLabel(l10n, channel.groupName);
    const QString source = channel.sourceName.value_or(QString()).trimmed();
    if (!source.isEmpty())
        subtitle += QStringLiteral(" · ") + source;
    return subtitle;
}

QCoro::Task<QList<ShellSuggestion>> liveChannelSuggestions(StateContainer* container, QString text, bool live)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2)
        co_return {};
    // The same search as the Live page's and the search page's, keyed the same way.
    QCoro::Task<QList<LiveChannelEntry>> searching = container->future(liveSearchResults(trimmed.toLower()));
    const QList<LiveChannelEntry> found = co_await std::move(searching);
    const OstrelL10n& l10n = l10nForLanguage(container->read(appLanguageState));
    const qsizetype shown = std::min<qsizetype>(found.size(), live ? 6 : 2);
    QList<ShellSuggestion> out;
    out.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i) {
        const LiveChannelEntry& channel = found[i];
        out.append(ShellSuggestion{channel.id, normalizeLiveChannelName(channel.name), channelSubtitle(l10n, channel),
                                   QStringLiteral("/live"), channel});
    }
    co_return out;
}

} // namespace

std::shared_ptr<const ShellSuggestionProvider> buildShellSuggestionProvider(Ref& ref)
{
    StateContainer* container = &ref.container();
    return std::make_shared<const ShellSuggestionProvider>(ShellSuggestionProvider{
        [container](QString text, bool live) { return liveChannelSuggestions(container, std::move(text), live); }});
}

} // namespace ostrel
