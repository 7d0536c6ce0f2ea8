// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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
    explicit CatalogSwapLock(int fd)
        : m_fd(fd)
    {
    }
    static int openLockFile(const QString& databasePath);
    int m_fd = -1;
};

// Keeps a swap from shutting other writers out. SQLite lets a waiting writer poll, up to 100 ms
// apart, and a swap commits one chunk after the other with hardly a gap between them, so a
// writer polling could miss every gap until its busy time-out. A writer holds its turn while it
// waits and writes; between two chunks the swap waits until no one holds one.
class CatalogWriteTurn {
public:
    // For a writer of the file other than a swap: held until destroyed.
    static CatalogWriteTurn waitToWrite(const QString& databasePath);

    // For the swap: opened once, then asked before each chunk.
    static CatalogWriteTurn forSwap(const QString& databasePath);
    // Returns once no other writer holds its turn (at once when none is waiting).
    void letWaitingWritersIn();
    // For the switch, which holds SQLite's write lock longer than a writer's busy time-out may
    // last: once the writers holding their turn are done, every other writer waits here, on
    // the turn, until this one is dropped, and none is refused for the switch.
    void holdForSwitch();

    CatalogWriteTurn(CatalogWriteTurn&& other) noexcept;
    CatalogWriteTurn& operator=(CatalogWriteTurn&& other) noexcept;
    CatalogWriteTurn(const CatalogWriteTurn&) = delete;
    CatalogWriteTurn& operator=(const CatalogWriteTurn&) = delete;
    ~CatalogWriteTurn();

private:
    explicit CatalogWriteTurn(int fd)
        : m_fd(fd)
    {
    }
    int m_fd = -1;
};

} // namespace ostrel
