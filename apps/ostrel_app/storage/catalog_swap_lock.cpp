// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/catalog_swap_lock.h"

#include "core/app_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace ostrel {

namespace {

int openLockFileNamed(const QString& path, const char* what)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw AppError(QStringLiteral("STORAGE_UNAVAILABLE"),
                       QStringLiteral("cannot open the catalogue %1: %2")
                           .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
    return fd;
}

void lockOrThrow(int fd, int operation, const char* what)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            throw AppError(QStringLiteral("STORAGE_UNAVAILABLE"),
                           QStringLiteral("cannot lock the catalogue %1: %2")
                               .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
    }
}

} // namespace

int CatalogSwapLock::openLockFile(const QString& databasePath)
{
    return openLockFileNamed(databasePath + QStringLiteral("-swap"), "swap lock");
}

CatalogSwapLock CatalogSwapLock::take(const QString& databasePath)
{
    const int fd = openLockFile(databasePath);
    // flock, not fcntl: its locks belong to the open file, so two connections of one process
    // exclude each other too.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            throw AppError(QStringLiteral("STORAGE_UNAVAILABLE"),
                           QStringLiteral("cannot lock the catalogue for a swap: ") +
                               QString::fromLocal8Bit(std::strerror(error)));
        }
    }
    return CatalogSwapLock(fd);
}

std::optional<CatalogSwapLock> CatalogSwapLock::tryTake(const QString& databasePath)
{
    const int fd = openLockFile(databasePath);
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return CatalogSwapLock(fd);
}

CatalogSwapLock::CatalogSwapLock(CatalogSwapLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

CatalogSwapLock& CatalogSwapLock::operator=(CatalogSwapLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

CatalogSwapLock::~CatalogSwapLock()
{
    // Closing the file releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

CatalogWriteTurn CatalogWriteTurn::waitToWrite(const QString& databasePath)
{
    CatalogWriteTurn turn(openLockFileNamed(databasePath + QStringLiteral("-turn"), "write turn"));
    // Shared: writers do not hold each other up here; SQLite's own lock orders them.
    lockOrThrow(turn.m_fd, LOCK_SH, "write turn");
    return turn;
}

CatalogWriteTurn CatalogWriteTurn::forSwap(const QString& databasePath)
{
    return CatalogWriteTurn(openLockFileNamed(databasePath + QStringLiteral("-turn"), "write turn"));
}

void CatalogWriteTurn::letWaitingWritersIn()
{
    // The swap holds no SQLite lock here, so the writers it waits for can finish.
    lockOrThrow(m_fd, LOCK_EX, "write turn");
    lockOrThrow(m_fd, LOCK_UN, "write turn");
}

void CatalogWriteTurn::holdForSwitch()
{
    // Taken before the switch's transaction: the swap holds no SQLite lock while it waits.
    lockOrThrow(m_fd, LOCK_EX, "write turn");
}

CatalogWriteTurn::CatalogWriteTurn(CatalogWriteTurn&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

CatalogWriteTurn& CatalogWriteTurn::operator=(CatalogWriteTurn&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

CatalogWriteTurn::~CatalogWriteTurn()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace ostrel
