// SPDX-License-Identifier: Apache-2.0
// The one header a front end includes: build a request, call convertDocument,
// show the message of the status it returns.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Conversion.h"
#include "engine/core/Encodings.h"
#include "engine/core/Status.h"
#include "engine/io/TargetFile.h"

namespace brellin {

// The single entry point of the engine. Converts the source document into the
// target document and returns exactly one status; 18 is success. The encoding
// names are short names ("TMW", "Unicode"), the format name one of "txt",
// "rtf", "UnicodeTXT", "webpage", "utf8", and the stylesheet path "null" when
// there is none. A run that succeeds returns 18, or 68 when it counted
// characters it could not keep as they are (c.replacedCharacters,
// c.invalidSourceSequences). c.TableDirectory (ending with "/") and c.edition are read; both files
// are closed and no table is loaded when it returns.
StatusCode convertDocument(Conversion& c, const char* sourcePath, const char* targetPath,
                           const char* sourceEncodingName, const char* targetEncodingName,
                           const char* targetFormatName, const char* stylesheetPath);

struct ConversionRequest {
    std::string sourcePath;
    std::string targetPath;
    std::string sourceEncoding;  // short name
    std::string targetEncoding;  // short name
    std::string targetFormat;    // "txt", "rtf", "UnicodeTXT" or "webpage"
    std::string stylesheetPath = "null";
    std::string tableDirectory;  // empty: the current directory
    Edition edition = Edition::English;
    // A run that finds no text of the source encoding returns 69 and writes
    // no target; false writes the unchanged copy and returns 18.
    bool refuseNothingToConvert = true;
    // In memory instead of files: with sourceInMemory the source is the
    // bytes of `sourceBytes` (kept alive by the caller for the run), and with
    // `targetBytes` set the target is written into memory and moved there on
    // success. sourcePath and targetPath then only name them in messages.
    bool sourceInMemory = false;
    std::span<const uint8_t> sourceBytes;
    MemoryBytes* targetBytes = nullptr;
    // In a run to Unicode, a single blank typed after a tsheg inside a
    // Tibetan run (for the line breaking of word processors before Unicode)
    // is dropped; true keeps such blanks.
    bool keepTshegBlanks = false;
    // The font of Unicode Tibetan in RTF and page targets; empty: "Microsoft
    // Himalaya". A name isUsableFontName refuses is not used (the default is).
    std::string unicodeFont;
};

// Whether a font name can be written into an RTF font table and a page's
// face attribute as it stands: 1 to 64 printable ASCII characters, none of
// ; { } \ " ' < > &.
bool isUsableFontName(const std::string& name);

// What a finished run counted, for the warning of status 68.
struct ConversionReport {
    int64_t replacedCharacters = 0;      // written as "?": the target format cannot hold them
    int64_t invalidSourceSequences = 0;  // ill-formed UTF-8 of the source, read as U+FFFD
    int64_t convertedUnits = 0;          // units of the source encoding converted (0: status 69)
    int64_t droppedTshegBlanks = 0;      // blanks typed after tshegs, dropped (keepTshegBlanks off)
};

// Runs one request in a fresh conversion context.
StatusCode convert(const ConversionRequest& request);
// The same, also giving the run's counts.
StatusCode convert(const ConversionRequest& request, ConversionReport* report);
// The same, also giving what went wrong with a file in the system's words
// ("cannot write the target t.txt: No space left on device"), or "" when the
// status says it all. Front ends show it after the status message.
StatusCode convert(const ConversionRequest& request, std::string& reason);
// The same for a batch: a converted target that replaces a file is left in
// `pending`, written but neither synced nor in place (see PendingTarget in
// engine/io/TargetFile.h), so that many are synced at once. `report`, when
// given, receives the run's counts.
StatusCode convert(const ConversionRequest& request, std::string& reason, PendingTarget* pending,
                   ConversionReport* report = nullptr);

// The status message followed by the reason, when there is one.
std::string messageWithReason(StatusCode status, const std::string& reason, Edition edition = Edition::English);

// The directory that holds the table files, by the first rule that applies:
// an explicit directory (command-line option), the BRELLIN_TABLES environment
// variable, the installed data directory when it holds the tables (that of
// the installation the program runs from, then the one compiled in; see
// InstallPaths.h), and otherwise the current directory. The result ends with "/".
std::string findTableDirectory(const std::string& explicitDirectory);

// Directory with "/" appended when it does not end with one ("" stays "./").
std::string withTrailingSlash(const std::string& directory);

}  // namespace brellin
