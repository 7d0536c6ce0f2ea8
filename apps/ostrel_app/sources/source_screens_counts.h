// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"
#include "storage/source_search_index_store.h"

#include <QCoro/QCoroTask>

namespace ostrel {

struct SourceContentCounts {
    SourceIndexCounts index;
    qint64 channels = 0;
};

// What the source's catalogues hold: its index rows by kind and its live channels.
QCoro::Task<SourceContentCounts> countSourceContent(StateContainer& container, QString sourceId);

} // namespace ostrel
