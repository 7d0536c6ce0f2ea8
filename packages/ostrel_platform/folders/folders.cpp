// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "folders/folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace ostrel {

namespace {

// Locates the app's per-user folders and creates them for the user alone. applicationSupport and
// cache choose between the override root and the system's location, then leave the file system
// work to ensureFolder, which throws FoldersError on failure. The override is one process-wide
// string behind this mutex, and ScopedFoldersRoot swaps it for its own lifetime.
std::mutex overrideMutex;
QString overrideRoot;

// Returns a copy, so callers go on without holding the lock.
QString currentOverride()
{
    std::lock_guard lock(overrideMutex);
    return overrideRoot;
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw FoldersError(
        QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error))).toStdString());
}

// Creates every missing part of `path` with mode 0700, as the XDG base directory rules ask for
// data and cache folders, and tightens the last part to 0700.
QString ensureFolder(const QString& location, const char* kind)
{
    // The walk below rebuilds the path from "/", so a relative one would end up in the wrong
    // place.
    if (location.isEmpty() || QDir::isRelativePath(location))
        throw FoldersError(std::string("no per-user ") + kind + " folder is available");
    const QString path = QDir::cleanPath(location);

    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    for (const QString& part : parts) {
        // For /home/u/app this tries /home, /home/u, then /home/u/app. Parts that exist answer
        // EEXIST and keep their mode.
        prefix += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(prefix);
        if (::mkdir(native.constData(), 0700) == 0) {
            // The umask can only take bits away, but a folder made here is 0700 whatever it is.
            if (::chmod(native.constData(), 0700) != 0)
                fail(QStringLiteral("cannot restrict folder"), prefix, errno);
        } else if (errno != EEXIST) {
            fail(QStringLiteral("cannot create folder"), prefix, errno);
        }
    }

    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    // EEXIST is also given for a plain file, so the type is checked here. stat follows links, so a
    // link to a folder is accepted.
    if (::stat(native.constData(), &info) != 0)
        fail(QStringLiteral("cannot inspect folder"), path, errno);
    if (!S_ISDIR(info.st_mode))
        throw FoldersError(QStringLiteral("not a folder: %1").arg(path).toStdString());
    // A folder at 0755 is tightened; one already at 0700 needs no chmod.
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        fail(QStringLiteral("cannot restrict folder"), path, errno);
    return path;
}

QString standardLocation(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

} // namespace

QString Folders::makePrivate(const QString& path) { return ensureFolder(path, "app"); }

QString Folders::applicationSupport()
{
    const QString root = currentOverride();
    return ensureFolder(root.isEmpty() ? standardLocation(QStandardPaths::AppDataLocation)
                                       : root + QStringLiteral("/support"),
                        "application-support");
}

QString Folders::cache()
{
    const QString root = currentOverride();
    return ensureFolder(
        root.isEmpty() ? standardLocation(QStandardPaths::CacheLocation) : root + QStringLiteral("/cache"), "cache");
}

// cache() runs first, so the parent is also checked and kept at 0700.
QString Folders::temporary() { return ensureFolder(cache() + QStringLiteral("/tmp"), "temporary"); }

void Folders::setRootOverride(const QString& root)
{
    std::lock_guard lock(overrideMutex);
    // Made absolute now, so a later change of working directory does not move the folders.
    overrideRoot = root.isEmpty() ? QString() : QDir(root).absolutePath();
}

QString Folders::rootOverride() { return currentOverride(); }

// The old root is read before the body replaces it. Nested overrides must end in reverse order to
// restore correctly.
ScopedFoldersRoot::ScopedFoldersRoot(const QString& root)
    : m_previous(Folders::rootOverride())
{
    Folders::setRootOverride(root);
}

ScopedFoldersRoot::~ScopedFoldersRoot() { Folders::setRootOverride(m_previous); }

} // namespace ostrel
