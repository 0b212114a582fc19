// SPDX-License-Identifier: Apache-2.0
// Unicode-text sources (UTF-16LE after the byte order mark, which the target
// adds so that every input reaches the Unicode-text readers): Unicode to each
// glyph-font family kind (vowel tables, LTibetan variants, TCRC charts), to
// the Chinese-system and code-number encodings in every format, to the
// transliteration schemes, and code-number and transliteration documents
// stored as Unicode text back to Unicode.
#include "fuzz/FuzzHarness.h"

namespace {

using brellin::fuzz::FuzzRequest;

constexpr FuzzRequest kRequests[] = {
    {"Unicode", "TMW", "rtf"},
    {"Unicode", "TM", "webpage"},
    {"Unicode", "LTibetan", "rtf"},
    {"Unicode", "TCRCBodYig", "rtf"},
    {"Unicode", "OldSambhota", "webpage"},
    {"Unicode", "Fz", "txt"},
    {"Unicode", "Ty", "txt"},
    {"Unicode", "Bzd", "UnicodeTXT"},
    {"Unicode", "NS", "rtf"},
    {"Unicode", "Ty", "webpage"},
    {"Unicode", "Wylie", "txt"},
    {"Unicode", "ACIP", "rtf"},
    {"Unicode", "LCWylie", "UnicodeTXT"},
    {"NS", "Unicode", "UnicodeTXT"},
    {"Bzd", "Unicode", "webpage"},
    {"Wylie", "Unicode", "rtf"},
    {"THDLWylie", "Unicode", "UnicodeTXT"},
    {"Ty", "NS", "UnicodeTXT"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brellin::fuzz::runDocument(data, size, kRequests, sizeof kRequests / sizeof kRequests[0],
                               std::string("\xFF\xFE", 2));
    return 0;
}
