// SPDX-License-Identifier: Apache-2.0
// The pending buffers every reader fills. A reader sorts each character it
// reads by kind: mappable units to the cluster buffer, Latin characters below
// 256 to the Latin buffer, other characters to the wide buffer; Unicode Tibetan
// met inside a transliteration source to the Unicode-run buffer. Before it
// appends to one buffer it flushes the others, so runs reach the target in
// source order. All buffers are fixed arrays of 1000 entries.
#pragma once

#include <cstdint>

namespace brellin {

inline constexpr int kBufferCapacity = 1000;
inline constexpr int kHtmlFontSizeBytes = 30;  // including the terminating zero
inline constexpr int kHtmlFontFaceBytes = 50;  // including the terminating zero

struct ClusterUnit {
    int32_t code;     // code point, glyph byte, two-byte code or Latin letter, as read
    int32_t fontKey;  // RTF sources: the RTF font number in force
};

struct HtmlClusterUnit {
    int32_t code;
    char fontSize[kHtmlFontSizeBytes];  // font size in force, as written in the page
    char fontFace[kHtmlFontFaceBytes];  // font face in force
};

struct PendingBuffers {
    ClusterUnit clusterBuffer[kBufferCapacity];
    HtmlClusterUnit htmlClusterBuffer[kBufferCapacity];  // used instead for web-page sources
    int clusterLength = 0;                               // counts whichever cluster array is in use
    // A reader of transliterated 8-bit text keeps its run here as bytes
    // instead (clusterAsBytes): its flush reads them as they stand and makes
    // units of them only for a run that needs the units. The bytes beyond the
    // capacity are room for whole 16-byte stores and reads past the run's end.
    uint8_t clusterBytes[kBufferCapacity + 32];
    bool clusterAsBytes = false;

    int latinBuffer[kBufferCapacity];
    int latinLength = 0;

    int wideBuffer[kBufferCapacity];
    int wideLength = 0;

    int unicodeRunBuffer[kBufferCapacity];
    int unicodeRunLength = 0;

    // 1: a flush of the cluster buffer from Unicode is postponed so that a
    // syllable stays together while markup arrives between its characters.
    int holdCluster = 0;

    // Empties the four buffers without writing them (the start of a reader).
    void emptyBuffers() { clusterLength = latinLength = wideLength = unicodeRunLength = 0; }
};

}  // namespace brellin
