// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "module_graph.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>

namespace fs = std::filesystem;
using namespace ostrel::test;

namespace {

// Checks that the app's subsystem folders depend on each other without cycles, and that the graph
// reader and cycle finder behind this check work. Four tests read the real source tree from this
// compile-time path and print the offending uses on failure. The others write small trees into a
// temporary directory and compare the graph, its cycles and their descriptions exactly. Each test
// calls readModuleGraph for itself, so the tests share nothing but the path.
const fs::path kAppRoot{OSTREL_APP_SOURCE_DIR};

// Gives one line per cycle, or an empty text without any. It searches again for the cycles, but
// gtest evaluates a streamed message only when the check fails.
std::string describeAll(const ModuleEdges& edges)
{
    std::string text;
    for (const std::vector<std::string>& cycle : findCycles(edges))
        text += describeCycle(edges, cycle) + "\n";
    return text;
}

std::string describeAll(const ModuleGraph& graph) { return describeAll(graph.edges); }

} // namespace

TEST(ModuleGraph, SubsystemsIncludeEachOtherWithoutCycles)
{
    const ModuleGraph graph = readModuleGraph(kAppRoot);
    // An empty graph has no cycles either, so two folders that must exist prove first that the
    // tree was really read.
    ASSERT_TRUE(graph.folders.contains("core"));
    ASSERT_TRUE(graph.folders.contains("shell"));
    EXPECT_TRUE(findCycles(graph).empty()) << describeAll(graph);
}

TEST(ModuleGraph, ModulesLinkEachOtherWithoutCycles)
{
    const ModuleGraph graph = readModuleGraph(kAppRoot);
    ASSERT_FALSE(graph.links.at("shell").empty()) << "the link lists were not read";
    EXPECT_TRUE(findCycles(graph.links).empty()) << describeAll(graph.links);
}

TEST(ModuleGraph, ModulesUseEachOtherWithoutCyclesByAnyMeans)
{
    // Passing the include and link tests does not imply this one: an include one way and a QML
    // import back close a cycle that neither graph shows alone.
    const ModuleEdges uses = allUses(readModuleGraph(kAppRoot));
    EXPECT_TRUE(findCycles(uses).empty()) << describeAll(uses);
}

TEST(ModuleGraph, CoreIsTheBottomAndShellTheTop)
{
    const ModuleGraph graph = readModuleGraph(kAppRoot);
    ASSERT_FALSE(graph.qmlImports.at("shell").empty()) << "the QML imports were not read";
    // Pointers let the loop visit the three maps without copying them into the list.
    for (const ModuleEdges* uses : {&graph.edges, &graph.links, &graph.qmlImports}) {
        // The core entry must exist even when it is empty, since at() throws on a missing key.
        for (const auto& [target, example] : uses->at("core"))
            ADD_FAILURE() << "core uses " << target << ": " << example;
        // ADD_FAILURE does not end the test, so one run lists every folder that uses shell.
        for (const auto& [folder, edges] : *uses)
            if (const auto shell = edges.find("shell"); shell != edges.end())
                ADD_FAILURE() << folder << " uses shell: " << shell->second;
    }
}

TEST(ModuleGraph, FindsEveryCycleWithTheIncludesAlongIt)
{
    TempDir dir;
    const auto write = [&](const char* name, const char* text) { dir.write(QString::fromUtf8(name), text); };
    for (const char* folder : {"a", "b", "c", "d", "tests"})
        write((std::string(folder) + "/CMakeLists.txt").c_str(), "");
    write("a/one.h", "#pragma once\n#include \"b/two.h\"\n#include <b/angle.h>\n");
    // The odd spacing and the trailing comment must not hide the include: the step from b to c
    // rests on this line alone.
    write("b/two.h", "#pragma once\n  #  include \"c/three.h\" // spaced\n");
    // An include of the folder's own header is no cycle, and clock is no folder of this tree.
    write("c/three.cpp", "#include \"c/three.h\"\n#include \"a/one.h\"\n#include \"clock/clock.h\"\n");
    // A test may include what its folder does not; a folder without CMakeLists is no subsystem.
    write("d/tests/d_test.cpp", "#include \"a/one.h\"\n");
    // If tests/ were read, a -> d would join d -> a from d/four.h, and the shorter cycle a, d, a
    // would replace the expected one.
    write("a/tests/a_test.cpp", "#include \"d/four.h\"\n");
    write("d/four.h", "#include \"a/one.h\"\n#include \"misc/x.h\"\n");
    // misc and d include each other, but misc has no CMakeLists.txt and so must not form a second
    // cycle.
    write("misc/x.h", "#include \"d/four.h\"\n");

    const ModuleGraph graph = readModuleGraph(dir.path().toStdString());
    EXPECT_EQ(graph.folders, (std::set<std::string>{"a", "b", "c", "d"}));
    const std::vector<std::vector<std::string>> cycles = findCycles(graph);
    // A fatal check, because the next lines index the first cycle.
    ASSERT_EQ(cycles.size(), 1u) << describeAll(graph);
    EXPECT_EQ(cycles[0], (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(describeCycle(graph, cycles[0]), "a -> b (a/one.h includes b/two.h) -> c (b/two.h includes c/three.h) "
                                               "-> a (c/three.cpp includes a/one.h)");

    // With a -> d added, the three-step way through b and c and the two-step way through d share
    // a, so the single reported cycle becomes the shorter one.
    write("a/more.h", "#include \"d/four.h\"\n");
    const ModuleGraph second = readModuleGraph(dir.path().toStdString());
    ASSERT_EQ(findCycles(second).size(), 1u) << "a, b, c and d now reach each other: one group";
    EXPECT_EQ(findCycles(second)[0], (std::vector<std::string>{"a", "d", "a"})) << "the shortest way back";
}

TEST(ModuleGraph, ReadsTheLinkListsAndTheQmlImports)
{
    TempDir dir;
    const auto write = [&](const char* name, const char* text) { dir.write(QString::fromUtf8(name), text); };
    // Only ostrel_app_b may count here: the other names stand in a comment, belong to Qt or are
    // linked by a test target.
    write("a/CMakeLists.txt",
          "# LIBS ostrel_app_c in a comment\n"
          "ostrel_app_module(a\n  URI Ostrel.A\n  SOURCES one.h\n  LIBS ostrel_app_b Qt6::Core)\n"
          "if(BUILD_TESTING)\n  ostrel_add_test(a_tests SOURCES tests/t.cpp LIBS ostrel_app_c)\nendif()\n");
    // The second call names a target that is not b's own, so it must not add b -> a.
    write("b/CMakeLists.txt", "ostrel_app_module(b URI Ostrel.B SOURCES two.h)\n"
                              "target_link_libraries(ostrel_app_b PUBLIC ostrel_app_c)\n"
                              "target_link_libraries(other PUBLIC ostrel_app_a)\n");
    write("c/CMakeLists.txt", "ostrel_app_module(c\n  URI Ostrel.C\n  LIBS ostrel_app_core ostrel_app_a)\n");
    // No folder declares Ostrel.Unknown, so c is the only use expected from this page.
    write("b/qml/Page.qml", "import QtQuick\nimport Ostrel.C\n  import Ostrel.Unknown\nItem {}\n");
    write("c/qml/Other.qml", "import Ostrel.C\nLoader { source: \"qrc:/Ostrel/B/qml/Page.qml\" }\n");
    write("a/tests/t.qml", "import Ostrel.C\n");
    write("a/loader.cpp", "const char* page = \"qrc:/Ostrel/C/qml/Other.qml\";\n");

    const ModuleGraph graph = readModuleGraph(dir.path().toStdString());
    EXPECT_EQ(graph.links.at("a"), (std::map<std::string, std::string>{{"b", "a/CMakeLists.txt links ostrel_app_b"}}));
    EXPECT_EQ(graph.links.at("b"), (std::map<std::string, std::string>{{"c", "b/CMakeLists.txt links ostrel_app_c"}}));
    const std::vector<std::vector<std::string>> cycles = findCycles(graph.links);
    ASSERT_EQ(cycles.size(), 1u) << describeAll(graph.links);
    EXPECT_EQ(describeCycle(graph.links, cycles[0]), "a -> b (a/CMakeLists.txt links ostrel_app_b) -> c "
                                                     "(b/CMakeLists.txt links ostrel_app_c) -> a "
                                                     "(c/CMakeLists.txt links ostrel_app_a)");
    EXPECT_EQ(graph.qmlImports.at("b"), (std::map<std::string, std::string>{{"c", "b/qml/Page.qml imports Ostrel.C"}}));
    EXPECT_EQ(graph.qmlImports.at("c"),
              (std::map<std::string, std::string>{{"b", "c/qml/Other.qml loads qrc:/Ostrel/B/"}}));
    EXPECT_EQ(graph.qmlImports.at("a"),
              (std::map<std::string, std::string>{{"c", "a/loader.cpp loads qrc:/Ostrel/C/"}}))
        << "tests/ is left out, C++ addresses of screens count";
    EXPECT_TRUE(graph.edges.at("a").empty()) << "QML imports are not includes";
}

TEST(ModuleGraph, FindsACycleThatMixesIncludesAndQmlImports)
{
    TempDir dir;
    const auto write = [&](const char* name, const char* text) { dir.write(QString::fromUtf8(name), text); };
    write("a/CMakeLists.txt", "ostrel_app_module(a URI Ostrel.A QML_FILES qml/Own.qml LIBS ostrel_app_b)\n");
    write("b/CMakeLists.txt", "ostrel_app_module(b URI Ostrel.B)\n");
    write("a/one.h", "#include \"b/two.h\"\n");
    write("a/qml/Own.qml", "import Ostrel.A\nItem {}\n");
    write("b/qml/Sheet.qml", "import Ostrel.A\nItem {}\n");

    // a reaches b by include and link, while b reaches a by QML import only, so no single kind of
    // use closes the cycle.
    const ModuleGraph graph = readModuleGraph(dir.path().toStdString());
    EXPECT_TRUE(findCycles(graph.edges).empty());
    EXPECT_TRUE(findCycles(graph.links).empty());
    EXPECT_TRUE(findCycles(graph.qmlImports).empty()) << "a module importing its own screens is no cycle";
    const ModuleEdges uses = allUses(graph);
    const std::vector<std::vector<std::string>> cycles = findCycles(uses);
    ASSERT_EQ(cycles.size(), 1u) << describeAll(uses);
    // a also links b, yet the text shows the include, which comes first when the uses are merged.
    EXPECT_EQ(describeCycle(uses, cycles[0]),
              "a -> b (a/one.h includes b/two.h) -> a (b/qml/Sheet.qml imports Ostrel.A)");
}
