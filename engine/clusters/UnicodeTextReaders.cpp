// SPDX-License-Identifier: Apache-2.0
// The readers of Unicode text (UTF-16LE after the byte order mark, or UTF-8) for
// targets from Unicode: Tibetan to the cluster buffer, other characters below
// 256 to the Latin buffer, the rest to the wide buffer.
#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "engine/io/Utf8.h"
#include "engine/output/Writers.h"

namespace brellin {

namespace {

struct UnicodeTextReader {
    FlushFn flush;         // the flush of the cluster buffer
    int lastTibetan;       // Tibetan is U+0F00 up to this code point
    bool lineBreaksInRtf;  // CR and LF also go to an RTF target at once (as white space)
};

// The reader's flush, counting the units it converts (flushCluster counts its own).
void flushCounted(Conversion& c, FlushFn flush) {
    if (flush != flushCluster) c.convertedUnits += c.clusterLength;
    flush(c);
}

// Stores the Tibetan characters (U+0F00..lastTibetan, U+0F0C as U+0F0B) that
// stand next in the reader's buffer, up to the first other character, the
// end of the buffered bytes or a full cluster buffer; returns the new length.
// What it stops at is read by the reader's usual path.
int takeTibetanRun(ByteReader& in, bool utf8, int lastTibetan, ClusterUnit* units, int length) {
    std::size_t count = 0;
    const uint8_t* p = in.available(count);
    std::size_t i = 0;
    if (!utf8) {
        // UTF-16LE: no Tibetan unit is a surrogate or the end mark.
        std::size_t most = count / 2;
        const std::size_t room = static_cast<std::size_t>(kBufferCapacity - length);
        if (most > room) most = room;
        const unsigned span = static_cast<unsigned>(lastTibetan - 0x0F00);
        ClusterUnit* to = units + length;
        std::size_t k = 0;
        for (; k < most; ++k) {
            const int code = p[2 * k] | (p[2 * k + 1] << 8);
            if (static_cast<unsigned>(code - 0x0F00) > span) break;
            to[k].code = code == 0x0F0C ? 0x0F0B : code;
        }
        in.skip(2 * k);
        return length + static_cast<int>(k);
    } else {
        // UTF-8: U+0F00..U+0FFF are E0 BC..BF 80..BF, always well formed.
        while (length < kBufferCapacity && count - i >= 3) {
            if (p[i] != 0xE0 || p[i + 1] < 0xBC || p[i + 1] > 0xBF || p[i + 2] < 0x80 || p[i + 2] > 0xBF) break;
            int code = 0x0F00 + ((p[i + 1] - 0xBC) << 6) + (p[i + 2] - 0x80);
            if (code > lastTibetan) break;
            if (code == 0x0F0C) code = 0x0F0B;
            units[length++].code = code;
            i += 3;
        }
    }
    in.skip(i);
    return length;
}

StatusCode readUnicodeText(Conversion& c, const UnicodeTextReader& reader) {
    c.clusterLength = 0;
    c.latinLength = 0;
    c.wideLength = 0;
    ByteReader& in = c.sourceFile;
    const bool echoLineBreaks = c.targetFormat == FileFormat::WebPage ||
                                (reader.lineBreaksInRtf && c.targetFormat == FileFormat::Rtf);
    for (;;) {
        int code = readUnicodeTextCodePoint(in, c.sourceUtf8, c.invalidSourceSequences);
        if (code < 0) break;
        if (code == 0x0F0C) code = 0x0F0B;  // the non-breaking tsheg converts as a tsheg
        if (code >= 0x0F00 && code <= reader.lastTibetan) {
            flushLatinBeforeTibetan(c, code);
            flushWideIfAny(c);
            if (c.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c, reader.flush);
            c.clusterBuffer[c.clusterLength++].code = code;
            // The Tibetan that follows, while it is in the reader's buffer and
            // the cluster buffer has room: no Latin or wide character waits
            // now, so each such character is only stored.
            c.clusterLength = takeTibetanRun(in, c.sourceUtf8, reader.lastTibetan, c.clusterBuffer, c.clusterLength);
            continue;
        }
        if (c.clusterLength > 0) flushCounted(c, reader.flush);
        if (code < 256) {
            flushWideIfAny(c);
            if (c.latinLength >= kBufferCapacity) flushLatin(c);
            c.latinBuffer[c.latinLength++] = code;
            // White space only: the line break itself is written by the Latin flush.
            if ((code == '\r' || code == '\n') && echoLineBreaks) c.targetFile.put(code);
        } else {
            flushLatinIfAny(c);
            if (c.wideLength >= kBufferCapacity) flushWide(c);
            c.wideBuffer[c.wideLength++] = code;
        }
    }
    if (c.clusterLength > 0) flushCounted(c, reader.flush);
    flushLatinIfAny(c);
    flushWideIfAny(c);
    return kEndOfFile;
}

}  // namespace

StatusCode readUnicodeTextForTransliteration(Conversion& c) {
    return readUnicodeText(c, {emitTransliteration, 0x0FD0, false});
}

StatusCode readUnicodeTextForGlyphs(Conversion& c) { return readUnicodeText(c, {emitGlyphRuns, 0x0FCF, true}); }

StatusCode readUnicodeTextForCodes(Conversion& c) { return readUnicodeText(c, {flushCluster, 0x0FCF, true}); }

}  // namespace brellin
