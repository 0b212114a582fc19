// SPDX-License-Identifier: Apache-2.0
#include "cli/BatchCommand.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/BatchPlan.h"
#include "cli/BatchReport.h"
#include "cli/BatchRunner.h"
#include "cli/Names.h"
#include "engine/detect/Detect.h"

namespace brellin::cli {

namespace fs = std::filesystem;

namespace {

// The names are the same for every file: a wrong one is reported once, with
// the engine's own message, instead of once per file.
StatusCode checkNames(const ConversionRequest& settings) {
    // An automatic source encoding is resolved for each file, so it is not checked here.
    // kInitialized stands for no wrong name.
    if (settings.sourceEncoding != kAutoEncoding && findEncoding(settings.sourceEncoding.c_str()) == EncodingId::None)
        return kWrongSourceEncodingName;
    if (findEncoding(settings.targetEncoding.c_str()) == EncodingId::None) return kWrongTargetEncodingName;
    if (findFileFormat(settings.targetFormat.c_str()) == FileFormat::None) return kWrongTargetFormatName;
    return kInitialized;
}

}  // namespace

// Checks the names, makes the output folder, plans the jobs, reports refusals, runs the jobs and
// prints the summary, in that order; an early failure returns kBatchSomeFailed before any file is
// touched.
int runBatchCommand(const BatchOptions& options, std::FILE* out, std::FILE* errors, bool showProgress) {
    if (const StatusCode s = checkNames(options.settings); s != kInitialized) {
        std::fprintf(errors, "%s\n", statusMessage(s));
        return kBatchSomeFailed;
    }
    // The extension of the already checked target format is used by the plan to name the output
    // files.
    const std::string extension = fileFormatInfo(findFileFormat(options.settings.targetFormat.c_str())).extension;

    std::error_code ec;
    fs::create_directories(options.outputDirectory, ec);
    // A path that exists without an error but is not a folder fails is_directory, and the message
    // then names a file in the way.
    if (ec || !fs::is_directory(options.outputDirectory)) {
        std::fprintf(errors, "Cannot create the output folder %s: %s\n", options.outputDirectory.c_str(),
                     ec ? ec.message().c_str() : "a file of that name is in the way");
        return kBatchSomeFailed;
    }

    const BatchPlan plan = planBatch(options.sources, options.outputDirectory, options.recursive, extension);
    // Refused sources count toward the report's total, so progress covers every source given.
    ConsoleBatchReport report(errors, showProgress, plan.jobs.size() + plan.refused.size(), plan.totalBytes);
    for (const BatchRefusal& r : plan.refused) report.refused(r.source, r.message);

    BatchOutcome outcome = runBatch(plan.jobs, options.settings, options.parallelJobs, &report);
    // The report is finished before the summary is written to out.
    report.finish();

    std::vector<BatchFailure> failures;
    failures.reserve(plan.refused.size() + outcome.failures.size());
    for (const BatchRefusal& r : plan.refused) failures.push_back({r.source, r.message, {}});
    for (BatchFailure& f : outcome.failures) failures.push_back(std::move(f));
    std::fputs(formatSummary(outcome.converted, failures).c_str(), out);
    std::fflush(out);
    if (failures.empty()) return kBatchAllDone;
    // Messages are compared as text. If every failure is kNothingConverted, the result is
    // kBatchNothingConverted; a single refusal or other error makes it kBatchSomeFailed.
    const bool onlyNothingConverted = std::all_of(failures.begin(), failures.end(), [](const BatchFailure& f) {
        return f.summary == statusMessage(kNothingConverted);
    });
    return onlyNothingConverted ? kBatchNothingConverted : kBatchSomeFailed;
}

}  // namespace brellin::cli
