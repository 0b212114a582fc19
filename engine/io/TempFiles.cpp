// SPDX-License-Identifier: Apache-2.0
#include "engine/io/TempFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

#include <utility>

namespace brellin {

namespace {

// The list the signal handler walks. A slot is taken (Writing), its path
// written, then published (Live) before the file is created; it is freed
// only after the file is gone or renamed. The handler unlinks Live slots
// only. 1024 slots hold the files of 64 parallel runs (up to three each)
// and the finished targets a batch holds until it syncs them.
enum SlotState : int { kFree = 0, kWriting = 1, kLive = 2 };
constexpr int kSlotCount = 1024;

// The states in one small array, the paths beside it: both are constant-
// initialised (zero, no constructor run at start-up), so the 4 MB of path
// room costs memory only for the pages of slots actually taken, and the
// handler's scan reads 4 KB of states and the paths of live slots only.
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads slot states");
constinit std::atomic<int> g_slotStates[kSlotCount]{};
char g_slotPaths[kSlotCount][PATH_MAX];

int takeSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = kFree;
        if (!g_slotStates[i].compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) continue;
        std::memcpy(g_slotPaths[i], path.c_str(), path.size() + 1);
        g_slotStates[i].store(kLive, std::memory_order_release);
        return i;
    }
    errno = EMFILE;
    return -1;
}

void freeSlot(int slot) {
    if (slot >= 0) g_slotStates[slot].store(kFree, std::memory_order_release);
}

// 16 random letters: names nobody can guess or plant ahead of time. The
// system's random bytes are fetched 512 at a time per thread (a batch names
// one file per target) and each byte is used once.
thread_local unsigned char t_randomPool[512];
thread_local std::size_t t_randomUsed = sizeof t_randomPool;

bool randomSuffix(char* out, std::size_t letters) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // A child process of fork() must not take the names its parent takes:
    // its only thread (the one that forked) fetches new bytes.
    static const bool forgetInChild = [] {
        return ::pthread_atfork(nullptr, nullptr, [] { t_randomUsed = sizeof t_randomPool; }) == 0;
    }();
    (void)forgetInChild;
    unsigned char* const pool = t_randomPool;
    std::size_t& used = t_randomUsed;
    constexpr std::size_t kPool = sizeof t_randomPool;
    if (letters > 32) return false;
    if (kPool - used < letters) {
        std::size_t got = 0;
        while (got < kPool) {
            const ssize_t n = ::getrandom(pool + got, kPool - got, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        used = 0;
    }
    for (std::size_t i = 0; i < letters; ++i) out[i] = kAlphabet[pool[used + i] % (sizeof kAlphabet - 1)];
    out[letters] = '\0';
    // Used bytes are not kept: a later reader of this memory learns nothing.
    std::memset(pool + used, 0, letters);
    used += letters;
    return true;
}

}  // namespace

bool TempFile::create(const std::string& folder, const std::string& stem) {
    discard();
    const std::string base = (folder.empty() ? std::string(".") : folder) + "/" + stem;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        if (!randomSuffix(suffix, 16)) {
            errno = EAGAIN;
            return false;
        }
        const std::string candidate = base + suffix;
        const int slot = takeSlot(candidate);
        if (slot < 0) return false;
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            path_ = candidate;
            fd_ = fd;
            slot_ = slot;
            return true;
        }
        const int error = errno;
        freeSlot(slot);
        errno = error;
        if (error != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), slot_(std::exchange(other.slot_, -1)) {
    other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        other.path_.clear();
        fd_ = std::exchange(other.fd_, -1);
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

int TempFile::takeDescriptor() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool TempFile::renameTo(const std::string& target) {
    if (path_.empty()) {
        errno = ENOENT;
        return false;
    }
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    freeSlot(slot_);
    slot_ = -1;
    path_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return true;
}

void TempFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
    freeSlot(slot_);
    slot_ = -1;
}

void removeAllTempFiles() noexcept {
    for (int i = 0; i < kSlotCount; ++i) {
        if (g_slotStates[i].load(std::memory_order_acquire) == kLive) ::unlink(g_slotPaths[i]);
    }
}

std::string temporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return (dir != nullptr && *dir != '\0') ? dir : "/tmp";
}

}  // namespace brellin
