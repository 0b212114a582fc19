// SPDX-License-Identifier: Apache-2.0
// Readers of the Chinese-system encodings: Beida Founder and Huaguang text,
// Bandrida and Tongyuan text, National Standard Extended in Unicode text. A
// two-byte code the source's table knows goes to the cluster buffer; other
// two-byte characters (code page 936 Chinese) to the wide buffer; single
// bytes to the Latin buffer.
#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "engine/io/Utf8.h"
#include "engine/output/Writers.h"

namespace brellin {

namespace {

void resetBuffers(Conversion& c) {
    c.clusterLength = 0;
    c.latinLength = 0;
    c.wideLength = 0;
}

void appendLatin(Conversion& c, int code) {
    flushClusterIfAny(c);
    flushWideIfAny(c);
    if (c.latinLength >= kBufferCapacity) flushLatin(c);
    c.latinBuffer[c.latinLength++] = code;
}

void appendCluster(Conversion& c, int code) {
    flushLatinBeforeTibetan(c, code);
    flushWideIfAny(c);
    if (c.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c, flushCluster);
    c.clusterBuffer[c.clusterLength++].code = code;
}

void appendWide(Conversion& c, int code) {
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    if (c.wideLength >= kBufferCapacity) flushWide(c);
    c.wideBuffer[c.wideLength++] = code;
}

// A two-byte character of code page 936 (Chinese), decoded here: the
// buffers carry code points. A pair the code page does not hold is kept as
// its two bytes' characters, as a lone byte is.
void appendCp936(Conversion& c, int lead, int trail) {
    const int code = lead * 256 + trail;
    const int cp = c.cp936 != nullptr ? c.cp936->cp936ToUnicode[code & 0xFFFF] : 0;
    if (cp != 0) {
        appendWide(c, cp);
        return;
    }
    appendLatin(c, lead);
    appendLatin(c, trail);
}

// Stores the NS codes (U+0F00..U+0FFF, U+F300..U+F900) of UTF-16LE text that
// stand next in the reader's buffer, up to another character, the end of the
// buffered bytes or a full cluster buffer; returns the new length. What it
// stops at is read by the reader's usual path.
int takeNsRun(ByteReader& in, ClusterUnit* units, int length) {
    std::size_t count = 0;
    const uint8_t* p = in.available(count);
    std::size_t most = count / 2;
    const std::size_t room = static_cast<std::size_t>(kBufferCapacity - length);
    if (most > room) most = room;
    ClusterUnit* to = units + length;
    std::size_t k = 0;
    for (; k < most; ++k) {
        const int code = p[2 * k] | (p[2 * k + 1] << 8);
        if (static_cast<unsigned>(code - 0x0F00) > 0xFFu && static_cast<unsigned>(code - 0xF300) > 0x600u) break;
        to[k].code = code;
    }
    in.skip(2 * k);
    return length + static_cast<int>(k);
}

StatusCode finishReading(Conversion& c) {
    flushWideIfAny(c);
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    return kEndOfFile;
}

// Whether the source's table holds a non-empty record for a code.
bool isKnownCode(const Conversion& c, int code) {
    const int slot = codeSlot(encodingInfo(c.sourceEncoding).codeSlots, code);
    const char* record = c.legacyToUni.loaded() ? c.legacyToUni.record(slot) : nullptr;
    return record != nullptr && record[0] != '\0';
}

}  // namespace

StatusCode readFounderText(Conversion& c) {
    resetBuffers(c);
    ByteReader& in = c.sourceFile;
    const int firstLead = c.sourceEncoding == EncodingId::Fz ? 0xC0 : 0xB0;
    for (int b = in.get(); b >= 0; b = in.get()) {
        if (b <= 0x7F) {
            appendLatin(c, b);
            continue;
        }
        const int lead = b;
        const int trail = in.get();
        if (trail < 0) break;  // a lead byte at the end of the source is dropped
        const bool mappable = lead >= firstLead && trail >= 0x21 && trail <= 0x7E;
        if (mappable && lead == 0xB7 && (trail == 0x3C || trail == 0x3D)) {
            // Huaguang writes the double angle brackets as one code.
            const int bracket = trail == 0x3C ? '<' : '>';
            appendLatin(c, bracket);
            appendLatin(c, bracket);
        } else if (mappable) {
            appendCluster(c, lead * 256 + trail);
        } else {
            appendCp936(c, lead, trail);
        }
    }
    return finishReading(c);
}

StatusCode readCodeText(Conversion& c) {
    resetBuffers(c);
    ByteReader& in = c.sourceFile;
    // The Tibetan edition reads "?" followed by a 0 byte in a Tongyuan text as the code 0xF140.
    const bool questionMarkCode = c.edition == Edition::Tibetan && c.sourceEncoding == EncodingId::Ty;
    for (int b = in.get(); b >= 0; b = in.get()) {
        int lead = -1;
        int trail = -1;
        if (b == '?' && questionMarkCode) {
            const int next = in.get();
            if (next == 0) {
                lead = 0xF1;
                trail = 0x40;
            } else {
                in.unget(next);
                appendLatin(c, b);
                if (next < 0) break;
                continue;
            }
        } else if (b < 0x80) {
            appendLatin(c, b);
            continue;
        } else if (b == 0x80) {
            appendWide(c, 0x20AC);  // code page 936's euro sign
            continue;
        } else {
            lead = b;
            trail = in.get();
            if (trail < 0) break;  // a lead byte at the end of the source is dropped
        }
        const int code = lead * 256 + trail;
        if (isKnownCode(c, code))
            appendCluster(c, code);
        else
            appendCp936(c, lead, trail);
    }
    return finishReading(c);
}

StatusCode readNsUnicodeText(Conversion& c) {
    resetBuffers(c);
    ByteReader& in = c.sourceFile;
    // Bandrida and Tongyuan in Unicode text hold their codes as 16-bit units
    // (as Brellin writes them): a unit their table knows is one of their codes.
    const bool ns = c.sourceEncoding == EncodingId::NS;
    for (int code = readUnicodeTextCodePoint(in, c.sourceUtf8, c.invalidSourceSequences); code >= 0;
         code = readUnicodeTextCodePoint(in, c.sourceUtf8, c.invalidSourceSequences)) {
        if (code < 256)
            appendLatin(c, code);
        else if ((code >= 0x0F00 && code <= 0x0FFF) || (ns ? code >= 0xF300 && code <= 0xF900 : isKnownCode(c, code))) {
            appendCluster(c, code);
            // NS codes that follow in the reader's buffer are only stored: no
            // Latin or wide character waits after appendCluster.
            if (ns && !c.sourceUtf8) c.clusterLength = takeNsRun(in, c.clusterBuffer, c.clusterLength);
        } else
            appendWide(c, code);
    }
    return finishReading(c);
}

}  // namespace brellin
