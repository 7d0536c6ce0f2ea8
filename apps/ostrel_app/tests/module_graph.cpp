#include "module_graph.h"

#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace ostrel::test {

namespace {

bool isSource(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".cpp";
}

// The folder an `#include "folder/file"` line names, or empty.
std::string includedFolder(const std::string& line, std::string& header)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, 1, "#") != 0)
        return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return {};
    const std::size_t open = line.find('"', at + 7);
    if (open == std::string::npos)
        return {};
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    header = line.substr(open + 1, close - open - 1);
    const std::size_t slash = header.find('/');
    return slash == std::string::npos ? std::string() : header.substr(0, slash);
}

} // namespace

ModuleGraph readModuleGraph(const fs::path& root)
{
    ModuleGraph graph;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name != "tests" && fs::exists(entry.path() / "CMakeLists.txt"))
            graph.folders.insert(name);
    }
    for (const std::string& folder : graph.folders) {
        auto& edges = graph.edges[folder];
        const fs::path base = root / folder;
        for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "tests") {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || !isSource(it->path()))
                continue;
            std::ifstream in(it->path());
            std::string line;
            while (std::getline(in, line)) {
                std::string header;
                const std::string target = includedFolder(line, header);
                if (target.empty() || target == folder || !graph.folders.contains(target))
                    continue;
                edges.try_emplace(target, fs::relative(it->path(), root).generic_string() + " includes " + header);
            }
        }
    }
    return graph;
}

std::vector<std::vector<std::string>> findCycles(const ModuleGraph& graph)
{
    // Tarjan's strongly connected components; each group of two or more folders holds a cycle.
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::set<std::string>> groups;
    int next = 0;
    auto targetsOf = [&](const std::string& folder) {
        std::vector<std::string> targets;
        if (auto it = graph.edges.find(folder); it != graph.edges.end())
            for (const auto& [target, _] : it->second)
                targets.push_back(target);
        return targets;
    };
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        index[folder] = low[folder] = next++;
        stack.push_back(folder);
        onStack.insert(folder);
        for (const std::string& target : targetsOf(folder)) {
            if (!index.contains(target)) {
                visit(target);
                low[folder] = std::min(low[folder], low[target]);
            } else if (onStack.contains(target)) {
                low[folder] = std::min(low[folder], index[target]);
            }
        }
        if (low[folder] != index[folder])
            return;
        std::set<std::string> group;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.insert(member);
        } while (member != folder);
        if (group.size() > 1)
            groups.push_back(std::move(group));
    };
    for (const std::string& folder : graph.folders)
        if (!index.contains(folder))
            visit(folder);

    // One concrete cycle per group: the shortest way back to its first folder, inside the group.
    std::vector<std::vector<std::string>> cycles;
    for (const std::set<std::string>& group : groups) {
        const std::string start = *group.begin();
        std::map<std::string, std::string> cameFrom;
        std::vector<std::string> frontier{start};
        bool closed = false;
        std::string last;
        while (!frontier.empty() && !closed) {
            std::vector<std::string> following;
            for (const std::string& folder : frontier) {
                for (const std::string& target : targetsOf(folder)) {
                    if (!group.contains(target))
                        continue;
                    if (target == start) {
                        closed = true;
                        last = folder;
                        break;
                    }
                    if (cameFrom.try_emplace(target, folder).second)
                        following.push_back(target);
                }
                if (closed)
                    break;
            }
            frontier = std::move(following);
        }
        std::vector<std::string> cycle{start};
        for (std::string at = last; at != start; at = cameFrom.at(at))
            cycle.insert(cycle.begin() + 1, at);
        cycle.push_back(start);
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}

std::string describeCycle(const ModuleGraph& graph, const std::vector<std::string>& cycle)
{
    std::string text = cycle.empty() ? std::string() : cycle.front();
    for (std::size_t i = 1; i < cycle.size(); ++i)
        text += " -> " + cycle[i] + " (" + graph.edges.at(cycle[i - 1]).at(cycle[i]) + ")";
    return text;
}

} // namespace ostrel::test
