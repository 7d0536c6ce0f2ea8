// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Every failure the App raises is one of its own errors, so code can tell failures apart by type
// and code: read from the sources, no class derives from a standard exception but the root, and
// nothing throws a standard exception.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kAppRoot{OSTREL_APP_SOURCE_DIR};
const fs::path kRootError = fs::path("core") / "app_error.h";

std::string read(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isTestFile(const fs::path& relative)
{
    for (const fs::path& part : relative)
        if (part == "tests")
            return true;
    return false;
}

} // namespace

TEST(AppErrors, AllDeriveFromTheRootAndNoneIsAStandardException)
{
    static const std::regex derived(
        R"(:\s*public\s+std::(runtime_error|logic_error|exception|invalid_argument|out_of_range|domain_error)\b)");
    static const std::regex thrown(R"(\bthrow\s+std::\w+)");
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kAppRoot)) {
        const fs::path relative = fs::relative(entry.path(), kAppRoot);
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp") || isTestFile(relative))
            continue;
        ++files;
        const std::string text = read(entry.path());
        if (relative != kRootError && std::regex_search(text, derived))
            ADD_FAILURE() << relative.string() << " derives an error from a standard exception, not from AppError";
        std::smatch match;
        if (std::regex_search(text, match, thrown))
            ADD_FAILURE() << relative.string() << " raises " << match.str().substr(6)
                          << ", not one of the app's errors";
    }
    EXPECT_GT(files, 50);
}
