// SPDX-License-Identifier: Apache-2.0
// The files around a run other than the target: the source (a file, "-" for
// standard input, a pipe, a FIFO or a device), the copy of a source that
// cannot be read twice, the table files and the stylesheet a run needs, each
// checked before any file is created.
#pragma once

#include <string>
#include <sys/stat.h>

#include "engine/core/Conversion.h"
#include "engine/io/TempFiles.h"

namespace brellin {

// True for the source name that means standard input.
inline bool isStandardInput(const char* path) { return path != nullptr && path[0] == '-' && path[1] == '\0'; }

// Opens the source ("-": standard input) into c.sourceFile and fills `info`
// with what it is. False, with c.failureReason set, when it cannot be opened
// or is a folder.
bool openSourceFile(Conversion& c, const char* sourcePath, struct stat& info);

// True when the target names the open source itself (any spelling, a link,
// or "-" when standard output is the source file).
bool targetIsSourceFile(const struct stat& source, const char* targetPath);

// Whether a run with these names reads its source twice (two passes through
// a Unicode intermediate document): legacy to legacy, or one legacy encoding
// between two formats.
bool runMayReadSourceTwice(const char* sourceEncodingName, const char* targetEncodingName,
                           const char* targetFormatName);

// True when the source is not a regular file that can be opened again from
// its start: "-", a pipe, a FIFO, a character device.
bool sourceIsStream(const char* sourcePath);

// Reads the whole source once into `copy`, a temporary file. kInitialized,
// or kNoSourceFile / kExceptionHappened with c.failureReason set.
StatusCode copySourceToTemporaryFile(Conversion& c, const char* sourcePath, TempFile& copy);

// The table files the run's loaders will read, checked to be present and
// regular before anything is written. kInitialized, or the loader's own
// status with c.failureReason naming the file.
StatusCode checkTableFilesPresent(Conversion& c);

// A stylesheet that exists must be a regular file (a FIFO or a device would
// hang or never end). kInitialized, or kNoStyleSheetFile with the reason. A
// stylesheet that does not exist is left to the web-page reader, which goes
// on without it.
StatusCode checkStylesheet(Conversion& c);

}  // namespace brellin
