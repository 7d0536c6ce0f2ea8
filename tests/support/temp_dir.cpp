// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ostrel::test {

// Gives a test its own temporary folder, hands out paths inside it and fills files there.
TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/ostrel-test-XXXXXX"))
{
}

QString TempDir::file(const QString& name) const { return m_dir.filePath(name); }

QString TempDir::write(const QString& name, const QByteArray& bytes) const
{
    const QString target = file(name);
    // A name such as "a/b.txt" needs the folder "a" first, since QFile::open does not create
    // missing folders.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(bytes);
    return target;
}

} // namespace ostrel::test
