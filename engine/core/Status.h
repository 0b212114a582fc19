// SPDX-License-Identifier: Apache-2.0
// Status codes: every engine operation returns one, and the entry point
// returns exactly one per conversion. The numbering is fixed; the messages are
// the program's own texts, shown to the user as they stand (blanks included).
#pragma once

namespace brellin {

enum StatusCode : int {
    kPushed = 0,
    kStackFull = 1,
    kNothingOnStack = 2,
    kPopped = 3,
    kControlSymbol = 4,
    kControlWord = 5,
    kSpecialControlWord = 6,
    kTextBufferEmpty = 7,
    kTranslationDone = 8,
    kNoFontFileId = 9,
    kNotRtfFile = 10,
    kThisIsRtfFile = 11,
    kNoDeff = 12,
    kFontTableProcessed = 13,
    kEndOfBuffer = 14,
    kNoCertainTibetanFont = 15,
    kNoFontTable = 16,
    kExceptionHappened = 17,
    kConversionDone = 18,
    kNoSourceFile = 19,
    kNoTargetFile = 20,
    kWrongSourceEncodingName = 21,
    kWrongTargetEncodingName = 22,
    kInitialized = 23,
    kWrongSourceFileFormat = 24,
    kWrongTargetFormatName = 25,
    kUnknownDirection = 26,
    kSameEncoding = 27,
    kEndOfFile = 28,
    kGotTheDeff = 29,
    kNoTableFile = 30,
    kWrongBytes = 31,
    kEmptySourceFile = 32,
    kNotEnoughMemory = 33,
    kFontTablePresent = 34,
    kMappingTableLoaded = 35,
    kMemoryFreed = 36,
    kWrongSourceFile = 37,
    kWrongTargetFileFormat = 38,
    kUseOfficeForThis = 39,
    kBodyTagFound = 40,
    kFontTagFound = 41,
    kOtherTagFound = 42,
    kNoVowelTable = 43,
    kVowelTableLoaded = 44,
    kNoUnicodeToAwTable = 45,
    kUnicodeToAwTableLoaded = 46,
    kUnicodeToAwDone = 47,
    kAwToUnicodeTableLoaded = 48,
    kNeedFileName = 49,
    kClosingTag = 50,
    kNonLatinCharacterCode = 51,
    kNoSyllableTable = 52,
    kLinkTag = 53,
    kStyleTag = 54,
    kClosingStyleTag = 55,
    kCommentTag = 56,
    kStyleTagWithFont = 57,
    kSimpleTag = 58,
    kTagWithAttributes = 59,
    kNoStyleSheetFile = 60,
    kNoAwToUnicodeTable = 61,
    kCp936TableUnavailable = 62,
    kCp936TablesReady = 63,
    kUnicodeBigEndianSource = 64,
    kUtf8Source = 65,
    kDoctypeTag = 66,
    // Added after the original 67: a target that names the source file itself
    // is refused before it is opened, so the source is never truncated.
    kSameSourceAndTarget = 67,
    // Success with a warning: the target holds every character of the source
    // but some that its format cannot hold (written as "?"), or the source
    // held ill-formed UTF-8 (read as U+FFFD). The counts are in the run's report.
    kDoneWithReplacements = 68,
    // A warning, not a success: the source held no text of the source
    // encoding (no font of its family, no Tibetan, no transliterated letter),
    // so nothing would be converted. No target is written; an existing one is
    // left as it was.
    kNothingConverted = 69,
};

inline constexpr int kStatusCount = 70;

// Whether a run's status is a success (the target was written).
inline bool isConversionDone(int status) { return status == 18 || status == 68; }

enum class Edition : int { English = 0, Chinese = 1, Tibetan = 2 };

// The message of a status in an edition. Chinese and Tibetan texts are UTF-8;
// entries an edition does not translate fall back to the English text.
// An index outside the table gives an empty text.
const char* statusMessage(int status, Edition edition = Edition::English);

}  // namespace brellin
