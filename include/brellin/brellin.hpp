// SPDX-License-Identifier: Apache-2.0
// Brellin's C++ layer: a thin, header-only wrapper of the C interface in
// <brellin/brellin.h>, so the library's binary interface stays the C one.
//
//   brellin::Converter converter;                 // default table folder
//   std::vector<std::byte> wylie = converter.convert(bytes, "Unicode", "THDLWylie", "utf8");
//
// Errors are exceptions (brellin::Error, with the status and the message).
// A failed conversion is exceptional for a caller (a missing table, a name
// mistyped, a file that cannot be written), it must not be ignored, and C++20
// has no std::expected to return instead; a home-made expected type would be
// one more type for every user to learn. The warnings that are successes
// (some characters written as "?") are not exceptions: lastStatus() and
// counts() give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "brellin/brellin.h"

namespace brellin {

// A conversion or inspection that did not succeed: the status number
// (brellin_status) and the message with its reason.
class Error : public std::runtime_error {
public:
    Error(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const noexcept { return status_; }

private:
    int status_;
};

struct Counts {
    int64_t replacedCharacters = 0;      // written as "?": the target could not hold them
    int64_t invalidSourceSequences = 0;  // ill-formed source sequences read as U+FFFD
    int64_t convertedUnits = 0;          // units of the source encoding converted
};

enum class Edition : int { English = BRELLIN_EDITION_ENGLISH, Chinese = BRELLIN_EDITION_CHINESE, Tibetan = BRELLIN_EDITION_TIBETAN };

// One conversion context; use one per thread (converters on different threads
// run side by side). Movable, not copyable.
class Converter {
public:
    Converter() : ctx_(brellin_context_new(), brellin_context_free) {
        if (!ctx_) throw std::bad_alloc();
    }
    explicit Converter(const std::string& tableDirectory) : Converter() { setTableDirectory(tableDirectory); }

    // "" restores the default search (BRELLIN_TABLES, the installation's folder).
    void setTableDirectory(const std::string& folder) { check(brellin_set_table_directory(ctx_.get(), folder.c_str())); }
    std::string tableDirectory() const { return brellin_table_directory(ctx_.get()); }
    void setEdition(Edition edition) { check(brellin_set_edition(ctx_.get(), static_cast<int>(edition))); }
    void setStylesheet(const std::string& path) { check(brellin_set_stylesheet(ctx_.get(), path.c_str())); }
    void setRefuseNothingConverted(bool refuse) {
        check(brellin_set_refuse_nothing_converted(ctx_.get(), refuse ? 1 : 0));
    }
    void setKeepTshegBlanks(bool keep) { check(brellin_set_keep_tsheg_blanks(ctx_.get(), keep ? 1 : 0)); }
    // "" restores "Microsoft Himalaya"; a name RTF or HTML cannot hold throws.
    void setUnicodeFont(const std::string& name) { check(brellin_set_unicode_font(ctx_.get(), name.c_str())); }
    int64_t lastDroppedTshegBlanks() const { return brellin_last_dropped_tsheg_blanks(ctx_.get()); }

    // Converts a whole document in memory; throws Error unless it succeeded.
    std::vector<std::byte> convert(std::span<const std::byte> source, const std::string& from, const std::string& to,
                                   const std::string& format) {
        void* out = nullptr;
        std::size_t size = 0;
        const int status = brellin_convert_buffer(ctx_.get(), source.data(), source.size(), from.c_str(), to.c_str(),
                                                  format.c_str(), &out, &size);
        std::unique_ptr<void, void (*)(void*)> owned(out, brellin_free);
        check(status);
        const auto* bytes = static_cast<const std::byte*>(out);
        return std::vector<std::byte>(bytes, bytes + size);
    }
    // The same for text held in a string (UTF-8, or any bytes).
    std::string convert(std::string_view source, const std::string& from, const std::string& to,
                        const std::string& format) {
        const std::vector<std::byte> out =
            convert(std::as_bytes(std::span<const char>(source.data(), source.size())), from, to, format);
        return std::string(reinterpret_cast<const char*>(out.data()), out.size());
    }

    // Converts a file into a file; the target is replaced only on success.
    void convertFile(const std::string& source, const std::string& target, const std::string& from,
                     const std::string& to, const std::string& format) {
        check(brellin_convert_file(ctx_.get(), source.c_str(), target.c_str(), from.c_str(), to.c_str(),
                                   format.c_str()));
    }

    // A JSON object describing the document (format, encoding to read it as).
    std::string inspect(std::span<const std::byte> data) {
        char* json = nullptr;
        std::size_t size = 0;
        const int status = brellin_inspect(ctx_.get(), data.data(), data.size(), &json, &size);
        std::unique_ptr<char, void (*)(void*)> owned(json, brellin_free);
        check(status);
        return std::string(json, size);
    }

    // The status of the last conversion (BRELLIN_DONE or
    // BRELLIN_DONE_WITH_REPLACEMENTS after one that returned) and its counts.
    int lastStatus() const noexcept { return lastStatus_; }
    Counts counts() const {
        Counts c;
        brellin_last_counts(ctx_.get(), &c.replacedCharacters, &c.invalidSourceSequences, &c.convertedUnits);
        return c;
    }

    static std::vector<std::string> encodings() {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < brellin_encoding_count(); ++i) names.emplace_back(brellin_encoding_name(i));
        return names;
    }
    static std::vector<std::string> formats() {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < brellin_format_count(); ++i) names.emplace_back(brellin_format_name(i));
        return names;
    }
    static std::string version() { return brellin_version(); }

private:
    void check(int status) {
        lastStatus_ = status;
        if (!brellin_status_is_success(status)) throw Error(status, brellin_last_error(ctx_.get()));
    }

    std::unique_ptr<brellin_context, void (*)(brellin_context*)> ctx_{nullptr, brellin_context_free};
    int lastStatus_ = 0;
};

}  // namespace brellin
