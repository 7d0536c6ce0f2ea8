// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/playback_request.h"

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>
#include <optional>

namespace ostrel {

class HttpClient;

#ifndef Q_MOC_RUN
// Asks a stream's server for its status: a one-byte GET with the playback's headers. A status
// of 400 or more is the answer; a lower one, a failure, a time-out or an address that is not
// http(s) answers none. Each step (connection, head) gets `stepTimeout`.
QCoro::Task<std::optional<int>> probeStreamHttpStatus(std::shared_ptr<HttpClient> client, QString url,
                                                      PlaybackHeaders headers, std::chrono::milliseconds stepTimeout);

using StreamProbe = std::function<QCoro::Task<std::optional<int>>(QString url, PlaybackHeaders headers,
                                                                  std::chrono::milliseconds stepTimeout)>;
#endif

} // namespace ostrel
