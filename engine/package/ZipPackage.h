// SPDX-License-Identifier: Apache-2.0
// Word-processor packages (a ZIP of XML parts) read and written through
// libzip, with the checks a converter of other people's files needs: a
// truncated or inconsistent archive, an entry named outside the package
// ("../x", "/etc/x", "C:x"), two entries of one name, and archives that
// inflate to far more than they hold (ZIP bombs) are refused before any
// part is parsed, each with a message that names the cause.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/TempFiles.h"

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

namespace brellin {

// What a package may inflate to, all entries together, and the highest
// inflated-to-stored ratio of a large entry. Deflate reaches about 1000:1 on
// runs of one byte; XML of real documents stays far below 100:1.
inline constexpr uint64_t kMaxPackageInflatedBytes = 640ull << 20;
inline constexpr uint64_t kMaxPackageEntries = 20000;
inline constexpr uint64_t kRatioCheckedFromBytes = 16ull << 20;
inline constexpr uint64_t kMaxInflationRatio = 200;

struct PackageEntry {
    std::string name;
    uint64_t size = 0;            // inflated, as the central directory says
    uint64_t compressedSize = 0;  // stored
};

// An entry being inflated, read in pieces; refuses to give more bytes than
// the entry declares.
class PackageEntryStream {
public:
    PackageEntryStream() = default;
    ~PackageEntryStream();
    PackageEntryStream(const PackageEntryStream&) = delete;
    PackageEntryStream& operator=(const PackageEntryStream&) = delete;

    // Up to `size` bytes into `buffer`: the count, 0 at the end, -1 on an
    // error (problem() says which).
    long read(char* buffer, std::size_t size);
    const std::string& problem() const { return problem_; }

private:
    friend class ZipPackage;
    zip_file_t* file_ = nullptr;
    uint64_t declared_ = 0;
    uint64_t delivered_ = 0;
    std::string name_;
    std::string problem_;
};

class ZipPackage {
public:
    ZipPackage() = default;
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Opens the package held in `bytes` (kept by the package) and checks its
    // directory. False with problem() set when the package is refused.
    bool open(std::string bytes);
    const std::string& problem() const { return problem_; }

    const std::vector<PackageEntry>& entries() const { return entries_; }
    // The name of entry `index`, "?" for no entry (for messages).
    const std::string& nameOf(int index) const {
        static const std::string kNone = "?";
        return index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? entries_[static_cast<std::size_t>(index)].name
                                                                                : kNone;
    }
    // Index of the entry of this exact name, or -1.
    int find(std::string_view name) const;
    // Inflates a whole entry. False with problem() set on a damaged entry.
    bool read(int index, std::string& contents);
    // Starts inflating an entry for reading in pieces.
    bool openStream(int index, PackageEntryStream& stream);

    zip_t* archive() const { return archive_; }

private:
    bool checkDirectory();
    std::string bytes_;
    zip_t* archive_ = nullptr;
    std::vector<PackageEntry> entries_;
    std::string problem_;
};

// Why an entry name is refused ("" when it is a name inside the package).
std::string entryNameProblem(std::string_view name);

// A rewritten part as it is produced: bytes are appended to buffer() and
// moved to a temporary file whenever more than kSpillBytes wait, so that a
// large part (a document.xml of hundreds of megabytes) is never held whole.
class PartOutput {
public:
    static constexpr std::size_t kSpillBytes = 4u << 20;
    std::string& buffer() { return buffer_; }
    // Between nodes: moves the buffer to the file when it is large. False
    // when the file cannot be written.
    bool spillIfLarge() { return buffer_.size() < kSpillBytes || spill(); }
    // Moves what is left to the file when there is one.
    bool finish() { return !file_.created() || spill(); }
    bool inFile() const { return file_.created(); }
    const std::string& problem() const { return problem_; }

private:
    friend class PackageWriter;
    bool spill();
    std::string buffer_;
    TempFile file_;
    std::string problem_;
};

// Writes a package whose entries come in the source's order: each either
// copied unchanged from the source package (its stored bytes as they are) or
// replaced by new contents. The result is a whole ZIP archive in memory.
class PackageWriter {
public:
    explicit PackageWriter(ZipPackage& source) : source_(source) {}
    // The new contents of entry `index`; an entry with none is copied.
    void replace(int index, std::string contents);
    void replace(int index, PartOutput&& contents);
    bool changed(int index) const;
    // Builds the archive into `archive`. False with problem() set on failure.
    bool write(std::string& archive);
    const std::string& problem() const { return problem_; }

private:
    ZipPackage& source_;
    struct Replacement {
        int index;
        std::string contents;
        TempFile file;  // the contents when they were spilled to a file
    };
    std::vector<Replacement> replaced_;
    std::string problem_;
};

}  // namespace brellin
