// SPDX-License-Identifier: Apache-2.0
// The C interface of libbrellin over the engine's entry point. Nothing here
// converts: it checks the caller's arguments, builds a request, runs it in a
// fresh conversion context and keeps what the run reported in the caller's
// context. No C++ exception leaves these functions.
#include "brellin/brellin.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "engine/core/Converter.h"
#include "engine/core/InstallPaths.h"
#include "engine/detect/Detect.h"

#ifndef BRELLIN_VERSION_TEXT
// Used when the build does not supply a version string.
#define BRELLIN_VERSION_TEXT "0"
#endif
#ifndef BRELLIN_DATA_DIR_FROM_LIB
// The relative path from the library's own folder to its data folder, joined onto that folder by
// libraryDataDirectory.
#define BRELLIN_DATA_DIR_FROM_LIB "../share/brellin"
#endif

// The options are copied into each request by requestOf. Each conversion overwrites lastError and
// lastReport, so they describe only the latest call on this context.
struct brellin_context {
    std::string tableDirectory;  // as set; empty: the default search
    // Holds the string whose pointer brellin_table_directory returns, so that pointer stays valid
    // until the next call to it or until the context is freed.
    std::string tableDirectoryInUse;
    // "null" means no stylesheet; brellin_set_stylesheet maps a null or empty path to it.
    std::string stylesheet = "null";
    brellin::Edition edition = brellin::Edition::English;
    bool refuseNothingToConvert = true;
    bool keepTshegBlanks = false;
    std::string unicodeFont;  // empty: the engine's default
    // Text returned by brellin_last_error, written by finish and invalid.
    std::string lastError;
    brellin::ConversionReport lastReport;
};

namespace {

using brellin::StatusCode;

constexpr int kInvalidArgument = BRELLIN_INVALID_ARGUMENT;
constexpr const char* kInvalidArgumentMessage = "Invalid argument (a null pointer or an unknown value).";

// The data folder of the installation this library belongs to: the library's
// own folder followed by the installed path from the library folder to the
// data folder, so that a tree installed under any prefix finds its tables.
std::string libraryDataDirectory() {
    Dl_info info;
    // dladdr on a function of this library reports the file the library was loaded from. On
    // failure the empty result sends the caller on to its next source.
    if (dladdr(reinterpret_cast<void*>(&brellin_context_new), &info) == 0 || info.dli_fname == nullptr) return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    // canonical resolves symbolic links, so the parent is the real folder; the error_code form
    // reports failure instead of throwing.
    const fs::path library = fs::canonical(info.dli_fname, ec);
    if (ec) return {};
    // For example, /opt/x/lib/libbrellin.so becomes /opt/x/lib/../share/brellin, which normalises
    // to /opt/x/share/brellin.
    return (library.parent_path() / BRELLIN_DATA_DIR_FROM_LIB).lexically_normal().string();
}

// Tries four places in order: the folder set on the context, the BRELLIN_TABLES environment
// variable, the installation's tables folder, then findTableDirectory. It runs for every request,
// so a change to the variable affects the next call.
std::string tableDirectoryOf(const brellin_context& ctx) {
    if (!ctx.tableDirectory.empty()) return brellin::withTrailingSlash(ctx.tableDirectory);
    if (const char* env = std::getenv("BRELLIN_TABLES"); env != nullptr && *env != '\0')
        return brellin::withTrailingSlash(env);
    const std::string fromLibrary = libraryDataDirectory();
    if (!fromLibrary.empty()) {
        const std::string tables = fromLibrary + "/tables/";
        // The installed folder is used only if it holds this table file; otherwise the search
        // falls through.
        if (std::filesystem::exists(tables + "CP936toUnicodeTable.TXT")) return tables;
    }
    return brellin::findTableDirectory("");
}

// Fills the options shared by both conversion calls; each caller adds the source and target
// itself.
brellin::ConversionRequest requestOf(brellin_context& ctx, const char* from, const char* to, const char* format) {
    brellin::ConversionRequest request;
    request.sourceEncoding = from;
    request.targetEncoding = to;
    request.targetFormat = format;
    request.stylesheetPath = ctx.stylesheet;
    request.tableDirectory = tableDirectoryOf(ctx);
    request.edition = ctx.edition;
    request.refuseNothingToConvert = ctx.refuseNothingToConvert;
    request.keepTshegBlanks = ctx.keepTshegBlanks;
    request.unicodeFont = ctx.unicodeFont;
    return request;
}

// Returns status unchanged. A successful run gets its plain message, and any other status gets a
// message that includes the engine's reason, both in the context's edition.
int finish(brellin_context& ctx, StatusCode status, const std::string& reason) {
    ctx.lastError = brellin::isConversionDone(status) ? std::string(brellin::statusMessage(status, ctx.edition))
                                                      : brellin::messageWithReason(status, reason, ctx.edition);
    return status;
}

// Clears lastReport so the counts cannot describe an earlier run. With a null context only the
// code is returned.
int invalid(brellin_context* ctx) {
    if (ctx != nullptr) {
        ctx->lastError = kInvalidArgumentMessage;
        ctx->lastReport = {};
    }
    return kInvalidArgument;
}

// The copy includes the terminating NUL and comes from malloc, which matches the std::free in
// brellin_free. Returns null if allocation fails.
char* copyOut(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

extern "C" {

const char* brellin_version(void) { return BRELLIN_VERSION_TEXT; }
int brellin_abi_version(void) { return BRELLIN_ABI_VERSION; }

// The nothrow form returns null on allocation failure instead of letting an exception reach C
// code.
brellin_context* brellin_context_new(void) { return new (std::nothrow) brellin_context(); }
void brellin_context_free(brellin_context* ctx) { delete ctx; }

int brellin_set_table_directory(brellin_context* ctx, const char* folder) {
    // These setters return the code directly and leave lastError unchanged.
    if (ctx == nullptr) return kInvalidArgument;
    try {
        // A null folder clears the setting, which restores the default search.
        ctx->tableDirectory = folder != nullptr ? folder : "";
    } catch (...) {
        return BRELLIN_NOT_ENOUGH_MEMORY;
    }
    return BRELLIN_DONE;
}

const char* brellin_table_directory(const brellin_context* ctx) {
    if (ctx == nullptr) return "";
    // The path is cached in the context so the returned pointer outlives this call. On a null
    // context or an exception the empty string is returned.
    auto* writable = const_cast<brellin_context*>(ctx);
    try {
        writable->tableDirectoryInUse = tableDirectoryOf(*ctx);
    } catch (...) {
        return "";
    }
    return writable->tableDirectoryInUse.c_str();
}

int brellin_set_edition(brellin_context* ctx, int edition) {
    // Edition numbers outside the English to Tibetan range are rejected before the cast below.
    if (ctx == nullptr || edition < BRELLIN_EDITION_ENGLISH || edition > BRELLIN_EDITION_TIBETAN) return invalid(ctx);
    ctx->edition = static_cast<brellin::Edition>(edition);
    return BRELLIN_DONE;
}

int brellin_set_stylesheet(brellin_context* ctx, const char* path) {
    if (ctx == nullptr) return kInvalidArgument;
    try {
        ctx->stylesheet = path != nullptr && *path != '\0' ? path : "null";
    } catch (...) {
        return BRELLIN_NOT_ENOUGH_MEMORY;
    }
    return BRELLIN_DONE;
}

int brellin_set_refuse_nothing_converted(brellin_context* ctx, int refuse) {
    if (ctx == nullptr) return kInvalidArgument;
    // Any nonzero value turns the option on.
    ctx->refuseNothingToConvert = refuse != 0;
    return BRELLIN_DONE;
}

int brellin_set_keep_tsheg_blanks(brellin_context* ctx, int keep) {
    if (ctx == nullptr) return kInvalidArgument;
    ctx->keepTshegBlanks = keep != 0;
    return BRELLIN_DONE;
}

int brellin_set_unicode_font(brellin_context* ctx, const char* name) {
    if (ctx == nullptr) return kInvalidArgument;
    const std::string font = name == nullptr ? std::string() : std::string(name);
    // An empty name skips the check and restores the engine's default; a rejected name keeps the
    // previous font.
    if (!font.empty() && !brellin::isUsableFontName(font)) return invalid(ctx);
    ctx->unicodeFont = font;
    return BRELLIN_DONE;
}

int brellin_convert_buffer(brellin_context* ctx, const void* source, size_t source_size, const char* source_encoding,
                           const char* target_encoding, const char* target_format, void** target,
                           size_t* target_size) {
    // The outputs are cleared first, so on any failure the caller sees null and zero.
    if (target != nullptr) *target = nullptr;
    if (target_size != nullptr) *target_size = 0;
    // A null source is accepted only with a size of zero, which is an empty input.
    if (ctx == nullptr || (source == nullptr && source_size != 0) || source_encoding == nullptr ||
        target_encoding == nullptr || target_format == nullptr || target == nullptr || target_size == nullptr)
        return invalid(ctx);
    try {
        brellin::ConversionRequest request = requestOf(*ctx, source_encoding, target_encoding, target_format);
        request.sourceInMemory = true;
        request.sourceBytes = {static_cast<const uint8_t*>(source), source_size};
        brellin::MemoryBytes written;
        request.targetBytes = &written;
        std::string reason;
        // Cleared before the run so a failure cannot leave the previous run's counts behind.
        ctx->lastReport = {};
        const StatusCode status = brellin::convert(request, reason, nullptr, &ctx->lastReport);
        // The written bytes are handed to the caller only when the run succeeded.
        if (brellin::isConversionDone(status)) {
            *target_size = written.size;
            *target = written.release();
        }
        return finish(*ctx, status, reason);
    } catch (const std::bad_alloc&) {
        return finish(*ctx, brellin::kNotEnoughMemory, "");
    } catch (...) {
        return finish(*ctx, brellin::kExceptionHappened, "");
    }
}

int brellin_convert_file(brellin_context* ctx, const char* source_path, const char* target_path,
                         const char* source_encoding, const char* target_encoding, const char* target_format) {
    if (ctx == nullptr || source_path == nullptr || target_path == nullptr || source_encoding == nullptr ||
        target_encoding == nullptr || target_format == nullptr)
        return invalid(ctx);
    try {
        brellin::ConversionRequest request = requestOf(*ctx, source_encoding, target_encoding, target_format);
        // The engine reads and writes these paths itself; no bytes pass through this function.
        request.sourcePath = source_path;
        request.targetPath = target_path;
        std::string reason;
        ctx->lastReport = {};
        const StatusCode status = brellin::convert(request, reason, nullptr, &ctx->lastReport);
        return finish(*ctx, status, reason);
    } catch (const std::bad_alloc&) {
        return finish(*ctx, brellin::kNotEnoughMemory, "");
    } catch (...) {
        return finish(*ctx, brellin::kExceptionHappened, "");
    }
}

int brellin_inspect(brellin_context* ctx, const void* data, size_t size, char** json, size_t* json_size) {
    if (json != nullptr) *json = nullptr;
    if (json_size != nullptr) *json_size = 0;
    // json_size is optional and json is required. A null data pointer reaches the next step only
    // with a size of zero.
    if (ctx == nullptr || (data == nullptr && size != 0) || json == nullptr) return invalid(ctx);
    try {
        const std::string text = brellin::inspectionJson(
            brellin::inspectBytes(std::string_view(static_cast<const char*>(data), data != nullptr ? size : 0)));
        *json = copyOut(text);
        // In this path lastReport is left as it was.
        if (*json == nullptr) return finish(*ctx, brellin::kNotEnoughMemory, "");
        if (json_size != nullptr) *json_size = text.size();
        // An inspection produces no counts, so the report is cleared.
        ctx->lastReport = {};
        return finish(*ctx, brellin::kConversionDone, "");
    } catch (...) {
        // Every exception in an inspection, not only memory exhaustion, is reported as not enough
        // memory.
        return finish(*ctx, brellin::kNotEnoughMemory, "");
    }
}

// The pointer points into the context and stays valid until the next call that sets lastError.
const char* brellin_last_error(const brellin_context* ctx) { return ctx != nullptr ? ctx->lastError.c_str() : ""; }

int brellin_last_counts(const brellin_context* ctx, int64_t* replaced_characters, int64_t* invalid_source_sequences,
                        int64_t* converted_units) {
    if (ctx == nullptr) return kInvalidArgument;
    // Each output pointer is optional; a null one is skipped.
    if (replaced_characters != nullptr) *replaced_characters = ctx->lastReport.replacedCharacters;
    if (invalid_source_sequences != nullptr) *invalid_source_sequences = ctx->lastReport.invalidSourceSequences;
    if (converted_units != nullptr) *converted_units = ctx->lastReport.convertedUnits;
    return BRELLIN_DONE;
}

int64_t brellin_last_dropped_tsheg_blanks(const brellin_context* ctx) {
    // The result -1 marks a null context, since a real count is never negative.
    return ctx == nullptr ? -1 : ctx->lastReport.droppedTshegBlanks;
}

const char* brellin_status_message(int status, int edition) {
    // Answered from the local message before the edition is checked.
    if (status == kInvalidArgument) return kInvalidArgumentMessage;
    // An unknown edition falls back to English instead of failing.
    if (edition < BRELLIN_EDITION_ENGLISH || edition > BRELLIN_EDITION_TIBETAN) edition = BRELLIN_EDITION_ENGLISH;
    return brellin::statusMessage(status, static_cast<brellin::Edition>(edition));
}

int brellin_status_is_success(int status) { return brellin::isConversionDone(status) ? 1 : 0; }

size_t brellin_encoding_count(void) { return brellin::kEncodingCount; }
const char* brellin_encoding_name(size_t index) {
    // An index at or past the count gives null, so callers can loop from zero up to the count.
    return index < static_cast<size_t>(brellin::kEncodingCount) ? brellin::kEncodings[index].shortName : nullptr;
}
size_t brellin_format_count(void) { return brellin::kFileFormatCount; }
const char* brellin_format_name(size_t index) {
    return index < static_cast<size_t>(brellin::kFileFormatCount) ? brellin::kFileFormats[index].engineName : nullptr;
}

const char* brellin_format_extension(const char* format) {
    if (format == nullptr) return nullptr;
    const brellin::FileFormat f = brellin::findFileFormat(format);
    // An unrecognised format name gives null.
    return f == brellin::FileFormat::None ? nullptr : brellin::fileFormatInfo(f).extension;
}

// Frees buffers allocated with malloc, such as the JSON that copyOut makes.
void brellin_free(void* buffer) { std::free(buffer); }

}  // extern "C"
