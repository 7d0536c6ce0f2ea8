// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// A shared library of its own, linking the method channel layer as App does, so the tests see
// the host program and App reach one registry.
void registerPeerEchoHandler();
void clearPeerEchoHandler();
