// SPDX-License-Identifier: Apache-2.0
#include "engine/package/ZipPackage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <unordered_set>
#include <zip.h>

#include "engine/package/PackageLibraries.h"

namespace brellin {

namespace {

// Returns libzip's text for the error, or a fixed message when it has none.
std::string libzipMessage(zip_error_t* error) {
    const char* text = libzip().zip_error_strerror(error);
    return text != nullptr ? text : "unknown ZIP error";
}

}  // namespace

// Returns why a name is refused, or an empty string when it is accepted. The checks run in order,
// so the first matching reason is the one reported.
std::string entryNameProblem(std::string_view name) {
    if (name.empty()) return "an entry without a name";
    if (name.find('\0') != std::string_view::npos) return "an entry name with a zero byte";
    if (name.front() == '/' || name.front() == '\\') return "an entry with an absolute name (" + std::string(name) + ")";
    // A colon as the second character is taken as a drive, as in "C:doc.xml".
    if (name.size() >= 2 && name[1] == ':') return "an entry with a drive name (" + std::string(name) + ")";
    if (name.find('\\') != std::string_view::npos) return "an entry name with a backslash (" + std::string(name) + ")";
    // A ".." component anywhere names a file outside the package.
    std::size_t start = 0;
    // Splits the name on '/'. "word/../x.xml" gives "word", "..", "x.xml" and is refused, while
    // "a..b/x" passes because only an exact ".." counts. The <= lets a name ending in '/' reach
    // its empty last part, and start then passes the end, which stops the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..")
            return "an entry named outside the package (" + std::string(name) + ")";
        start = end + 1;
    }
    return "";
}

PackageEntryStream::~PackageEntryStream() {
    if (file_ != nullptr) libzip().zip_fclose(file_);
}

// Returns the bytes delivered: 0 at the end or when no entry is open, and -1 with problem() set on
// failure.
long PackageEntryStream::read(char* buffer, std::size_t size) {
    if (file_ == nullptr) return 0;
    const zip_int64_t n = libzip().zip_fread(file_, buffer, size);
    if (n < 0) {
        const char* why = libzip().zip_file_strerror(file_);
        problem_ = "the part " + name_ + " is damaged: " + (why != nullptr ? why : "read error");
        return -1;
    }
    // For example, with a declared size of 1000, reads of 800 and then 300 bring the total to
    // 1100. The second read is refused even though its bytes are already in the buffer.
    delivered_ += static_cast<uint64_t>(n);
    // The directory's size is what the checks were made on: an entry that
    // inflates to more is refused, whatever its data claims.
    if (delivered_ > declared_) {
        problem_ = "the part " + name_ + " inflates to more than the package declares";
        return -1;
    }
    return static_cast<long>(n);
}

ZipPackage::~ZipPackage() {
    if (archive_ != nullptr) libzip().zip_discard(archive_);
}

// bytes_ is kept as a member because the source is created over its bytes without copying or
// freeing them (free flag 0). The archive reads from them for the life of the package.
bool ZipPackage::open(std::string bytes) {
    if (!loadPackageLibraries(problem_)) return false;
    bytes_ = std::move(bytes);
    zip_error_t error;
    libzip().zip_error_init(&error);
    zip_source_t* source = libzip().zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source == nullptr) {
        problem_ = libzipMessage(&error);
        libzip().zip_error_fini(&error);
        return false;
    }
    // ZIP_CHECKCONS asks libzip to check the archive's consistency as it opens. On failure the
    // source still belongs to this code, so it is freed here.
    archive_ = libzip().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive_ == nullptr) {
        problem_ = "not a whole ZIP package (" + libzipMessage(&error) + ")";
        libzip().zip_source_free(source);
        libzip().zip_error_fini(&error);
        return false;
    }
    libzip().zip_error_fini(&error);
    return checkDirectory();
}

// The first bad entry refuses the whole package. entries_ is filled in libzip index order, so an
// index into entries_ is also a libzip index.
bool ZipPackage::checkDirectory() {
    const zip_int64_t count = libzip().zip_get_num_entries(archive_, 0);
    if (count < 0) {
        problem_ = "not a ZIP package";
        return false;
    }
    if (static_cast<uint64_t>(count) > kMaxPackageEntries) {
        problem_ = "a package of " + std::to_string(count) + " entries (at most " +
                   std::to_string(kMaxPackageEntries) + " are read)";
        return false;
    }
    std::unordered_set<std::string> names;
    uint64_t total = 0;
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        libzip().zip_stat_init(&st);
        // Name, size and compressed size must all be known, because the checks below and the size
        // cap in PackageEntryStream depend on them.
        if (libzip().zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            problem_ = "a damaged ZIP directory";
            return false;
        }
        PackageEntry e{st.name, st.size, st.comp_size};
        if (std::string why = entryNameProblem(e.name); !why.empty()) {
            problem_ = why;
            return false;
        }
        if (!names.insert(e.name).second) {
            problem_ = "two entries named " + e.name;
            return false;
        }
        // Uses integer division with a compressed size of at least 1. For example, 10 MiB stored
        // in 1 KiB gives a ratio of 10240. Entries no larger than kRatioCheckedFromBytes skip this
        // check.
        if (e.size > kRatioCheckedFromBytes && e.size / std::max<uint64_t>(e.compressedSize, 1) > kMaxInflationRatio) {
            problem_ = "the part " + e.name + " inflates " + std::to_string(e.size / std::max<uint64_t>(e.compressedSize, 1)) +
                       " times its stored size (a ZIP bomb?)";
            return false;
        }
        // Each size is tested by itself as well as in the running total across all entries.
        total += e.size;
        if (e.size > kMaxPackageInflatedBytes || total > kMaxPackageInflatedBytes) {
            problem_ = "a package that inflates to more than " + std::to_string(kMaxPackageInflatedBytes >> 20) +
                       " MiB (a ZIP bomb?)";
            return false;
        }
        entries_.push_back(std::move(e));
    }
    return true;
}

// Linear search by exact name; returns the entry's index or -1.
int ZipPackage::find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool ZipPackage::openStream(int index, PackageEntryStream& stream) {
    // No package open (open() refused it, or its libraries could not be loaded).
    if (archive_ == nullptr) {
        if (problem_.empty()) problem_ = "no package is open";
        return false;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        problem_ = "no such part";
        return false;
    }
    // declared_ is the directory size that checkDirectory accepted, and the stream refuses
    // anything that inflates beyond it.
    stream.name_ = entries_[static_cast<std::size_t>(index)].name;
    stream.declared_ = entries_[static_cast<std::size_t>(index)].size;
    stream.delivered_ = 0;
    stream.file_ = libzip().zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (stream.file_ == nullptr) {
        problem_ = "the part " + stream.name_ + " cannot be read: " + libzip().zip_strerror(archive_);
        return false;
    }
    return true;
}

bool ZipPackage::read(int index, std::string& contents) {
    PackageEntryStream stream;
    if (!openStream(index, stream)) return false;
    contents.clear();
    // Reserves the declared size; the loop then appends 64 KiB chunks until the stream reports its
    // end.
    contents.reserve(static_cast<std::size_t>(entries_[static_cast<std::size_t>(index)].size));
    char buffer[1 << 16];
    for (;;) {
        const long n = stream.read(buffer, sizeof buffer);
        if (n < 0) {
            problem_ = stream.problem();
            return false;
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    // The stream refuses only an entry that runs longer than declared; this check catches one that
    // ends short.
    if (contents.size() != entries_[static_cast<std::size_t>(index)].size) {
        problem_ = "the part " + entries_[static_cast<std::size_t>(index)].name + " is shorter than the package declares";
        return false;
    }
    return true;
}

// Creates the temporary file on the first spill, then writes the whole buffer, looping over
// partial writes and retrying on EINTR. A zero-byte write is reported as EIO. Clearing the buffer
// afterwards keeps at most one buffer's worth in memory between spills.
bool PartOutput::spill() {
    if (!file_.created() && !file_.create(temporaryFolder(), "brellin-part-")) {
        problem_ = "cannot create a temporary file in " + temporaryFolder() + ": " + std::strerror(errno);
        return false;
    }
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(file_.descriptor(), p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem_ = "cannot write the temporary file " + file_.path() + ": " + std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

// Keeps one record per index: a second replacement overwrites the first and discards any temporary
// file it held.
void PackageWriter::replace(int index, std::string contents) {
    for (auto& r : replaced_) {
        if (r.index == index) {
            r.contents = std::move(contents);
            r.file.discard();
            return;
        }
    }
    replaced_.push_back({index, std::move(contents), TempFile()});
}

// Output still in memory takes the string path. Otherwise the temporary file is moved in, and any
// earlier in-memory contents for the index are cleared.
void PackageWriter::replace(int index, PartOutput&& contents) {
    if (!contents.inFile()) {
        replace(index, std::move(contents.buffer_));
        return;
    }
    for (auto& r : replaced_) {
        if (r.index == index) {
            r.contents.clear();
            r.file = std::move(contents.file_);
            return;
        }
    }
    replaced_.push_back({index, std::string(), std::move(contents.file_)});
}

bool PackageWriter::changed(int index) const {
    return std::any_of(replaced_.begin(), replaced_.end(), [index](const auto& r) { return r.index == index; });
}

bool PackageWriter::write(std::string& archive) {
    if (!loadPackageLibraries(problem_)) return false;
    zip_error_t error;
    libzip().zip_error_init(&error);
    zip_source_t* buffer = libzip().zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        problem_ = libzipMessage(&error);
        libzip().zip_error_fini(&error);
        return false;
    }
    // The extra reference keeps the buffer source alive after zip_close or zip_discard, so the
    // written archive can be read from it. Every exit from here on must therefore free it once
    // more.
    libzip().zip_source_keep(buffer);
    zip_t* out = libzip().zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (out == nullptr) {
        problem_ = libzipMessage(&error);
        libzip().zip_source_free(buffer);
        libzip().zip_error_fini(&error);
        return false;
    }
    libzip().zip_error_fini(&error);

    // The error path once the output archive is open: it discards the archive without writing it
    // and drops the kept reference.
    auto fail = [&](const std::string& what) {
        problem_ = what + ": " + libzip().zip_strerror(out);
        libzip().zip_discard(out);
        libzip().zip_source_free(buffer);
        return false;
    };

    const std::vector<PackageEntry>& entries = source_.entries();
    // Entries go out in source order under their source names, each one either copied or replaced.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto found = std::find_if(replaced_.begin(), replaced_.end(),
                                        [i](const auto& r) { return r.index == static_cast<int>(i); });
        zip_source_t* data;
        if (found == replaced_.end()) {
            // The stored bytes as they are: the entry is not inflated again,
            // so what a reader gets from it is exactly what the source held.
            data = libzip().zip_source_zip(out, source_.archive(), i, ZIP_FL_COMPRESSED, 0, -1);
        } else if (found->file.created()) {
            data = libzip().zip_source_file(out, found->file.path().c_str(), 0, -1);
        } else {
            // The bytes are not copied, so they must stay in replaced_ until zip_close below.
            data = libzip().zip_source_buffer(out, found->contents.data(), found->contents.size(), 0);
        }
        if (data == nullptr) return fail("cannot copy " + entries[i].name);
        const zip_int64_t added = libzip().zip_file_add(out, entries[i].name.c_str(), data, ZIP_FL_ENC_UTF_8);
        // The source was not taken by the archive when zip_file_add failed, so it is freed here.
        if (added < 0) {
            libzip().zip_source_free(data);
            return fail("cannot add " + entries[i].name);
        }
        zip_stat_t st;
        libzip().zip_stat_init(&st);
        // The source entry's modification time is carried over when known, for copied and
        // rewritten parts alike.
        const bool stated = libzip().zip_stat_index(source_.archive(), i, 0, &st) == 0;
        if (stated && (st.valid & ZIP_STAT_MTIME))
            libzip().zip_file_set_mtime(out, static_cast<zip_uint64_t>(added), st.mtime, 0);
        // A copied entry keeps its method (so its stored bytes are copied as
        // they are: an OpenDocument mimetype and pictures stay uncompressed);
        // a rewritten part is deflated.
        zip_int32_t method = ZIP_CM_DEFLATE;
        if (found == replaced_.end() && stated && (st.valid & ZIP_STAT_COMP_METHOD)) method = st.comp_method;
        // Level 1 for rewritten parts: their runs repeat the same properties,
        // on which the default level spends most of the run in its match search.
        libzip().zip_set_file_compression(out, static_cast<zip_uint64_t>(added), method, found == replaced_.end() ? 0 : 1);
    }
    // zip_close writes the whole archive into buffer, and only after it succeeds is buffer read
    // back.
    if (libzip().zip_close(out) != 0) return fail("cannot write the package");

    archive.clear();
    // The kept buffer is opened, read in 64 KiB chunks into archive, then closed and freed on
    // every path.
    if (libzip().zip_source_open(buffer) != 0) {
        problem_ = "cannot read the written package";
        libzip().zip_source_free(buffer);
        return false;
    }
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t n = libzip().zip_source_read(buffer, chunk, sizeof chunk);
        if (n < 0) {
            problem_ = "cannot read the written package";
            libzip().zip_source_close(buffer);
            libzip().zip_source_free(buffer);
            return false;
        }
        if (n == 0) break;
        archive.append(chunk, static_cast<std::size_t>(n));
    }
    libzip().zip_source_close(buffer);
    libzip().zip_source_free(buffer);
    return true;
}

}  // namespace brellin
