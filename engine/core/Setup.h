// SPDX-License-Identifier: Apache-2.0
// Opening a run: set-up of both files, names, direction and source format.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// Opens the source ("-": standard input), checks the target's name, resolves
// the encoding and format names, computes the direction and sniffs the source
// format. 23 on success; otherwise 19, 20 (no target name), 21, 22, 25, 32,
// 64, 65, or 67 when the target is the source file itself. The target is not
// opened: the router creates it once every refusal is decided. After 19 no
// file is open, otherwise the source.
StatusCode setUpConversion(Conversion& c, const char* sourcePath, const char* targetPath,
                           const char* sourceEncodingName, const char* targetEncodingName,
                           const char* targetFormatName);

// Closes the source, then the target, each only if open. Remembers whether the
// target could be written completely (targetWriteFailed). Returns 0.
int closeConversionFiles(Conversion& c);

}  // namespace brellin
