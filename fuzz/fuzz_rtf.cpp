// SPDX-License-Identifier: Apache-2.0
// RTF sources: the head and font-table pass, the RTF-to-RTF and RTF-to-text
// loops from Unicode, glyph-font, code-number and transliteration documents,
// and two-pass runs between two legacy encodings.
#include "fuzz/FuzzHarness.h"

namespace {

using brellin::fuzz::FuzzRequest;

constexpr FuzzRequest kRequests[] = {
    {"Unicode", "TMW", "rtf"},
    {"Unicode", "TMW", "webpage"},
    {"Unicode", "LTibetan", "rtf"},
    {"Unicode", "Bzd", "txt"},
    {"Unicode", "Fz", "txt"},
    {"Unicode", "NS", "rtf"},
    {"Unicode", "Wylie", "rtf"},
    {"Unicode", "ACIP", "UnicodeTXT"},
    {"TMW", "Unicode", "rtf"},
    {"TM", "Unicode", "UnicodeTXT"},
    {"NewSambhota", "Unicode", "webpage"},
    {"Jamyang", "Unicode", "rtf"},
    {"Bzd", "Unicode", "rtf"},
    {"NS", "Unicode", "webpage"},
    {"Wylie", "Unicode", "rtf"},
    {"LCWylie", "Unicode", "UnicodeTXT"},
    {"TMW", "TM", "rtf"},
    {"Ty", "Wylie", "rtf"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brellin::fuzz::runDocument(data, size, kRequests, sizeof kRequests / sizeof kRequests[0]);
    return 0;
}
