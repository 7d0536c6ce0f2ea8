// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace ostrel {

// The image cache's folder, "ostrelImages" in the per-user cache folder, created with any
// missing parents. Throws FoldersError when it cannot be created.
QCoro::Task<QString> imageCacheDirectory();
QString ensureImageCacheDirectory();

// Deletes what an older image cache left behind: the folder "libCachedImageData" in the
// temporary folder, then "libCachedImageData.db", ".db-journal" and ".json" in the
// application-support folder, in that order. The first failure ends it silently; it never
// throws, logs or reports, and never touches the current cache.
QCoro::Task<void> purgeLegacyImageCache();
void purgeLegacyImageCacheNow();

} // namespace ostrel
