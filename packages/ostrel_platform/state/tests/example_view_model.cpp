// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "example_view_model.h"

namespace ostrel::example {

// Keeps no copy of the greeting: rename() sets the name holder, the computed greeting follows, and
// the watch made in bind() emits greetingChanged.
QString ExampleViewModel::greeting() const { return isAttached() ? read(exampleGreetingSource) : QString(); }

void ExampleViewModel::rename(const QString& name) { notifier(exampleNameSource).setState(name); }

void ExampleViewModel::bind() { watch(exampleGreetingSource, &ExampleViewModel::greetingChanged); }

} // namespace ostrel::example
