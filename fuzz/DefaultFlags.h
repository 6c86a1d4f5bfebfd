#pragma once
// The libFuzzer flags a fuzz target runs with unless its command line sets
// them: called from LLVMFuzzerInitialize, it puts each missing "-name=value"
// right after the program name, so that a flag given on the command line
// still wins.
#include <cstddef>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

class DefaultFlags {
public:
    DefaultFlags() = delete;

    /// Adds every flag of the list whose "-name=" no argument starts with; the new argument list lives as
    /// long as the process.
    static void add(int* argc, char*** argv, std::initializer_list<const char*> flags) {
        static std::deque<std::string> added;  // a deque: the texts stay where they are
        static std::vector<char*> arguments;
        std::vector<std::string> missing;
        for (const char* flag : flags) {
            const std::size_t name = std::strchr(flag, '=') - flag + 1;  // "-name=" with its '='
            bool given = false;
            for (int i = 1; i < *argc; ++i) given = given || std::strncmp((*argv)[i], flag, name) == 0;
            if (!given) missing.emplace_back(flag);
        }
        if (missing.empty()) return;
        std::vector<char*> next(*argv, *argv + *argc);
        for (std::size_t i = 0; i < missing.size(); ++i) {
            added.push_back(missing[i]);
            next.insert(next.begin() + 1 + static_cast<std::ptrdiff_t>(i), added.back().data());
        }
        next.push_back(nullptr);
        arguments = std::move(next);
        *argv = arguments.data();
        *argc = static_cast<int>(arguments.size()) - 1;
    }
};

} // namespace fuzz
