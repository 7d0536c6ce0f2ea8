// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "support/fake_http_server.h"

#include <QString>

namespace ostrel::tools {

// The metadata catalogue of the local makers' server: a few dozen films and series invented for
// this project, answered in the metadata service's own shapes under /tmdb/<path> (details,
// credits, external ids, seasons, images with logos, alternative titles, translations, trending
// lists, popular lists and search), and their pictures under /t/p/<size>/<file>.png.
test::FakeResponse tmdbAnswer(const test::RecordedRequest& request, const QString& origin);

} // namespace ostrel::tools
