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

int CatalogSwapLock::openLockFile(const QString& databasePath)
{
    const QByteArray path = QFile::encodeName(databasePath + QStringLiteral("-swap"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw AppError(QStringLiteral("STORAGE_UNAVAILABLE"), QStringLiteral("cannot open the catalogue swap lock: ") +
                                                                  QString::fromLocal8Bit(std::strerror(errno)));
    return fd;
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

CatalogSwapLock::CatalogSwapLock(CatalogSwapLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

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

} // namespace ostrel
