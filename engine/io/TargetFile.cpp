// SPDX-License-Identifier: Apache-2.0
#include "engine/io/TargetFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace brellin {

namespace {

// The process's file-creation mask, read once without changing it (umask()
// can only be read by setting it, which would race with other threads).
mode_t creationMask() {
    static const mode_t mask = [] {
        if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, f) != nullptr) {
                unsigned value = 0;
                if (std::sscanf(line, "Umask: %o", &value) == 1) {
                    std::fclose(f);
                    return static_cast<mode_t>(value & 0777);
                }
            }
            std::fclose(f);
        }
        return static_cast<mode_t>(022);
    }();
    return mask;
}

// Links and devices under /dev and /proc are the system's streams
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1, /dev/null): they are written,
// never replaced.
bool inSystemStreamFolder(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(folderOf(path).c_str(), resolved) == nullptr) return false;
    const std::string folder(resolved);
    return folder == "/dev" || folder.rfind("/dev/", 0) == 0 || folder == "/proc" || folder.rfind("/proc/", 0) == 0;
}

std::string baseName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

namespace {

// classifyTarget, also saying whether the path is an existing ordinary file
// (not a link), and its status then.
TargetKind classifyTarget(const char* path, struct stat& own, bool& regular) {
    regular = false;
    if (isStandardStream(path)) return TargetKind::Stream;
    if (::lstat(path, &own) != 0) return TargetKind::File;
    regular = S_ISREG(own.st_mode);
    if (S_ISDIR(own.st_mode)) return TargetKind::Folder;
    // A regular file under /dev (/dev/shm) is a file like any other.
    if (!S_ISREG(own.st_mode) && inSystemStreamFolder(path)) {
        struct stat linked;
        if (::stat(path, &linked) == 0 && S_ISDIR(linked.st_mode)) return TargetKind::Folder;
        return TargetKind::Stream;
    }
    if (S_ISLNK(own.st_mode)) {
        struct stat linked;
        return ::stat(path, &linked) == 0 && S_ISDIR(linked.st_mode) ? TargetKind::Folder : TargetKind::File;
    }
    return S_ISREG(own.st_mode) ? TargetKind::File : TargetKind::Stream;
}

}  // namespace

TargetKind classifyTarget(const char* path) {
    struct stat own;
    bool regular;
    return classifyTarget(path, own, regular);
}

void TargetFile::setProblem(const std::string& what, int error) {
    problem_ = what + ": " + std::strerror(error);
    errno = error;
}

int TargetFile::open(const char* path) {
    abandon();
    problem_.clear();
    path_ = path != nullptr ? path : "";
    // The target's status, looked at once: what kind of target it is, and
    // the permission bits and owner an existing file keeps.
    struct stat existing;
    bool existed;
    switch (classifyTarget(path_.c_str(), existing, existed)) {
        case TargetKind::Folder:
            setProblem("cannot write the target " + path_, EISDIR);
            return -1;
        case TargetKind::Stream: {
            int fd;
            if (isStandardStream(path_.c_str())) {
                fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
            } else {
                do fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
                while (fd < 0 && errno == EINTR);
                // Standard output redirected to a file and named /dev/stdout:
                // go on after what is there, as the shell's ">>" would.
                struct stat info;
                if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ::lseek(fd, 0, SEEK_END);
            }
            if (fd < 0) setProblem("cannot write the target " + path_, errno);
            return fd;
        }
        case TargetKind::File: break;
    }

    const std::string folder = folderOf(path_);
    // A hidden name, cut so that it stays within the file system's limit.
    const std::string stem = "." + baseName(path_).substr(0, 100) + ".brellin-";
    if (!temp_.create(folder, stem)) {
        const int error = errno;
        struct stat info;
        if (::stat(folder.c_str(), &info) != 0) {
            setProblem("cannot write the target " + path_ + ": no folder " + folder, error);
        } else {
            setProblem("cannot create a file in the folder " + folder, error);
        }
        return -1;
    }
    const int fd = temp_.descriptor();
    if (existed) {
        // Best effort: an owner other than ours is kept only where allowed.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            (void)!::fchown(fd, existing.st_uid, existing.st_gid);
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        ::fchmod(fd, 0666 & ~creationMask());
    }
    return temp_.takeDescriptor();
}

bool TargetFile::install() {
    if (!temp_.created()) return true;
    if (!temp_.renameTo(path_)) {
        setProblem("cannot put the result in place of " + path_, errno);
        temp_.discard();
        return false;
    }
    syncFoldersOf({path_});
    return true;
}

void TargetFile::handOver(PendingTarget& pending) {
    pending.temp_ = std::move(temp_);
    pending.target_ = path_;
}

bool PendingTarget::install(std::string& problem) {
    if (!temp_.created()) return true;
    if (!temp_.renameTo(target_)) {
        problem = "cannot put the result in place of " + target_ + ": " + std::strerror(errno);
        temp_.discard();
        return false;
    }
    return true;
}

namespace {

// Runs `each(i)` for i in [0, count), several at a time: waiting on the disk
// costs no processor time, and more syncs in flight than processors is what
// lets the journal take them in one commit.
template <typename Each>
void inFlight(std::size_t count, Each each) {
    constexpr std::size_t kSyncsInFlight = 16;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) each(i);
    };
    std::vector<std::thread> threads;
    const std::size_t threadCount = std::min(kSyncsInFlight, count);
    for (std::size_t t = 1; t < threadCount; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& thread : threads) thread.join();
}

int syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int error = 0;
    if (fd < 0 || ::fsync(fd) != 0) error = errno != 0 ? errno : EIO;
    if (fd >= 0) ::close(fd);
    return error;
}

}  // namespace

std::vector<std::string> syncAndInstallPendingTargets(const std::vector<PendingTarget*>& targets) {
    std::vector<std::string> problems(targets.size());
    inFlight(targets.size(), [&](std::size_t i) {
        PendingTarget& pending = *targets[i];
        if (const int error = syncFile(pending.temporaryPath()); error != 0) {
            problems[i] = "cannot write the target " + pending.targetPath() + ": " + std::strerror(error);
            pending.drop();
            return;
        }
        // Synced: renamed at once, while the other files' syncs are waited on.
        pending.install(problems[i]);
    });
    return problems;
}

void syncFoldersOf(const std::vector<std::string>& paths) {
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        const std::string::size_type slash = path.find_last_of('/');
        std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    }
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace brellin
