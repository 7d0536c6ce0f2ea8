#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// Marks a swap in progress on one catalogue file, for every connection of every process: the
// swap drops the full-text triggers for its whole run, and an open that finds them missing must
// tell a swap still running from one that quit half-way. The lock goes with its holder, also
// when the process dies.
class CatalogSwapLock {
public:
    // Waits while another connection swaps on the file.
    static CatalogSwapLock take(const QString& databasePath);
    // None when another connection is swapping right now.
    static std::optional<CatalogSwapLock> tryTake(const QString& databasePath);

    CatalogSwapLock(CatalogSwapLock&& other) noexcept;
    CatalogSwapLock& operator=(CatalogSwapLock&& other) noexcept;
    CatalogSwapLock(const CatalogSwapLock&) = delete;
    CatalogSwapLock& operator=(const CatalogSwapLock&) = delete;
    ~CatalogSwapLock();

private:
    explicit CatalogSwapLock(int fd) : m_fd(fd) {}
    static int openLockFile(const QString& databasePath);
    int m_fd = -1;
};

} // namespace ostrel
