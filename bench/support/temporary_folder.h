// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A folder of its own under the system's temporary folder for a benchmark's store and log,
// removed with everything in it when the value goes away.

#include "benchmark_main.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvane::bench {

class TemporaryFolder {
public:
    // The folder's name starts with the prefix.
    explicit TemporaryFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX"));
        if (!mkdtemp(pattern.data()))
            throw Failure("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace orvane::bench
