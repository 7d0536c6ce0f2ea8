// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The App shared library is the sum of its subsystem modules; see CMakeLists.txt.
