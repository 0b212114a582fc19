// SPDX-License-Identifier: Apache-2.0
#include "engine/core/InstallPaths.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifndef BRELLIN_DATA_DIR
#define BRELLIN_DATA_DIR "/usr/share/brellin"
#endif
#ifndef BRELLIN_DATA_DIR_FROM_BIN
#define BRELLIN_DATA_DIR_FROM_BIN "../share/brellin"
#endif

namespace brellin {

namespace fs = std::filesystem;

namespace {

// The folder of the running program, from the kernel's link to it; empty
// when it cannot be read.
std::string programFolder() {
    // The error_code overload reports failure instead of throwing. An empty or relative result is
    // refused too, so callers see either an absolute folder or nothing.
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty() || !program.is_absolute()) return {};
    return program.parent_path().string();
}

}  // namespace

std::vector<std::string> installedDataDirectories() {
    std::vector<std::string> directories;
    // The joined path is normalised, so a program in /opt/x/bin gives /opt/x/share/brellin rather
    // than a path containing "..".
    if (const std::string folder = programFolder(); !folder.empty())
        directories.push_back((fs::path(folder) / BRELLIN_DATA_DIR_FROM_BIN).lexically_normal().string());
    const std::string compiled = fs::path(BRELLIN_DATA_DIR).lexically_normal().string();
    // The compiled-in directory is skipped when it equals the first entry, so an installation
    // under the compiled prefix is listed once.
    if (std::find(directories.begin(), directories.end(), compiled) == directories.end())
        directories.push_back(compiled);
    // Trailing slashes are stripped, but a lone "/" is kept because the size must exceed 1.
    for (std::string& d : directories)
        while (d.size() > 1 && d.back() == '/') d.pop_back();
    return directories;
}

}  // namespace brellin
