// SPDX-License-Identifier: Apache-2.0
// Finding stacks in a run of Unicode Tibetan through the from-Unicode trie:
// shared by the glyph emitter and the Chinese-system emitters.
#pragma once

#include "engine/core/Conversion.h"
#include "engine/output/CanonicalTibetan.h"

namespace brellin {

inline bool isTrieCode(int code) { return code >= kTrieFirstCode && code <= kTrieLastCode; }
// Code points the from-Unicode tables know: U+0F00..U+0FCF.
inline bool isMappableTibetan(int code) { return code >= 0x0F00 && code < 0x0F00 + kSingleRecordCount; }

// Copies the codes of the pending run (of whichever cluster array the source
// format uses) into `codes`; returns their number.
inline int loadRunCodes(const Conversion& c, int* codes) {
    const int n = c.clusterLength < kBufferCapacity ? c.clusterLength : kBufferCapacity;
    if (c.sourceFormat == FileFormat::WebPage) {
        for (int i = 0; i < n; ++i) codes[i] = c.htmlClusterBuffer[i].code;
    } else {
        for (int i = 0; i < n; ++i) codes[i] = c.clusterBuffer[i].code;
    }
    return n;
}

// Room for the codes of a run brought to canonical form.
inline constexpr int kCanonicalRunRoom = kCanonicalExpansion * kBufferCapacity;

// The codes of a pending run of Unicode Tibetan in canonical form (see
// CanonicalTibetan.h), into `codes` (room kCanonicalRunRoom); their number.
// The from-Unicode tables hold that form, so precomposed letters and vowels
// given out of order meet the table as their decomposition.
inline int loadCanonicalRunCodes(const Conversion& c, int* codes) {
    const int n = c.clusterLength < kBufferCapacity ? c.clusterLength : kBufferCapacity;
    const bool page = c.sourceFormat == FileFormat::WebPage;
    const auto* first = page ? reinterpret_cast<const unsigned char*>(&c.htmlClusterBuffer[0].code)
                             : reinterpret_cast<const unsigned char*>(&c.clusterBuffer[0].code);
    if (copyCodesCheckingCanonical(first, page ? sizeof(HtmlClusterUnit) : sizeof(ClusterUnit), n, codes)) return n;
    int raw[kBufferCapacity];
    for (int i = 0; i < n; ++i) raw[i] = codes[i];
    return toCanonicalForm(raw, n, codes, kCanonicalRunRoom);
}

struct StackMatch {
    int node = -1;    // trie node of the stack, -1 when the first code point starts no stack
    int end = 0;      // index after the stack's last code point
    int length = 0;   // code points in the stack
};

// The longest stack starting at codes[start] (a trie code point) for which the
// table holds a value (`hasValue(node)`). Code points outside U+0F00..U+0FCF
// inside the stack are passed over. When no prefix has a value, the whole
// walked sequence is the stack (its node writes the blank it holds).
template <typename HasValue>
StackMatch longestStack(const UniToLegacyTable& t, const int* codes, int start, int n, HasValue hasValue) {
    const StackNode* nodes = t.nodes;
    int node = 0;
    int length = 0;
    int end = 0;
    StackMatch best;
    for (int j = start; j < n; ++j) {
        const unsigned key = static_cast<unsigned>(codes[j]) - static_cast<unsigned>(kTrieFirstCode);
        if (key > static_cast<unsigned>(kTrieLastCode - kTrieFirstCode)) {
            if (isMappableTibetan(codes[j])) break;  // a code point the trie has no link for
            continue;                                 // passed over
        }
        const int next = nodes[node].links[key];
        if (next == 0) break;
        node = next;
        ++length;
        end = j + 1;
        if (hasValue(nodes[node])) best = {node, end, length};
    }
    if (best.node >= 0 || length == 0) return best;
    return {node, end, length};
}

inline bool codeTextUnset(const char* codeText) { return codeText[0] == ' ' && codeText[1] == '\0'; }

}  // namespace brellin
