// SPDX-License-Identifier: Apache-2.0
#include "engine/core/RunFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Encodings.h"
#include "engine/io/TargetFile.h"
#include "engine/tables/TableFiles.h"

namespace brellin {

namespace {

std::string described(const std::string& what, int error) { return what + ": " + std::strerror(error); }

std::string sourceName(const char* sourcePath) {
    return isStandardInput(sourcePath) ? std::string("standard input") : std::string(sourcePath);
}

// Writes the whole buffer. It retries after EINTR and carries on after short writes. A write that
// returns 0 sets errno to EIO, so the caller's strerror always has a cause. Any failure returns
// false with errno set.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool isLegacy(EncodingId e) { return e != EncodingId::None && e != EncodingId::Unicode; }

}  // namespace

// Opens the run's source into c.sourceFile and fills info for the later comparison with the
// target. It returns false with failureReason set when the path cannot be opened or names a
// folder. A memory source always succeeds with info zeroed; a zero st_mode is not a regular file,
// so targetIsSourceFile then returns false.
bool openSourceFile(Conversion& c, const char* sourcePath, struct stat& info) {
    if (c.sourceInMemory) {
        // Bytes in memory are no file: nothing on disk can be the same file.
        info = {};
        c.sourceFile.openMemory(c.memorySource, c.memorySourceSize);
        return true;
    }
    if (sourcePath == nullptr) return false;
    int fd;
    if (isStandardInput(sourcePath)) {
        // Standard input is duplicated onto a close-on-exec descriptor numbered 3 or above, so the
        // run holds its own descriptor rather than descriptor 0 itself.
        fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    } else {
        do fd = ::open(sourcePath, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        c.failureReason = described("cannot read the source " + sourceName(sourcePath), errno);
        return false;
    }
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // A folder opens for reading on this platform but holds no document.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        c.failureReason = described("cannot read the source " + sourceName(sourcePath), error);
        return false;
    }
    c.sourceFile.adopt(fd);
    return true;
}

// Device and inode are compared, so a target that reaches the source through another path, or
// through standard output redirected onto it, is caught. A target that cannot be stat'd, such as
// one not yet created, counts as a different file.
bool targetIsSourceFile(const struct stat& source, const char* targetPath) {
    if (!S_ISREG(source.st_mode)) return false;
    struct stat target;
    const int found = isStandardStream(targetPath) ? ::fstat(STDOUT_FILENO, &target) : ::stat(targetPath, &target);
    if (found != 0) return false;
    // Only files can be the same file: two ends of pipes or one terminal are not.
    if (!S_ISREG(source.st_mode) || !S_ISREG(target.st_mode)) return false;
    return source.st_dev == target.st_dev && source.st_ino == target.st_ino;
}

// True only when the format name is known and both encoding names give encodings that are neither
// None nor Unicode. These are the runs that may go through the router's two passes, which read the
// source twice.
bool runMayReadSourceTwice(const char* sourceEncodingName, const char* targetEncodingName,
                           const char* targetFormatName) {
    if (sourceEncodingName == nullptr || targetEncodingName == nullptr || targetFormatName == nullptr) return false;
    if (findFileFormat(targetFormatName) == FileFormat::None) return false;
    return isLegacy(findEncoding(sourceEncodingName)) && isLegacy(findEncoding(targetEncodingName));
}

// Standard input counts as a stream. So does any existing path that is neither a regular file nor
// a folder, such as a pipe, FIFO or device. A path that cannot be stat'd returns false, which
// leaves its open failure to the setup.
bool sourceIsStream(const char* sourcePath) {
    if (isStandardInput(sourcePath)) return true;
    struct stat info;
    if (sourcePath == nullptr || ::stat(sourcePath, &info) != 0) return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Copies the whole source into a fresh temporary file in 64 KiB chunks. Any failure discards the
// copy and sets failureReason. kNoSourceFile is returned only when the path cannot be opened.
// Standard input is read where it is and is not closed here.
StatusCode copySourceToTemporaryFile(Conversion& c, const char* sourcePath, TempFile& copy) {
    int in;
    if (isStandardInput(sourcePath)) {
        in = STDIN_FILENO;
    } else {
        do in = ::open(sourcePath, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        while (in < 0 && errno == EINTR);
        if (in < 0) {
            c.failureReason = described("cannot read the source " + sourceName(sourcePath), errno);
            return kNoSourceFile;
        }
    }
    const std::string folder = temporaryFolder();
    StatusCode status = kInitialized;
    // A failed creation leaves status set so the loop never runs, yet the source descriptor is
    // still closed below.
    if (!copy.create(folder, "brellin-source-")) {
        c.failureReason = described("cannot create a temporary file in " + folder, errno);
        status = kExceptionHappened;
    }
    static constexpr std::size_t kChunk = 1 << 16;
    std::string buffer(kChunk, '\0');
    while (status == kInitialized) {
        const ssize_t n = ::read(in, buffer.data(), kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            c.failureReason = described("cannot read the source " + sourceName(sourcePath), errno);
            status = kExceptionHappened;
            break;
        }
        // A read of zero bytes is the end of the source.
        if (n == 0) break;
        if (!writeAll(copy.descriptor(), buffer.data(), static_cast<std::size_t>(n))) {
            c.failureReason = described("cannot keep a copy of the source in " + folder, errno);
            status = kExceptionHappened;
        }
    }
    if (in != STDIN_FILENO) ::close(in);
    if (status != kInitialized) copy.discard();
    return status;
}

// Checks, before any target file is created, that the first table each side's loader reads can be
// used. A problem is refused with that loader's own status and a reason from tableFileProblem. The
// source side is checked first, so its status wins when both tables are missing.
StatusCode checkTableFilesPresent(Conversion& c) {
    struct Needed {
        const char* file;
        StatusCode missing;
    };
    Needed needed[2] = {};
    int count = 0;
    // The first table each side's loader reads, with the status it refuses with.
    if (isLegacy(c.sourceEncoding)) {
        const EncodingInfo& info = encodingInfo(c.sourceEncoding);
        if (isTransliteration(c.sourceEncoding)) {
            if (info.toUnicodeTable != nullptr) needed[count++] = {info.toUnicodeTable, kNoAwToUnicodeTable};
        } else if (info.toUnicodeTable != nullptr) {
            needed[count++] = {info.toUnicodeTable, kNoTableFile};
        }
    }
    if (isLegacy(c.targetEncoding) && count < 2) {
        const EncodingInfo& info = encodingInfo(c.targetEncoding);
        if (isTransliteration(c.targetEncoding)) {
            // A transliteration target always needs Unicode2AW.tbl, whatever its encoding info
            // lists.
            needed[count++] = {"Unicode2AW.tbl", kNoUnicodeToAwTable};
        } else if (info.fromUnicodeTable != nullptr) {
            needed[count++] = {info.fromUnicodeTable, kNoTableFile};
        }
    }
    for (int i = 0; i < count; ++i) {
        std::string problem = tableFileProblem(c.TableDirectory + needed[i].file);
        if (!problem.empty()) {
            c.failureReason = "table file " + problem;
            return needed[i].missing;
        }
    }
    return kInitialized;
}

// A stylesheet that is absent or cannot be opened passes here. Only one that opens but is not a
// regular file, such as a folder, FIFO or device, is refused. O_NONBLOCK keeps the open of a FIFO
// from waiting for a writer.
StatusCode checkStylesheet(Conversion& c) {
    if (c.stylesheetPath.empty() || c.stylesheetPath == "null") return kInitialized;
    const int fd = ::open(c.stylesheetPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return kInitialized;
    struct stat info;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (regular) return kInitialized;
    c.failureReason = "stylesheet " + c.stylesheetPath + ": not a regular file";
    return kNoStyleSheetFile;
}

}  // namespace brellin
