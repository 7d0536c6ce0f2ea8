// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace ostrel::test {

// What this process holds resident of a file's pages through its mappings of it, in KiB (Linux,
// from /proc; -1 elsewhere).
inline qint64 residentThroughMapKiB(const QString& path)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QString file = QFileInfo(path).canonicalFilePath();
    qint64 total = 0;
    bool inFile = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping's first line: its address range, permissions, offset, device, inode and name.
        if (fields.size() >= 5 && fields.first().contains('-') && !fields.first().endsWith(':'))
            inFile = fields.size() >= 6 && QString::fromUtf8(fields.at(5)) == file;
        else if (inFile && line.startsWith("Rss:"))
            total += fields.value(1).toLongLong();
    }
    return total;
}

} // namespace ostrel::test
