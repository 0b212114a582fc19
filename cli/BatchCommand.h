// SPDX-License-Identifier: Apache-2.0
// `brellin convert --output-dir DIR SOURCE...`: converts many files into one
// folder, several at a time, and reports each failure and a summary.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Converter.h"

namespace brellin::cli {

struct BatchOptions {
    std::vector<std::string> sources;
    std::string outputDirectory;
    bool recursive = false;
    int parallelJobs = 1;
    // Encodings, format, stylesheet, table directory and edition of every
    // conversion; its paths are not used.
    ConversionRequest settings;
};

// Exit statuses of a batch: 0 when every file was converted, 1 when any file
// failed or the batch could not start (unknown encoding or format name, an
// output folder that cannot be made).
inline constexpr int kBatchAllDone = 0;
inline constexpr int kBatchSomeFailed = 1;
// Every file not converted held no text of the source encoding.
inline constexpr int kBatchNothingConverted = 3;

// Runs the batch. Failure lines and the progress bar go to `errors`, the
// summary to `out`; the bar is drawn only when `showProgress` is set.
int runBatchCommand(const BatchOptions& options, std::FILE* out, std::FILE* errors, bool showProgress);

}  // namespace brellin::cli
