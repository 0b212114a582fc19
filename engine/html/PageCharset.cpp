// SPDX-License-Identifier: Apache-2.0
#include "engine/html/PageCharset.h"

#include <string_view>

#include "engine/io/CodePages.h"

namespace brellin {

namespace {

// Lowers ASCII letters only; bytes of 0x80 and up pass unchanged.
char lower(uint8_t b) { return static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b); }

// Only the page's bytes are lowered, so `word` must be lower case; false when fewer bytes than the
// word remain before `end`.
bool startsWithNoCase(const uint8_t* p, const uint8_t* end, std::string_view word) {
    if (static_cast<std::size_t>(end - p) < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(p[i]) != word[i]) return false;
    return true;
}

}  // namespace

// The first "<meta" tag holding "charset", "=" and a non-empty label decides; with none, declared
// stays false and codePage 0.
PageCharset findDeclaredCharset(const uint8_t* data, std::size_t size) {
    PageCharset result;
    const uint8_t* end = data + size;
    for (const uint8_t* p = data; p < end; ++p) {
        if (*p != '<' || !startsWithNoCase(p + 1, end, "meta")) continue;
        // A tag with no ">" before `end` is searched up to `end`.
        const uint8_t* tagEnd = p;
        while (tagEnd < end && *tagEnd != '>') ++tagEnd;
        // "charset" anywhere in the tag: the attribute, or inside the content value.
        for (const uint8_t* q = p + 5; q + 7 <= tagEnd; ++q) {
            if (!startsWithNoCase(q, tagEnd, "charset")) continue;
            const uint8_t* v = q + 7;
            while (v < tagEnd && (*v == ' ' || *v == '\t' || *v == '\r' || *v == '\n')) ++v;
            if (v >= tagEnd || *v != '=') continue;
            ++v;
            while (v < tagEnd && (*v == ' ' || *v == '\t' || *v == '"' || *v == '\'')) ++v;
            const uint8_t* labelEnd = v;
            // Example: content="text/html; charset=UTF-8" puts v at "U" and stops at the closing
            // quote, giving "UTF-8".
            while (labelEnd < tagEnd && *labelEnd != '"' && *labelEnd != '\'' && *labelEnd != ';' &&
                   *labelEnd != ' ' && *labelEnd != '/' && *labelEnd != '>')
                ++labelEnd;
            // An empty label (charset="") is passed over, and the search goes on.
            if (labelEnd == v) continue;
            result.declared = true;
            result.codePage = codePageOfCharsetLabel(
                std::string_view(reinterpret_cast<const char*>(v), static_cast<std::size_t>(labelEnd - v)));
            return result;
        }
        // The loop's ++p then steps past the ">".
        p = tagEnd;
    }
    return result;
}

}  // namespace brellin
