// SPDX-License-Identifier: Apache-2.0
// Where a run writes its target, and how the result takes the target's place.
//
// A target that is (or will be) an ordinary file is never written in place:
// the run writes a new temporary file in the target's own folder (same file
// system), which is synced and renamed over the target only when the run
// succeeded. A refused, failed or interrupted run therefore leaves an
// existing target exactly as it was, and two runs writing one target each
// install a whole result. A target that is a symbolic link is replaced, as
// `mv` replaces it, never followed. An existing file keeps its permission
// bits (and its owner, where the system allows it).
//
// "-", and a target that is not a file to replace (a terminal, a pipe, a
// FIFO, a device, /dev/stdout), is a stream: written directly, since it
// cannot be replaced.
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

#include "engine/io/TempFiles.h"

namespace brellin {

enum class TargetKind {
    File,    // missing, an ordinary file or a link: replaced on success
    Stream,  // "-" (standard output), a device, a pipe or FIFO, /dev/* and /proc/*
    Folder,  // cannot be a target
};

// What kind of target `path` names, without touching it.
TargetKind classifyTarget(const char* path);

// True for the target name that means standard output.
inline bool isStandardStream(const char* path) { return path != nullptr && path[0] == '-' && path[1] == '\0'; }

// A converted target written completely but not yet in its place: a batch
// syncs many of these together (see syncAndInstallPendingTargets) and then puts each
// in place. Until then it is a temporary file,
// removed on signals and when dropped.
class PendingTarget {
public:
    bool empty() const { return !temp_.created(); }
    const std::string& targetPath() const { return target_; }
    const std::string& temporaryPath() const { return temp_.path(); }
    // Renames it over the target; false with `problem` set when that failed
    // (the target is then untouched and the file removed).
    bool install(std::string& problem);
    void drop() { temp_.discard(); }

private:
    friend class TargetFile;
    TempFile temp_;
    std::string target_;
};

// Waits until the written files are on the disk: fsync of each, several at a
// time, so that the file system's journal commits them together (one commit
// for a group instead of one per file); each synced file is then renamed over
// its target by the thread that synced it, so that the renames overlap the
// syncs still waited on (a file is renamed only after its own sync). For each
// file, "" when it is in place, else why not (the file is then removed, the
// target untouched). The folders are not synced: syncFoldersOf does that after.
std::vector<std::string> syncAndInstallPendingTargets(const std::vector<PendingTarget*>& targets);

// Makes the renames into the folders of `paths` durable: fsync of each folder
// once (a rename is an entry of the folder, which the file's own sync does
// not write). Best effort: a file system that cannot sync a folder is left
// as it is; the file's content was synced before the rename.
void syncFoldersOf(const std::vector<std::string>& paths);

class TargetFile {
public:
    TargetFile() = default;
    ~TargetFile() { abandon(); }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // Opens the place the run writes into and returns its descriptor for the
    // caller to own; -1 with errno and problem() set when it cannot.
    int open(const char* path);
    // Whether the descriptor is a temporary file to sync and rename.
    bool replacesTarget() const { return temp_.created(); }
    // Puts the written file in the target's place (after the writer closed it).
    // Returns false with problem() set when that failed; the target is then
    // untouched.
    bool install();
    // Removes what was written if it did not take the target's place.
    void abandon() { temp_.discard(); }
    // Instead of install(): hands the written (not yet synced) file over, to
    // be put in place later.
    void handOver(PendingTarget& pending);

    // "cannot create a file in the folder X: Permission denied", and so on.
    const std::string& problem() const { return problem_; }

private:
    void setProblem(const std::string& what, int error);

    std::string path_;
    TempFile temp_;
    std::string problem_;
};

// The folder a path's file is in ("." for a bare name).
std::string folderOf(const std::string& path);

}  // namespace brellin
