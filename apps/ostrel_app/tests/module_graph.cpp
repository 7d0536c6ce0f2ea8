// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "module_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace ostrel::test {

namespace {

// Reads the module folders under a source root and finds which of them use each other, by scanning
// text rather than running a compiler or CMake. The reader collects three kinds of use, each with
// an example line: C++ includes, CMake links, and QML imports or resource paths. These can be
// merged into one edge map, which the cycle search takes as input, and a found cycle is then
// printed with the example behind each step. Folders named tests are left out of the scan.
bool isSource(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".cpp";
}

// The folder an `#include "folder/file"` line names, or empty.
std::string includedFolder(const std::string& line, std::string& header)
{
    // The line `#include "guide/guide_store.h"` gives the folder "guide". An angle-bracket
    // include, a commented-out one or a header without a slash gives an empty folder.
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

// A file that cannot be opened reads as empty text, so it adds no links and declares no QML
// module.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The CMake text without its comments.
std::string cmakeCode(const std::string& text)
{
    std::string code;
    std::istringstream in(text);
    std::string line;
    // The newline is put back so that the last word of one line does not join the first word of
    // the next.
    while (std::getline(in, line))
        code += line.substr(0, line.find('#')) + "\n";
    return code;
}

// The arguments of every `name(...)` call in the CMake code.
std::vector<std::string> callArguments(const std::string& code, const std::string& name)
{
    std::vector<std::string> calls;
    // The character before the name must not be part of an identifier, so a longer name that
    // merely ends in this one does not match. The name goes into the pattern unescaped and must be
    // a plain identifier.
    const std::regex open("(^|[^A-Za-z0-9_])" + name + "\\s*\\(");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), open); it != std::sregex_iterator(); ++it) {
        const std::size_t start = it->position(0) + it->length(0);
        int depth = 1;
        std::size_t at = start;
        for (; at < code.size() && depth > 0; ++at)
            depth += code[at] == '(' ? 1 : code[at] == ')' ? -1 : 0;
        // Nested parentheses are counted, and the loop stops one past the closing one, hence the
        // extra 1. For "f(a (b) c)", start is 2 and at ends at 10, which yields the 7 characters
        // "a (b) c".
        calls.push_back(code.substr(start, at - start - 1));
    }
    return calls;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> list;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        list.push_back(word);
    return list;
}

// The folders the module of `folder` links, each with the line that shows it.
void readLinks(const fs::path& cmake, const std::string& folder, const std::set<std::string>& folders,
               std::map<std::string, std::string>& links)
{
    const std::string code = cmakeCode(readAll(cmake));
    const std::string self = "ostrel_app_" + folder;
    const auto add = [&](const std::string& library) {
        if (library.rfind("ostrel_app_", 0) != 0)
            return;
        const std::string target = library.substr(std::string("ostrel_app_").size());
        // Only names that match a module folder count, which also drops a module's link to itself.
        // The first line found for a target stays as its example.
        if (target != folder && folders.contains(target))
            links.try_emplace(target, folder + "/CMakeLists.txt links " + library);
    };
    // Each of these words ends the list before it, and only words after LIBS are taken as
    // libraries. A new keyword of ostrel_app_module belongs here too, or its arguments after LIBS
    // would be read as libraries.
    static const std::set<std::string> keywords{"URI", "SOURCES", "QML_FILES", "RESOURCES", "LIBS"};
    for (const std::string& call : callArguments(code, "ostrel_app_module")) {
        bool inLibs = false;
        for (const std::string& word : words(call)) {
            if (keywords.contains(word))
                inLibs = word == "LIBS";
            else if (inLibs)
                add(word);
        }
    }
    for (const std::string& call : callArguments(code, "target_link_libraries")) {
        const std::vector<std::string> list = words(call);
        // The same file may link other targets, so only calls whose first word is this module's
        // own library count. Words such as PUBLIC or PRIVATE fail the prefix test in add.
        if (!list.empty() && list.front() == self)
            for (std::size_t i = 1; i < list.size(); ++i)
                add(list[i]);
    }
}

// The QML module a folder declares ("Ostrel.Sources"), or empty.
std::string declaredUri(const fs::path& cmake)
{
    const std::string code = cmakeCode(readAll(cmake));
    for (const std::string& call : callArguments(code, "ostrel_app_module")) {
        const std::vector<std::string> list = words(call);
        // Comparing i + 1 with the size keeps list[i + 1] in range when URI is the last word, and
        // copes with an empty list.
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i] == "URI")
                return list[i + 1];
    }
    return {};
}

} // namespace

// Folders and their QML names are gathered in full before any use is read, because a file may
// refer to a module that comes later in the walk.
ModuleGraph readModuleGraph(const fs::path& root)
{
    ModuleGraph graph;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name != "tests" && fs::exists(entry.path() / "CMakeLists.txt"))
            graph.folders.insert(name);
    }
    std::map<std::string, std::string> folderOfUri;
    for (const std::string& folder : graph.folders)
        if (const std::string uri = declaredUri(root / folder / "CMakeLists.txt"); !uri.empty())
            folderOfUri[uri] = folder;
    const std::regex qmlImport("^\\s*import\\s+(Ostrel(\\.[A-Za-z0-9_]+)+)");
    // The lazy repeat stops at the first slash that can end the match:
    // "qrc:/Ostrel/Sources/icons/a.svg" captures "Ostrel/Sources", which becomes the module name
    // "Ostrel.Sources" below.
    const std::regex qrcPath("qrc:/(Ostrel(/[A-Za-z0-9_]+)+?)/");
    for (const std::string& folder : graph.folders) {
        auto& edges = graph.edges[folder];
        auto& imports = graph.qmlImports[folder];
        readLinks(root / folder / "CMakeLists.txt", folder, graph.folders, graph.links[folder]);
        const fs::path base = root / folder;
        const auto importOf = [&](const std::string& uri, const std::string& line) {
            const auto target = folderOfUri.find(uri);
            if (target != folderOfUri.end() && target->second != folder)
                imports.try_emplace(target->second, line);
        };
        for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "tests") {
                // The iterator is advanced by hand because this call is needed on it: the next
                // increment then steps over the tests folder instead of into it.
                it.disable_recursion_pending();
                continue;
            }
            const bool qml = it->path().extension() == ".qml";
            if (!it->is_regular_file() || (!qml && !isSource(it->path())))
                continue;
            const std::string file = fs::relative(it->path(), root).generic_string();
            std::ifstream in(it->path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch match;
                if (qml && std::regex_search(line, match, qmlImport))
                    importOf(match[1].str(), file + " imports " + match[1].str());
                // Resource paths are looked for in C++ as well as QML, and one line may hold
                // several.
                for (auto q = std::sregex_iterator(line.begin(), line.end(), qrcPath); q != std::sregex_iterator();
                     ++q) {
                    std::string uri = (*q)[1].str();
                    std::replace(uri.begin(), uri.end(), '/', '.');
                    importOf(uri, file + " loads qrc:/" + (*q)[1].str() + "/");
                }
                if (qml)
                    continue;
                std::string header;
                const std::string target = includedFolder(line, header);
                if (target.empty() || target == folder || !graph.folders.contains(target))
                    continue;
                edges.try_emplace(target, file + " includes " + header);
            }
        }
    }
    return graph;
}

// When a pair of folders is linked in more than one way, the example kept is the include, then the
// CMake link, then the QML use.
ModuleEdges allUses(const ModuleGraph& graph)
{
    ModuleEdges uses;
    // Indexing alone creates the entry, so a folder that uses nothing still appears.
    for (const std::string& folder : graph.folders)
        uses[folder];
    for (const ModuleEdges* kind : {&graph.edges, &graph.links, &graph.qmlImports})
        for (const auto& [folder, used] : *kind)
            for (const auto& [target, example] : used)
                uses[folder].try_emplace(target, example);
    return uses;
}

// An empty result means that no two folders depend on each other in a loop. An edge from a folder
// to itself is not reported.
std::vector<std::vector<std::string>> findCycles(const ModuleEdges& graphEdges)
{
    std::set<std::string> folders;
    for (const auto& [folder, targets] : graphEdges) {
        folders.insert(folder);
        for (const auto& [target, _] : targets)
            folders.insert(target);
    }
    // Tarjan's strongly connected components; each group of two or more folders holds a cycle.
    std::map<std::string, int> index;
    // Holds the lowest visit number known to be reachable from a folder through folders still on
    // the stack.
    std::map<std::string, int> low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::set<std::string>> groups;
    int next = 0;
    auto targetsOf = [&](const std::string& folder) {
        std::vector<std::string> targets;
        if (auto it = graphEdges.find(folder); it != graphEdges.end())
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
                // A visited target that has left the stack belongs to a finished group. Counting
                // it here would wrongly tie this folder to that group.
                low[folder] = std::min(low[folder], index[target]);
            }
        }
        // Equality marks the first visited folder of a group, with the rest of the group above it
        // on the stack. With a -> b, b -> c and c -> b, the numbers are 0, 1 and 2 and c's low
        // value drops to 1. So c returns, b pops {b, c}, and a ends up alone and is dropped.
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
    for (const std::string& folder : folders)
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
        // Searches level by level, so the first edge back to start closes a shortest cycle through
        // it. One always exists, since every member of a group can reach every other.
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
        // Walks back from the last folder, inserting each one right after start to restore forward
        // order. For a -> b -> c -> a, last is c: the list grows from {a} to {a, c} to {a, b, c},
        // and a is appended to close it.
        for (std::string at = last; at != start; at = cameFrom.at(at))
            cycle.insert(cycle.begin() + 1, at);
        cycle.push_back(start);
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}

// Each consecutive pair must be an edge in the given map, since at() throws on a missing key, so
// pass the edges the cycle was found in. An empty cycle gives empty text.
std::string describeCycle(const ModuleEdges& edges, const std::vector<std::string>& cycle)
{
    std::string text = cycle.empty() ? std::string() : cycle.front();
    for (std::size_t i = 1; i < cycle.size(); ++i)
        text += " -> " + cycle[i] + " (" + edges.at(cycle[i - 1]).at(cycle[i]) + ")";
    return text;
}

} // namespace ostrel::test
