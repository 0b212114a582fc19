// SPDX-License-Identifier: Apache-2.0
// Output state kept between writer calls: RTF control text queued while a
// Tibetan syllable is being collected, written after the converted syllable.
#pragma once

#include <string>

namespace brellin {

inline constexpr int kPendingRtfCapacity = 1000;

struct OutputState {
    int pendingRtfText[kPendingRtfCapacity];  // one character per int; only the low byte is written
    int pendingRtfLength = 0;

    // ALA-LC diacritic bytes written since the last letter, while the target
    // holds Unicode letters (they become the letter's precomposed form).
    int heldDiacritics[4] = {};
    int heldDiacriticCount = 0;

    // The font of Unicode Tibetan in RTF and page targets.
    std::string unicodeFont = "Microsoft Himalaya";
};

}  // namespace brellin
