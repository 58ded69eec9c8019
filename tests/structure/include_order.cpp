// Checks the direction of every #include "…" under src/ against the order of the folders
// written in src/README.md: a file may include its own folder and the folders listed before
// it. Prints one line per include against the order ("file:line: …") and every cycle between
// folders, and fails when there is any. Standard C++ only, so that it cannot be broken by
// what it checks.
//
// Usage: include_order <src folder>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
    std::string file; // relative to src/
    int line = 0;
    std::string from; // folder of the file; "" for main.cpp
    std::string to;   // folder of the included header
    std::string header;
};

// The numbered list of src/README.md: "1. `data/` — …".
std::vector<std::string> readOrder(const fs::path& readme) {
    std::ifstream in(readme);
    const std::regex item(R"(^\s*\d+\.\s+`([A-Za-z0-9_]+)/`)");
    std::vector<std::string> order;
    std::string text;
    std::smatch m;
    while (std::getline(in, text))
        if (std::regex_search(text, m, item))
            order.push_back(m[1]);
    return order;
}

std::vector<Include> readIncludes(const fs::path& src) {
    const std::regex directive(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    std::vector<Include> result;
    for (const fs::path& path : files) {
        const fs::path rel = path.lexically_relative(src);
        const std::string from = rel.has_parent_path() ? rel.begin()->string() : std::string();
        std::ifstream in(path);
        std::string text;
        std::smatch m;
        for (int line = 1; std::getline(in, text); ++line) {
            if (!std::regex_search(text, m, directive))
                continue;
            const std::string header = m[1];
            const auto slash = header.find('/');
            // A header named without a folder is one of the file's own folder.
            const std::string to = slash == std::string::npos ? from : header.substr(0, slash);
            result.push_back({rel.generic_string(), line, from, to, header});
        }
    }
    return result;
}

// A path of folder includes from `start` to `goal`, both ends included; empty when none.
std::vector<std::string> findPath(const std::map<std::string, std::set<std::string>>& edges,
                                  const std::string& start, const std::string& goal) {
    std::map<std::string, std::string> cameFrom{{start, start}};
    std::vector<std::string> queue{start};
    for (size_t next = 0; next < queue.size(); ++next) {
        const std::string at = queue[next];
        if (at == goal) {
            std::vector<std::string> path{goal};
            for (std::string step = goal; step != start; step = cameFrom[step])
                path.insert(path.begin(), cameFrom[step]);
            return path;
        }
        const auto out = edges.find(at);
        if (out == edges.end())
            continue;
        for (const std::string& to : out->second)
            if (cameFrom.emplace(to, at).second)
                queue.push_back(to);
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: include_order <src folder>\n";
        return 2;
    }
    const fs::path src = fs::path(argv[1]);
    const std::vector<std::string> order = readOrder(src / "README.md");
    if (order.empty()) {
        std::cerr << "src/README.md: no numbered list of folders (\"1. `data/` ...\")\n";
        return 1;
    }

    int failures = 0;
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i)
        if (!rank.emplace(order[i], i).second) {
            std::cout << "src/README.md: " << order[i] << "/ is listed twice\n";
            ++failures;
        }
    // main.cpp stands above every folder.
    rank.emplace(std::string(), order.size());

    for (const auto& entry : fs::directory_iterator(src))
        if (entry.is_directory() && !rank.count(entry.path().filename().string())) {
            std::cout << "src/" << entry.path().filename().string()
                      << "/: not in the order of src/README.md\n";
            ++failures;
        }

    std::map<std::string, std::set<std::string>> edges;
    std::set<std::pair<std::string, std::string>> upward;
    for (const Include& inc : readIncludes(src)) {
        const auto to = rank.find(inc.to);
        if (to == rank.end()) {
            std::cout << "src/" << inc.file << ':' << inc.line << ": includes \"" << inc.header
                      << "\": " << inc.to << "/ is not in the order of src/README.md\n";
            ++failures;
            continue;
        }
        if (inc.from == inc.to)
            continue;
        edges[inc.from].insert(inc.to);
        if (to->second > rank.at(inc.from)) {
            std::cout << "src/" << inc.file << ':' << inc.line << ": includes \"" << inc.header
                      << "\": " << inc.to << "/ stands above "
                      << (inc.from.empty() ? std::string("main.cpp") : inc.from + "/")
                      << " in src/README.md\n";
            upward.emplace(inc.from, inc.to);
            ++failures;
        }
    }

    // Every cycle goes up somewhere, and that include has been named above: name the
    // shortest way back down that closes it.
    for (const auto& [from, to] : upward) {
        const std::vector<std::string> back = findPath(edges, to, from);
        if (back.empty())
            continue;
        std::cout << "cycle between folders: " << from << '/';
        for (const std::string& folder : back)
            std::cout << " -> " << folder << '/';
        std::cout << '\n';
        ++failures;
    }

    if (failures == 0)
        std::cout << "every include of src/ follows the order of src/README.md ("
                  << order.size() << " folders)\n";
    return failures == 0 ? 0 : 1;
}
