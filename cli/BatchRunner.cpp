// SPDX-License-Identifier: Apache-2.0
#include "cli/BatchRunner.h"

#include "cli/Names.h"
#include "engine/detect/Detect.h"
#include "engine/tables/Tables.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace brellin::cli {

namespace fs = std::filesystem;

namespace {

struct JobResult {
    std::string message;  // empty when converted
    std::string summary;
    PendingTarget pending;  // the converted target, not yet synced nor in place
};

// Finished targets are put in place in groups: the group's files are synced
// together (one journal commit instead of one per file, which cost more than
// the conversion of a small file), then renamed one by one. A group is installed
// when it is this large, when its oldest file has waited this long, and at
// the end.
constexpr std::size_t kInstallGroupFiles = 512;
constexpr auto kInstallGroupWait = std::chrono::milliseconds(1000);

JobResult convertOne(const BatchJob& job, const ConversionRequest& settings) {
    JobResult result;
    // --from auto: each file's own encoding, so a batch may mix them.
    if (settings.sourceEncoding == kAutoEncoding) {
        const Inspection inspection = inspectFile(job.source);
        if (inspection.readable && inspection.chosen == EncodingId::None) {
            result.summary = "Cannot tell the source encoding";
            result.message = result.summary + " (" + undecidedHint(inspection) + ")";
            return result;
        }
        // A source that cannot be read is the engine's to report.
        ConversionRequest request = settings;
        request.sourceEncoding = encodingInfo(inspection.readable ? inspection.chosen : EncodingId::Unicode).shortName;
        return convertOne(job, request);
    }
    StatusCode status;
    std::string reason;
    try {
        ConversionRequest request = settings;
        request.sourcePath = job.source;
        request.targetPath = job.target;
        status = convert(request, reason, &result.pending);
    } catch (const std::bad_alloc&) {
        status = kNotEnoughMemory;
    } catch (...) {
        status = kExceptionHappened;
    }
    // A failed file leaves its target as it was (nothing new, nothing cut):
    // the engine writes every target beside it and puts it in place on success.
    if (!isConversionDone(status)) {
        result.pending.drop();
        result.message = status == kNothingConverted
                             ? std::string(statusMessage(status)) + " (" +
                                   nothingFoundHint(inspectFile(job.source), findEncoding(settings.sourceEncoding.c_str())) + ")"
                             : messageWithReason(status, reason);
        result.summary = statusMessage(status);
    }
    return result;
}

// Creates the folder of every target, once per folder, before any worker
// starts. Returns the message for each folder that could not be made.
std::map<std::string, std::string> makeTargetFolders(const std::vector<BatchJob>& jobs) {
    std::map<std::string, std::string> made;  // folder -> "" or the reason it could not be made
    for (const BatchJob& job : jobs) {
        const fs::path folder = fs::path(job.target).parent_path();
        if (folder.empty() || made.count(folder.string()) != 0) continue;
        std::error_code ec;
        fs::create_directories(folder, ec);
        std::string message;
        if (ec) {
            message = "Cannot create the folder " + folder.string() + ": " + ec.message();
        } else if (!fs::is_directory(folder, ec)) {
            message = "Cannot create the folder " + folder.string() + ": a file of that name is in the way";
        }
        made.emplace(folder.string(), message);
    }
    return made;
}

}  // namespace

int defaultParallelJobs() {
    const unsigned processors = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(processors), 1, kMaxParallelJobs);
}

BatchOutcome runBatch(const std::vector<BatchJob>& jobs, const ConversionRequest& settings, int parallelJobs,
                      BatchListener* listener) {
    BatchOutcome outcome;
    std::vector<std::string> messages(jobs.size());
    std::vector<std::string> summaries(jobs.size());
    std::vector<bool> runnable(jobs.size(), true);

    const std::map<std::string, std::string> folders = makeTargetFolders(jobs);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        auto found = folders.find(fs::path(jobs[i].target).parent_path().string());
        if (found != folders.end() && !found->second.empty()) {
            messages[i] = found->second;
            runnable[i] = false;
            if (listener != nullptr) listener->fileDone(jobs[i], messages[i]);
        } else {
            order.push_back(i);
        }
    }

    // The files share their tables: each run copies the trie and vowel table
    // the first run parsed (about half of a small file's conversion).
    shareLoadedTables(true);
    struct StopSharing {
        ~StopSharing() { shareLoadedTables(false); }
    } stopSharing;

    std::mutex mutex;
    std::condition_variable finishedOne;
    std::vector<std::pair<std::size_t, JobResult>> finished;  // filled by workers, drained below
    std::atomic<std::size_t> next{0};

    // The reporting thread is woken only when it has something to do at
    // once: a failed file to report, a full group to put in place, or the
    // last file; otherwise it takes what has finished at its next tick. A
    // wake-up per converted file cost a hand-over of the processor per file.
    std::size_t finishedCount = 0;  // under `mutex`
    auto work = [&] {
        for (std::size_t k = next.fetch_add(1); k < order.size(); k = next.fetch_add(1)) {
            const std::size_t i = order[k];
            JobResult result = convertOne(jobs[i], settings);
            const bool failed = !result.message.empty() || result.pending.empty();
            bool wake;
            {
                std::lock_guard<std::mutex> lock(mutex);
                finished.emplace_back(i, std::move(result));
                ++finishedCount;
                wake = failed || finishedCount == order.size() || finishedCount % kInstallGroupFiles == 0;
            }
            if (wake) finishedOne.notify_one();
        }
    };

    const std::size_t workerCount =
        std::min<std::size_t>(order.size(), static_cast<std::size_t>(std::clamp(parallelJobs, 1, kMaxParallelJobs)));
    std::vector<std::thread> workers;
    workers.reserve(workerCount);
    for (std::size_t w = 0; w < workerCount; ++w) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for; the ones running take all jobs
        }
    }
    if (workers.empty()) work();  // no thread could be started: convert on this one

    std::size_t reported = 0;
    std::size_t received = 0;
    std::vector<std::pair<std::size_t, JobResult>> batch;
    std::vector<std::pair<std::size_t, PendingTarget>> waiting;  // converted, to be put in place
    std::chrono::steady_clock::time_point oldestWaiting;
    auto report = [&](std::size_t index) {
        if (listener != nullptr) listener->fileDone(jobs[index], messages[index]);
        ++reported;
    };
    std::vector<std::string> installed;  // targets put in place by the group
    auto installWaiting = [&] {
        std::vector<PendingTarget*> targets;
        for (auto& [index, pending] : waiting) targets.push_back(&pending);
        // Each file is synced, then renamed into place by the same thread.
        const std::vector<std::string> problems = syncAndInstallPendingTargets(targets);
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            auto& [index, pending] = waiting[k];
            if (!problems[k].empty()) {
                messages[index] = messageWithReason(kExceptionHappened, problems[k]);
                summaries[index] = statusMessage(kExceptionHappened);
            } else {
                installed.push_back(pending.targetPath());
            }
        }
        // The renames reach the disk before any file is reported converted.
        syncFoldersOf(installed);
        installed.clear();
        for (auto& [index, pending] : waiting) report(index);
        waiting.clear();
    };
    while (reported < order.size()) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            const bool any = finishedOne.wait_for(lock, std::chrono::milliseconds(kBatchTickMilliseconds),
                                                  [&] { return !finished.empty(); });
            if (any) batch.swap(finished);
        }
        for (auto& [index, result] : batch) {
            ++received;
            messages[index] = std::move(result.message);
            summaries[index] = std::move(result.summary);
            if (messages[index].empty() && !result.pending.empty()) {
                if (waiting.empty()) oldestWaiting = std::chrono::steady_clock::now();
                waiting.emplace_back(index, std::move(result.pending));
            } else {
                report(index);
            }
        }
        batch.clear();
        if (!waiting.empty() && (received == order.size() || waiting.size() >= kInstallGroupFiles ||
                                 std::chrono::steady_clock::now() - oldestWaiting >= kInstallGroupWait))
            installWaiting();
        if (listener != nullptr) listener->tick();
    }
    for (std::thread& worker : workers) worker.join();

    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (messages[i].empty() && runnable[i]) {
            ++outcome.converted;
        } else {
            outcome.failures.push_back({jobs[i].source, messages[i], summaries[i]});
        }
    }
    return outcome;
}

}  // namespace brellin::cli
