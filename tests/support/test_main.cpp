// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Shared main for every test binary: a Qt application on the offscreen platform unless the
// run asks for another one (the GL tests run under xvfb with QT_QPA_PLATFORM=xcb).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("OSTREL_TEST_RUN"))
        qputenv("OSTREL_TEST_RUN", "1");
    // Tests never touch the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-tests"));
    // The media engine needs C numeric formatting.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
