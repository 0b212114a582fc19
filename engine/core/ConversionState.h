// SPDX-License-Identifier: Apache-2.0
// The state of one conversion run that set-up fills and every later step reads:
// the two open files, the encodings, direction and formats, the RTF font-number
// state, the table directory and the external stylesheet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Encodings.h"
#include "engine/io/ByteReader.h"
#include "engine/io/ByteWriter.h"

namespace brellin {

class PendingTarget;

inline constexpr int kFontNumberSlots = 200;
inline constexpr int kLatinFontSlots = 100;
inline constexpr int kMaxTableDirectoryLength = 1000;

struct ConversionState {
    ByteReader sourceFile;
    ByteWriter targetFile;
    EncodingId sourceEncoding = EncodingId::None;
    EncodingId targetEncoding = EncodingId::None;
    Direction direction = Direction::Unset;
    FileFormat sourceFormat = FileFormat::None;
    FileFormat targetFormat = FileFormat::None;

    // RTF font-number state, filled by the font-table pass.
    std::array<int, kFontNumberSlots> sourceFontNumbers{};
    std::array<int, kFontNumberSlots> targetFontNumbers{};
    int firstTargetFontNumber = 0;
    std::array<int, kFontNumberSlots> matchedSourceFonts{};
    int matchedSourceFontCount = 0;
    std::array<int, kLatinFontSlots> latinFontNumbers{};
    int latinFontCount = 0;
    int defaultFontNumber = 0;
    int defaultFontSize = 0;
    int defaultInSourceFont = 0;
    int fontTableSeen = 0;

    // Directory put in front of every table file name; ends with "/".
    std::string TableDirectory = "./";
    // External stylesheet of a web-page source, or "null" for none.
    std::string stylesheetPath = "null";

    // Set when the target could not be written completely, or the source could
    // not be read to its end: the run then fails instead of reporting success.
    bool targetWriteFailed = false;
    bool sourceReadFailed = false;

    // Unicode text is UTF-16LE with a byte order mark ("UnicodeTXT"), or UTF-8
    // ("utf8" targets; sources with or without a byte order mark).
    bool sourceUtf8 = false;
    bool targetUtf8 = false;
    // A UTF-8 target writes LF line ends: the CR of a CR LF is held here.
    bool targetHeldCr = false;

    // The code page non-Tibetan text of the target is written in: an RTF
    // target's \ansicpg, a web page's declared charset (kCodePageUtf8 for
    // UTF-8); 0 when the target declares none (characters then go out as
    // references: \uN, &#N;).
    int targetCodePage = 0;
    // A web-page source: the charset it declares (sourceCodePage 0 when it
    // declares none, or one Brellin does not know).
    bool sourceCharsetDeclared = false;
    int sourceCodePage = 0;

    // Counted over the whole run, both passes of two: characters the target
    // format could not hold (written as "?"), and ill-formed UTF-8 sequences
    // of the source (read as U+FFFD).
    int64_t replacedCharacters = 0;
    int64_t invalidSourceSequences = 0;
    // Units of the source encoding handed to an emitter in the run (both
    // passes of two), counted per flush, not per byte: none means the
    // source held nothing to convert.
    int64_t convertedUnits = 0;
    // Blanks typed after tshegs for line breaking: word processors before
    // Unicode broke lines only at blanks, so typists of legacy-font documents
    // put one after every tsheg. In a run to Unicode a single blank between a
    // tsheg and the next Tibetan is dropped unless keepTshegBlanks is set
    // (the request's choice); droppingTshegBlanks is the rule in force for
    // the pass (never in the first pass of two, whose target is not the
    // user's), and droppedTshegBlanks counts what was dropped.
    bool keepTshegBlanks = false;
    bool droppingTshegBlanks = false;
    int64_t droppedTshegBlanks = 0;
    // The Unicode Tibetan code point the emitters wrote last, while nothing
    // else has been written after it; 0 otherwise. Kept by the emitters to
    // Unicode while droppingTshegBlanks (a tsheg), and by the EWTS writer
    // (a blank between shads or letters is written "_").
    int lastTibetanWritten = 0;
    // Whether a run that converted nothing ends with status 69 instead of
    // writing a copy of the source (front ends: yes; tests of the reading
    // loops that judge the bytes of documents without Tibetan: no).
    bool refuseNothingToConvert = true;

    // What went wrong with a file, in the system's words, when a run fails
    // or is refused over one: "cannot write the target t.txt: No space left
    // on device". Empty when the status says it all. Front ends show it after
    // the status message.
    std::string failureReason;
    // Set by the two-pass sequence for its first pass: the target is the
    // run's own intermediate file, written directly instead of replaced.
    bool targetIsIntermediate = false;
    // When set (a batch), a finished target that replaces a file is handed
    // over here, written but neither synced nor in place; the caller syncs
    // many at once and puts each in place.
    PendingTarget* pendingTarget = nullptr;

    // A run over memory (the library's buffers): with sourceInMemory the
    // source is the `memorySourceSize` bytes at `memorySource` instead of a
    // file; with memoryTarget set the target is written into memory and its
    // bytes are moved there on success. The source and target names of such
    // a run only name them in messages. A two-pass run with either in memory
    // keeps its intermediate document in memory too.
    bool sourceInMemory = false;
    const uint8_t* memorySource = nullptr;
    std::size_t memorySourceSize = 0;
    MemoryBytes* memoryTarget = nullptr;
};

}  // namespace brellin
