// SPDX-License-Identifier: Apache-2.0
// Batch conversion, step three: what the user sees. One line per failed file
// on the error stream, a progress bar there while the batch runs (only when
// that stream is a terminal), and a summary at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/BatchRunner.h"

namespace brellin::cli {

struct ProgressSnapshot {
    std::size_t filesDone = 0;
    std::size_t filesTotal = 0;
    std::uintmax_t bytesDone = 0;
    std::uintmax_t bytesTotal = 0;
    double seconds = 0;  // since the batch started
};

// "1:05" or "1:02:03".
std::string formatDuration(double seconds);

// One line of at most width - 1 characters (the last column is left free so
// that the terminal never wraps it): a bar when there is room, then files
// done/total, the throughput in MB/s of source bytes and the time left.
std::string formatProgressLine(const ProgressSnapshot& snapshot, int width);

// "Converted N of M files." and, when some failed, the number of failures
// and one line per distinct message with its count, most frequent first.
std::string formatSummary(std::size_t converted, const std::vector<BatchFailure>& failures);

// The failure line of one file: "SOURCE: MESSAGE", control characters escaped.
std::string formatFailureLine(const std::string& source, const std::string& message);

// Prints failure lines and, when `showProgress`, keeps a progress line at the
// bottom of the error stream, redrawn at most every kBatchTickMilliseconds.
class ConsoleBatchReport : public BatchListener {
public:
    ConsoleBatchReport(std::FILE* errors, bool showProgress, std::size_t filesTotal, std::uintmax_t bytesTotal);

    // A file refused before the run; counted like a file done.
    void refused(const std::string& source, const std::string& message);
    void fileDone(const BatchJob& job, const std::string& message) override;
    void tick() override;
    // Clears the progress line; call before printing the summary.
    void finish();

private:
    void clearLine();
    void draw(bool force);

    std::FILE* errors_;
    bool showProgress_;
    ProgressSnapshot snapshot_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool lineShown_ = false;
};

// Whether a progress line can be drawn on the stream: a terminal that
// understands carriage return and erase-to-end-of-line (not TERM=dumb).
bool canShowProgress(std::FILE* stream);
// The terminal's width in columns (80 when unknown).
int terminalWidth(std::FILE* stream);

}  // namespace brellin::cli
