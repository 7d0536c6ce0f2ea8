#include "module_graph.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>

namespace fs = std::filesystem;
using namespace ostrel::test;

namespace {

const fs::path kAppRoot{OSTREL_APP_SOURCE_DIR};

std::string describeAll(const ModuleGraph& graph)
{
    std::string text;
    for (const std::vector<std::string>& cycle : findCycles(graph))
        text += describeCycle(graph, cycle) + "\n";
    return text;
}

} // namespace

TEST(ModuleGraph, SubsystemsIncludeEachOtherWithoutCycles)
{
    const ModuleGraph graph = readModuleGraph(kAppRoot);
    ASSERT_TRUE(graph.folders.contains("core"));
    ASSERT_TRUE(graph.folders.contains("shell"));
    EXPECT_TRUE(findCycles(graph).empty()) << describeAll(graph);
}

TEST(ModuleGraph, CoreIsTheBottomAndShellTheTop)
{
    const ModuleGraph graph = readModuleGraph(kAppRoot);
    for (const auto& [target, example] : graph.edges.at("core"))
        ADD_FAILURE() << "core uses " << target << ": " << example;
    for (const auto& [folder, edges] : graph.edges)
        if (const auto shell = edges.find("shell"); shell != edges.end())
            ADD_FAILURE() << folder << " uses shell: " << shell->second;
}

TEST(ModuleGraph, FindsEveryCycleWithTheIncludesAlongIt)
{
    TempDir dir;
    const auto write = [&](const char* name, const char* text) { dir.write(QString::fromUtf8(name), text); };
    for (const char* folder : {"a", "b", "c", "d", "tests"})
        write((std::string(folder) + "/CMakeLists.txt").c_str(), "");
    write("a/one.h", "#pragma once\n#include \"b/two.h\"\n#include <b/angle.h>\n");
    write("b/two.h", "#pragma once\n  #  include \"c/three.h\" // spaced\n");
    write("c/three.cpp", "#include \"c/three.h\"\n#include \"a/one.h\"\n#include \"clock/clock.h\"\n");
    // A test may include what its folder does not; a folder without CMakeLists is no subsystem.
    write("d/tests/d_test.cpp", "#include \"a/one.h\"\n");
    write("a/tests/a_test.cpp", "#include \"d/four.h\"\n");
    write("d/four.h", "#include \"a/one.h\"\n#include \"misc/x.h\"\n");
    write("misc/x.h", "#include \"d/four.h\"\n");

    const ModuleGraph graph = readModuleGraph(dir.path().toStdString());
    EXPECT_EQ(graph.folders, (std::set<std::string>{"a", "b", "c", "d"}));
    const std::vector<std::vector<std::string>> cycles = findCycles(graph);
    ASSERT_EQ(cycles.size(), 1u) << describeAll(graph);
    EXPECT_EQ(cycles[0], (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(describeCycle(graph, cycles[0]), "a -> b (a/one.h includes b/two.h) -> c (b/two.h includes c/three.h) "
                                               "-> a (c/three.cpp includes a/one.h)");

    write("a/more.h", "#include \"d/four.h\"\n");
    const ModuleGraph second = readModuleGraph(dir.path().toStdString());
    ASSERT_EQ(findCycles(second).size(), 1u) << "a, b, c and d now reach each other: one group";
    EXPECT_EQ(findCycles(second)[0], (std::vector<std::string>{"a", "d", "a"})) << "the shortest way back";
}
