// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <stdexcept>

namespace ostrel {

// A per-user folder could not be found or created.
class FoldersError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's per-user folders. Each call makes sure the folder exists (missing parts are created
// with mode 0700, the folder itself is kept at 0700) and answers its absolute path; failures
// throw FoldersError. Safe to call from any thread.
//
// The temporary folder holds files that may be deleted at any time but have fixed names
// (downloaded installers, a cached avatar), so it is private to the user rather than a shared,
// predictable path under /tmp.
class Folders {
public:
    static QString applicationSupport();
    static QString cache();
    static QString temporary();

    // Any other folder of the app's files (a store's folder, a cache inside cache()): created
    // like the ones above, every missing part 0700 and the folder itself kept at 0700.
    static QString makePrivate(const QString& path);

    // Points every folder inside `root` (support/, cache/, cache/tmp/); an empty root restores
    // the system's locations. Meant for tests.
    static void setRootOverride(const QString& root);
    static QString rootOverride();
};

// Sets a root override for its lifetime and restores the previous one afterwards.
class ScopedFoldersRoot {
public:
    explicit ScopedFoldersRoot(const QString& root);
    ~ScopedFoldersRoot();
    ScopedFoldersRoot(const ScopedFoldersRoot&) = delete;
    ScopedFoldersRoot& operator=(const ScopedFoldersRoot&) = delete;

private:
    QString m_previous;
};

} // namespace ostrel
