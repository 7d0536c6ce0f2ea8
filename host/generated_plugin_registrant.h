// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

namespace ostrel {

class PluginRegistry;

// Registers the native halves of the platform services the App uses, each under the key of its
// plug-in class, in a fixed order. The window manager comes last: once it holds the window the
// App may drive it.
void registerGeneratedPlugins(PluginRegistry& registry);

} // namespace ostrel
