// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>
#include <QStringView>

namespace ostrel {

// The form in which channel names of guides and sources are compared: trimmed, lower case, the
// common Latin accents folded, every run of other characters one space ("Canal+ Sport" is
// "canal sport", "Œil" is "il").
QString normalizeChannelName(const QString& text);

// Words that tell a feed's quality or flavour rather than the channel: "hd", "fhd", "4k",
// "1080p", "vip", ...
bool isQualityToken(QStringView token);

// A normalised name without its quality words ("tf1 hd" is "tf1").
QString stripQualityTokens(const QString& normalized);

} // namespace ostrel
