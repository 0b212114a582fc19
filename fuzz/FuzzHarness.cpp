// SPDX-License-Identifier: Apache-2.0
#include "fuzz/FuzzHarness.h"

#include "brellin/brellin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifndef BRELLIN_SOURCE_DIR
#define BRELLIN_SOURCE_DIR "."
#endif

namespace brellin::fuzz {

namespace {

// Statuses the entry point may return to a front end.
bool isOutcome(StatusCode s) {
    switch (s) {
        case kNotRtfFile: case kNoDeff: case kExceptionHappened: case kConversionDone: case kNoSourceFile:
        case kNoTargetFile: case kWrongSourceEncodingName: case kWrongTargetEncodingName:
        case kWrongTargetFormatName: case kUnknownDirection: case kSameEncoding: case kEndOfFile:
        case kNoTableFile: case kEmptySourceFile: case kNotEnoughMemory: case kWrongSourceFile:
        case kWrongTargetFileFormat: case kUseOfficeForThis: case kNoVowelTable: case kNoUnicodeToAwTable:
        case kNoSyllableTable: case kNoAwToUnicodeTable: case kCp936TableUnavailable:
        case kUnicodeBigEndianSource: case kUtf8Source: case kSameSourceAndTarget: case kDoneWithReplacements:
        case kNothingConverted:
            return true;
        default:
            return false;
    }
}

void removeTree(const std::string& dir) {
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            std::string path = dir + "/" + e->d_name;
            struct stat info;
            if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) removeTree(path);
            else ::unlink(path.c_str());
        }
        ::closedir(d);
    }
    ::rmdir(dir.c_str());
}

struct Scratch {
    std::string path;
    Scratch() {
        // Memory-backed when the machine has it: the fuzzer writes two files per run.
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        std::string pattern = std::string(base) + "/brellin-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) fail("cannot create the scratch folder", pattern);
        path = pattern + "/";
        // The intermediate document of a two-pass run goes here too, so that
        // a left-over one is seen.
        ::setenv("TMPDIR", pattern.c_str(), 1);
    }
    ~Scratch() { removeTree(path.substr(0, path.size() - 1)); }
};

void writeWhole(const std::string& path, const char* data, std::size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot write the source document", path);
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) fail("cannot write the source document", path);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

long long fileSize(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Only the source and the target may be in the scratch folder after a run.
void checkNothingLeftBehind(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) fail("scratch folder vanished", dir);
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0 || std::strcmp(n, "source") == 0 ||
            std::strcmp(n, "target") == 0 || std::strncmp(n, "tables", 6) == 0)
            continue;
        std::string name = n;
        ::closedir(d);
        fail("a file was left behind in the scratch folder", name);
    }
    ::closedir(d);
}

std::string readWhole(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char block[65536];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// The same request through the library's buffer interface (memory in, memory
// out, a two-pass intermediate in memory): the status of the run over files
// and, on success, the bytes of its target; no file left behind.
void checkBufferInterface(const FuzzRequest& request, Edition edition, const std::string& document,
                          const std::string& tableDirectory, StatusCode fileStatus, const std::string& target) {
    std::unique_ptr<brellin_context, void (*)(brellin_context*)> ctx(brellin_context_new(), brellin_context_free);
    if (!ctx) fail("no context");
    brellin_set_table_directory(ctx.get(), tableDirectory.c_str());
    brellin_set_edition(ctx.get(), static_cast<int>(edition));
    brellin_set_refuse_nothing_converted(ctx.get(), 0);
    void* out = nullptr;
    std::size_t size = 0;
    const int status = brellin_convert_buffer(ctx.get(), document.data(), document.size(), request.from, request.to,
                                              request.format, &out, &size);
    std::unique_ptr<void, void (*)(void*)> owned(out, brellin_free);
    const std::string what = std::string(request.from) + " -> " + request.to + " " + request.format;
    if (status != fileStatus)
        fail("the buffer interface returned another status than the run over files",
             what + ": " + std::to_string(status) + " in memory, " + std::to_string(fileStatus) + " over files");
    if (brellin_status_is_success(status)) {
        const std::string expected = readWhole(target);
        if (size != expected.size() || (size != 0 && std::memcmp(out, expected.data(), size) != 0))
            fail("the buffer interface wrote other bytes than the run over files", what);
    } else if (out != nullptr || size != 0) {
        fail("the buffer interface returned bytes with a refusal", what);
    }
    checkNothingLeftBehind(scratchDirectory());
}

}  // namespace

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "brellin fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

const std::string& scratchDirectory() {
    static Scratch scratch;
    return scratch.path;
}

std::string shippedTables() { return std::string(BRELLIN_SOURCE_DIR) + "/tables/"; }

void runRequest(const FuzzRequest& request, Edition edition, const std::string& document,
                const std::string& tableDirectory) {
    const std::string& dir = scratchDirectory();
    const std::string source = dir + "source";
    const std::string target = dir + "target";
    writeWhole(source, document.data(), document.size());
    // A refused run leaves an existing target as it was: start each run
    // without one, so that what is measured below is this run's target.
    ::unlink(target.c_str());

    auto c = std::make_unique<Conversion>();
    c->TableDirectory = tableDirectory;
    c->edition = edition;
    // Documents without text of the source encoding are written too, so that
    // their targets go through the checks below.
    c->refuseNothingToConvert = false;
    const StatusCode status =
        convertDocument(*c, source.c_str(), target.c_str(), request.from, request.to, request.format, "null");

    const std::string what = std::string(request.from) + " -> " + request.to + " " + request.format +
                             ", status " + std::to_string(status);
    if (!isOutcome(status)) fail("the entry point returned a status that is not an outcome", what);
    if (c->sourceFile.isOpen() || c->targetFile.isOpen()) fail("a file was left open", what);
    if (c->uniToLegacy.loaded() || c->legacyToUni.loaded() || c->vowels.loaded() || c->unicodeToAw.loaded ||
        c->aw.loaded())
        fail("a table was left loaded", what);
    if (c->nesting != 0) fail("the two-pass depth was not restored", what);
    checkNothingLeftBehind(dir);
    if (fileSize(source) != static_cast<long long>(document.size())) fail("the source document was changed", what);
    // A conversion writes a bounded number of bytes per source byte; a
    // target far beyond that means a loop that writes without reading.
    const long long written = fileSize(target);
    const long long bound = 256LL * static_cast<long long>(document.size()) + 65536;
    if (written > bound) fail("the target grew out of proportion to the source", what + ", " + std::to_string(written) + " bytes");
    checkBufferInterface(request, edition, document, tableDirectory, status, target);
}

void runDocument(const uint8_t* data, std::size_t size, const FuzzRequest* requests, std::size_t count,
                 const std::string& prefix) {
    if (size == 0 || count == 0) return;
    const FuzzRequest& request = requests[(data[0] & 0x7F) % count];
    const Edition edition = (data[0] & 0x80) ? Edition::Tibetan : Edition::English;
    std::string document = prefix;
    document.append(reinterpret_cast<const char*>(data + 1), size - 1);
    runRequest(request, edition, document, shippedTables());
}

}  // namespace brellin::fuzz
