// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/image_cache_folders.h"

#include "folders/folders.h"

#include <QDir>
#include <QFileInfo>

namespace ostrel {

namespace {

// Provides the private folder of the image cache and clears away the files of a former one. The
// purge runs straight through, folder first and then the single files, and its first failure jumps
// to the end by an exception that stays inside.
const char* const kLegacyFolder = "libCachedImageData";
const char* const kLegacyFiles[] = {"libCachedImageData.db", "libCachedImageData.db-journal",
                                    "libCachedImageData.json"};

// Thrown to leave the folder step or the file loop at once; it carries nothing, as the handler
// does not look at it.
struct PurgeStopped { };

} // namespace

QString ensureImageCacheDirectory() { return Folders::makePrivate(Folders::cache() + QStringLiteral("/ostrelImages")); }

QCoro::Task<QString> imageCacheDirectory() { co_return ensureImageCacheDirectory(); }

void purgeLegacyImageCacheNow()
{
    try {
        const QString folder = Folders::temporary() + u'/' + QLatin1String(kLegacyFolder);
        const QFileInfo folderInfo(folder);
        // exists() follows a link and is false when its target is gone, so isSymLink() is needed
        // to catch dangling links. Nothing there at all is no failure.
        if (folderInfo.exists() || folderInfo.isSymLink()) {
            // A link is removed itself, never followed into what it points at.
            const bool removed = folderInfo.isDir() && !folderInfo.isSymLink() ? QDir(folder).removeRecursively()
                                                                               : QFile::remove(folder);
            if (!removed)
                throw PurgeStopped{};
        }
        const QString support = Folders::applicationSupport();
        for (const char* name : kLegacyFiles) {
            const QString path = support + u'/' + QLatin1String(name);
            const QFileInfo info(path);
            if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
                throw PurgeStopped{};
        }
    } catch (...) {
        // Leftovers of older builds are worth no message.
    }
}

QCoro::Task<void> purgeLegacyImageCache()
{
    // The deletion blocks the caller and is finished when the task is returned; there is no point
    // where it suspends.
    purgeLegacyImageCacheNow();
    co_return;
}

} // namespace ostrel
