// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/web_address_parser.h"

namespace ostrel {

namespace {

// Where the authority of "http://" or "https://" text ends (its first '/' after the "//"), or
// -1 when the text is not of the simple form whose path can be set on its own.
qsizetype authorityEnd(QStringView text)
{
    qsizetype start = 0;
    if (text.startsWith(u"http://", Qt::CaseInsensitive))
        start = 7;
    else if (text.startsWith(u"https://", Qt::CaseInsensitive))
        start = 8;
    else
        return -1;
    // A query or a fragment is parsed apart from the path; such text goes the whole way.
    if (text.contains(u'?') || text.contains(u'#'))
        return -1;
    const qsizetype end = text.indexOf(u'/', start);
    return end > start ? end : -1;
}

} // namespace

QUrl WebAddressParser::parse(const QString& text)
{
    const qsizetype end = authorityEnd(text);
    if (end < 0)
        return QUrl(text, QUrl::TolerantMode);
    const QStringView prefix = QStringView(text).left(end);
    if (prefix != m_prefix) {
        m_prefix = prefix.toString();
        m_prefixUrl = QUrl(m_prefix, QUrl::TolerantMode);
        // Setting the path clears an error the authority left, so a faulty one goes the whole way.
        m_prefixUsable = m_prefixUrl.isValid();
    }
    if (!m_prefixUsable)
        return QUrl(text, QUrl::TolerantMode);
    QUrl url = m_prefixUrl;
    url.setPath(text.mid(end), QUrl::TolerantMode);
    return url;
}

} // namespace ostrel
