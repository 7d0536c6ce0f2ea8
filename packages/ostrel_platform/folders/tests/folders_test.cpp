// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "folders/folders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace ostrel;

namespace {

// Gives the permission bits of `path`, or -1 when stat() fails, so a folder that was never made
// cannot pass for 0700. Setuid, setgid and sticky bits count too.
int modeOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

using FolderGetter = QString (*)();

struct FolderCase {
    const char* name;
    FolderGetter get;
    const char* underRoot;
};

// The tests that loop over the folders share this table. `temporary` is nested in `cache`, so
// making it also makes or reuses its parent.
const FolderCase kFolders[] = {
    {"applicationSupport", &Folders::applicationSupport, "support"},
    {"cache", &Folders::cache, "cache"},
    {"temporary", &Folders::temporary, "cache/tmp"},
};

} // namespace

TEST(Folders, RootOverridePutsEveryFolderInsideTheRootCreatedPrivate)
{
    test::TempDir temp;
    // A root that does not exist yet: every missing part is created private.
    const QString root = temp.file(QStringLiteral("a/b"));
    // Declared after `temp`, so the override ends before the temporary folder object is destroyed.
    ScopedFoldersRoot scoped(root);
    for (const FolderCase& folder : kFolders) {
        SCOPED_TRACE(folder.name);
        const QString path = folder.get();
        EXPECT_EQ(path, root + QLatin1Char('/') + QLatin1String(folder.underRoot));
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(modeOf(path), 0700);
        EXPECT_EQ(folder.get(), path) << "a second call answers the same folder";
    }
    EXPECT_EQ(modeOf(temp.file(QStringLiteral("a"))), 0700);
    EXPECT_EQ(modeOf(root), 0700);
}

TEST(Folders, EveryFolderMadeOnTheWayIsPrivateWhateverTheUmask)
{
    test::TempDir temp;
    // A plain mkdir() asking for 0777 would leave 0777 under the first mask and 0755 under the
    // second; 0700 under both shows that the mode does not come from the umask.
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        // The number prints in decimal, so 022 gives `umask18`. Each mask gets its own base, as
        // folders left by the first pass would hide how the second creates them.
        const QString base = temp.file(QStringLiteral("umask%1").arg(mask));
        const QString made = Folders::makePrivate(base + QStringLiteral("/store/inner"));
        ScopedFoldersRoot scoped(base + QStringLiteral("/root"));
        const QString cache = Folders::cache();
        ::umask(previous);
        EXPECT_EQ(made, base + QStringLiteral("/store/inner"));
        for (const QString& path : {base, base + QStringLiteral("/store"), made, base + QStringLiteral("/root"), cache})
            EXPECT_EQ(modeOf(path), 0700) << path.toStdString();
    }
}

TEST(Folders, ExistingFolderOpenToOthersIsMadePrivateAndKeepsItsFiles)
{
    test::TempDir temp;
    ScopedFoldersRoot scoped(temp.path());
    const QString support = temp.file(QStringLiteral("support"));
    ASSERT_TRUE(QDir().mkpath(support));
    // chmod() ignores the umask, so the folder starts at exactly 0755 whatever mode mkpath() gave
    // it.
    ASSERT_EQ(::chmod(QFile::encodeName(support).constData(), 0755), 0);
    temp.write(QStringLiteral("support/kept.db"), "data");

    EXPECT_EQ(Folders::applicationSupport(), support);
    EXPECT_EQ(modeOf(support), 0700);
    EXPECT_TRUE(QFile::exists(support + QStringLiteral("/kept.db")));
}

TEST(Folders, FolderThatCannotBeCreatedThrows)
{
    test::TempDir temp;
    // A plain file where the root should be: nothing can be created below it.
    const QString blocker = temp.write(QStringLiteral("blocker"), "x");
    // Unlike a folder without write permission, a file in the way also stops a process running as
    // root.
    ScopedFoldersRoot scoped(blocker);
    for (const FolderCase& folder : kFolders) {
        SCOPED_TRACE(folder.name);
        EXPECT_THROW(folder.get(), FoldersError);
    }
}

TEST(Folders, SystemLocationsArePerUserAndNotTheSharedTemporaryFolder)
{
    // With an override left over from elsewhere, the loop would look at that root and not at the
    // account's own folders, so the test stops here.
    ASSERT_TRUE(Folders::rootOverride().isEmpty());
    const QString home = QDir::homePath();
    for (const FolderCase& folder : kFolders) {
        SCOPED_TRACE(folder.name);
        const QString path = folder.get();
        EXPECT_TRUE(path.startsWith(home + QLatin1Char('/'))) << path.toStdString();
        EXPECT_EQ(modeOf(path), 0700);
    }
    EXPECT_NE(QDir::cleanPath(Folders::temporary()), QDir::cleanPath(QDir::tempPath()));
    EXPECT_NE(Folders::applicationSupport(), Folders::cache());
}

TEST(Folders, ScopedRootRestoresThePreviousOverride)
{
    test::TempDir outer;
    test::TempDir inner;
    {
        ScopedFoldersRoot first(outer.path());
        {
            ScopedFoldersRoot second(inner.path());
            EXPECT_TRUE(Folders::cache().startsWith(inner.path()));
        }
        // Ending the inner scope must bring back the outer root, not clear the override.
        EXPECT_TRUE(Folders::cache().startsWith(outer.path()));
    }
    EXPECT_TRUE(Folders::rootOverride().isEmpty());
}
