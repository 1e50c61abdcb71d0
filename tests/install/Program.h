// Program: the install tests' way to run a program: the shared launcher, with standard output and
// error caught in files of a scratch folder.
#pragma once

#include "support/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace install {

using Outcome = ProgramResult;

inline std::string readText(const std::filesystem::path& file) {
    return readFileText(file);
}

inline Outcome runProgram(std::vector<std::string> args, const std::filesystem::path& scratch) {
    return ::runProgram(std::move(args),
                        {scratch / "program-stdout.txt", scratch / "program-stderr.txt"});
}

} // namespace install
