// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel::test {

// folder -> used folder -> one line that shows the use ("a/x.h includes b/y.h").
using ModuleEdges = std::map<std::string, std::map<std::string, std::string>>;

// How the subsystem folders use each other, read from each folder's own files (its tests/ left
// out: a test may use what its folder does not):
// - includes: the `#include "<folder>/..."` lines of its C++ sources;
// - links: the modules its CMakeLists.txt links, in the `LIBS` of `ostrel_app_module` and in
//   `target_link_libraries` of its own target;
// - qmlImports: the `import Ostrel.<Name>` lines of its QML and the `qrc:/Ostrel/<Name>/`
//   addresses of its QML and C++, against the URI each folder declares.
struct ModuleGraph {
    ModuleEdges edges;
    ModuleEdges links;
    ModuleEdges qmlImports;
    std::set<std::string> folders;
};

// Every use by any of the three, for cycles that mix them (a module's screens importing one
// that includes the module); an edge shows its include first, then its link, then its import.
ModuleEdges allUses(const ModuleGraph& graph);

// The subsystem folders are the direct subfolders of root with a CMakeLists.txt, but tests/.
ModuleGraph readModuleGraph(const std::filesystem::path& root);

// Every cycle, each as the folders along it with the first repeated at the end
// ("live", "storage", "live"); one cycle per group of folders that reach each other.
std::vector<std::vector<std::string>> findCycles(const ModuleEdges& edges);
inline std::vector<std::vector<std::string>> findCycles(const ModuleGraph& graph) { return findCycles(graph.edges); }

// "live -> storage (live/a.h includes storage/b.h) -> live (...)".
std::string describeCycle(const ModuleEdges& edges, const std::vector<std::string>& cycle);
inline std::string describeCycle(const ModuleGraph& graph, const std::vector<std::string>& cycle)
{
    return describeCycle(graph.edges, cycle);
}

} // namespace ostrel::test
