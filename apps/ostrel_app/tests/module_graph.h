#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel::test {

// Which subsystem folder includes which, read from the `#include "<folder>/..."` lines of
// each folder's own sources (its tests/ left out: a test may use what its folder does not).
struct ModuleGraph {
    // folder -> included folder -> one "file includes header" line that shows the edge.
    std::map<std::string, std::map<std::string, std::string>> edges;
    std::set<std::string> folders;
};

// The subsystem folders are the direct subfolders of root with a CMakeLists.txt, but tests/.
ModuleGraph readModuleGraph(const std::filesystem::path& root);

// Every cycle, each as the folders along it with the first repeated at the end
// ("live", "storage", "live"); one cycle per group of folders that reach each other.
std::vector<std::vector<std::string>> findCycles(const ModuleGraph& graph);

// "live -> storage (live/a.h includes storage/b.h) -> live (...)".
std::string describeCycle(const ModuleGraph& graph, const std::vector<std::string>& cycle);

} // namespace ostrel::test
