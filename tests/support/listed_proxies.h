// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

#include <utility>

namespace ostrel::test {

// Lists the proxies a test gives, for every address, as a system with several proxies would.
class ListedProxies : public QNetworkProxyFactory {
public:
    explicit ListedProxies(QList<QNetworkProxy> proxies)
        : m_proxies(std::move(proxies))
    {
    }
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery&) override { return m_proxies; }

private:
    QList<QNetworkProxy> m_proxies;
};

} // namespace ostrel::test
