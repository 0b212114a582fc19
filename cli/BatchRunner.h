// SPDX-License-Identifier: Apache-2.0
// Batch conversion, step two: converting the planned files, several at a time.
//
// Each file is one call of the engine's entry point with a conversion context
// of its own; the engine keeps no mutable globals (the code page 936 tables are
// built once, read-only, under a lock), so the workers share nothing but the
// job counter and the queue of finished files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/BatchPlan.h"
#include "engine/core/Converter.h"

namespace brellin::cli {

// Upper bound of -j: more workers than this only add contention.
inline constexpr int kMaxParallelJobs = 64;

// The default of -j: as many workers as the machine has processors (1 when
// the number is unknown), at most kMaxParallelJobs. Each conversion runs in
// a context of its own, so the results are those of one at a time.
int defaultParallelJobs();

struct BatchFailure {
    std::string source;
    std::string message;  // the status message, then the reason when there is one
    std::string summary;  // what the summary counts it under (the status message); empty: `message`
};

struct BatchOutcome {
    std::size_t converted = 0;
    std::vector<BatchFailure> failures;  // in plan order
};

// What a front end hears while a batch runs. Every call comes on the thread
// that called runBatch, one at a time, so a listener needs no locking.
class BatchListener {
public:
    virtual ~BatchListener() = default;
    // A file has finished; `message` is empty when it was converted.
    virtual void fileDone(const BatchJob& job, const std::string& message) = 0;
    // Called about every kBatchTickMilliseconds while files are being converted.
    virtual void tick() {}
};

inline constexpr int kBatchTickMilliseconds = 100;

// Converts every job with the encodings, format, stylesheet, tables and
// edition of `settings` (its paths are ignored), `parallelJobs` at a time.
// The folder of each target is created first. A failed file does not stop the
// others; a failed file leaves its target exactly as it was (nothing new
// behind, an existing file untouched). Converted files are put in their
// targets' places in groups, after one sync of their file systems; a file is
// reported done once it is in place.
BatchOutcome runBatch(const std::vector<BatchJob>& jobs, const ConversionRequest& settings, int parallelJobs,
                      BatchListener* listener = nullptr);

}  // namespace brellin::cli
