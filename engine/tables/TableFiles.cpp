// SPDX-License-Identifier: Apache-2.0
#include "engine/tables/TableFiles.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "engine/core/Conversion.h"
#include "engine/core/Encodings.h"

namespace brellin {

namespace {

// Opens a table file for reading: without waiting for a writer (a FIFO in
// the tables folder must not hang the program), and only when it is a
// regular file of a sensible size. -1 with `problem` set otherwise.
int openTableFile(const std::string& path, struct stat& info, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = path + ": " + std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        problem = path + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = path + ": not a regular file";
    } else if (info.st_size == 0) {
        // An empty table file maps nothing, and a run through it would report
        // success while dropping every Tibetan character: it counts as missing,
        // as does a file far larger than any table (its text is read whole).
        problem = path + ": empty";
    } else if (info.st_size > static_cast<off_t>(kMaxTableFileBytes)) {
        problem = path + ": too large for a table file";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

namespace {

// While a batch shares its tables, a table file found usable is remembered
// with its identity: a later check of it needs only a `stat` showing the same
// file (device, inode, size, modification and change times; a change of its
// permission bits or owner changes the change time). A file that is gone,
// replaced or changed is checked again in full.
std::atomic<bool> g_rememberUsable{false};
std::mutex g_usableMutex;
struct UsableTableFile {
    std::string path;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
};
std::vector<UsableTableFile> g_usable;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool sameFile(const UsableTableFile& known, const struct stat& info) {
    return known.device == info.st_dev && known.inode == info.st_ino && known.size == info.st_size &&
           sameTime(known.modified, info.st_mtim) && sameTime(known.changed, info.st_ctim);
}

}  // namespace

void rememberUsableTableFiles(bool on) {
    g_rememberUsable.store(on, std::memory_order_relaxed);
    if (!on) {
        std::lock_guard<std::mutex> lock(g_usableMutex);
        g_usable.clear();
    }
}

std::string tableFileProblem(const std::string& path) {
    const bool remembering = g_rememberUsable.load(std::memory_order_relaxed);
    if (remembering) {
        struct stat now;
        if (::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode)) {
            std::lock_guard<std::mutex> lock(g_usableMutex);
            for (const UsableTableFile& known : g_usable)
                if (known.path == path && sameFile(known, now)) return {};
        }
    }
    struct stat info;
    std::string problem;
    const int fd = openTableFile(path, info, problem);
    if (fd >= 0) ::close(fd);
    if (remembering && problem.empty()) {
        std::lock_guard<std::mutex> lock(g_usableMutex);
        std::erase_if(g_usable, [&](const UsableTableFile& known) { return known.path == path; });
        g_usable.push_back({path, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim});
    }
    return problem;
}

bool readWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    struct stat info;
    std::string problem;
    int fd = openTableFile(path, info, problem);
    if (fd < 0) return false;
    // One allocation for a regular file instead of growing chunk by chunk.
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (contents.size() + static_cast<std::size_t>(n) > kMaxTableFileBytes) {  // grew while being read
            ::close(fd);
            contents.clear();
            return false;
        }
        contents.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return !contents.empty();
}

std::vector<std::string_view> splitLines(std::string_view text, std::size_t maxLength, bool dropCarriageReturn) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::size_t stop = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, stop - start);
        if (dropCarriageReturn && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > maxLength) line = line.substr(0, maxLength);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

long leadingDecimal(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    long value = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        if (value < 100000000000L) value = value * 10 + (field[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

int hexTextToInt(const char* text) {
    int value = 0;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        char ch = text[i];
        int digit;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
        else break;
        value = value * 16 + digit;
    }
    return value;
}

int letterIndex(int byte) {
    const int b = byte & 0xFF;
    if (b >= 32 && b <= 126) return b;
    switch (b) {
        case 0xA7: return 16;
        case 0xE2: return 17;
        case 0xE4: return 18;
        case 0xE5: return 19;
        case 0xE7: return 20;
        case 0xEF: return 21;
        case 0xF2: return 22;
        case 0xF4: return 23;
        case 0xF6: return 24;
        default: return 25;
    }
}

int codeSlotByFormula(CodeSlotRule rule, int code) {
    const int lead = code / 256;
    const int trail = code % 256;
    switch (rule) {
        case CodeSlotRule::Founder: return (lead - 0xC0) * 94 + (trail - 0x21);
        case CodeSlotRule::Huaguang: return (lead - 0xB0) * 94 + (trail - 0x21);
        case CodeSlotRule::NS: return code - 0xF300;
        case CodeSlotRule::Ty: return (lead - 0x81) * 192 + (trail - 0x40);
        case CodeSlotRule::Bzd: return (lead - 0xA6) * 95 + (trail - 0xA1);
        case CodeSlotRule::None: break;
    }
    return -1;
}

int codeSlot(CodeSlotRule rule, int code) {
    const int lead = (code >> 8) & 0xFF;
    const int trail = code & 0xFF;
    bool ok = false;
    switch (rule) {
        case CodeSlotRule::Founder: ok = lead >= 0xC0 && trail >= 0x21 && trail <= 0x7E; break;
        case CodeSlotRule::Huaguang: ok = lead >= 0xB0 && trail >= 0x21 && trail <= 0x7E; break;
        case CodeSlotRule::NS: ok = lead >= 0xF3 && lead <= 0xF9; break;
        case CodeSlotRule::Ty: ok = lead >= 0x81 && lead <= 0xF5 && trail >= 0x40; break;
        case CodeSlotRule::Bzd: ok = lead >= 0xA6 && lead <= 0xE0 && trail >= 0xA1; break;
        case CodeSlotRule::None: break;
    }
    if (!ok || code < 0 || code > 0xFFFF) return -1;
    return codeSlotByFormula(rule, code);
}

void freeAllTables(Conversion& c) {
    freeUniToLegacyTable(c);
    freeLegacyToUniTable(c);
    freeVowelTable(c);
    freeUnicodeToAwTable(c);
    freeAwToUnicodeTables(c);
}

}  // namespace brellin
