// SPDX-License-Identifier: Apache-2.0
// Web-page sources: the tag reader, style blocks, character references, tag
// styles and the body loop, from Unicode, glyph-font, code-number and
// transliteration pages to every target format.
#include "fuzz/FuzzHarness.h"

namespace {

using brellin::fuzz::FuzzRequest;

constexpr FuzzRequest kRequests[] = {
    {"Unicode", "TMW", "webpage"},
    {"Unicode", "TM", "rtf"},
    {"Unicode", "Bzd", "UnicodeTXT"},
    {"Unicode", "Fz", "txt"},
    {"Unicode", "Wylie", "webpage"},
    {"Unicode", "ACIP", "rtf"},
    {"TMW", "Unicode", "webpage"},
    {"TMW", "Unicode", "rtf"},
    {"LTibetan", "Unicode", "UnicodeTXT"},
    {"Bzd", "Unicode", "webpage"},
    {"NS", "Unicode", "rtf"},
    {"Wylie", "Unicode", "webpage"},
    {"THDLWylie", "Unicode", "rtf"},
    {"TMW", "NewSambhota", "webpage"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brellin::fuzz::runDocument(data, size, kRequests, sizeof kRequests / sizeof kRequests[0]);
    return 0;
}
