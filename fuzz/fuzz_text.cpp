// SPDX-License-Identifier: Apache-2.0
// 8-bit text sources: the Chinese-system byte and code-number readers and the
// transliteration readers, to each Unicode target format, and two-pass runs
// that go on from the intermediate Unicode document. The input also reaches
// source sniffing unchanged, so blanks, byte order marks and markup at its
// start are fuzzed too.
#include "fuzz/FuzzHarness.h"

namespace {

using brellin::fuzz::FuzzRequest;

constexpr FuzzRequest kRequests[] = {
    {"Fz", "Unicode", "UnicodeTXT"},
    {"Fz", "Unicode", "webpage"},
    {"Bzd", "Unicode", "rtf"},
    {"Ty", "Unicode", "UnicodeTXT"},
    {"Wylie", "Unicode", "UnicodeTXT"},
    {"ACIP", "Unicode", "rtf"},
    {"THDLWylie", "Unicode", "webpage"},
    {"LCWylie", "Unicode", "txt"},
    {"Fz", "Bzd", "txt"},
    {"Wylie", "TMW", "rtf"},
    {"Bzd", "ACIP", "txt"},
    {"Ty", "Wylie", "webpage"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brellin::fuzz::runDocument(data, size, kRequests, sizeof kRequests / sizeof kRequests[0]);
    return 0;
}
