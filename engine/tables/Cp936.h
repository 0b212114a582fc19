// SPDX-License-Identifier: Apache-2.0
// Code page 936 tables: Chinese characters and other non-Tibetan text of the
// Chinese-system encodings travel in code page 936 while the engine's pivot is
// Unicode. The two tables are built from "CP936toUnicodeTable.TXT" the first
// time a run needs them and are then shared, read-only, by every conversion
// of the process.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Status.h"

namespace brellin {

struct Conversion;

struct Cp936Tables {
    uint16_t cp936ToUnicode[65536];  // index: lead byte * 256 + trail byte; 0 = no mapping
    uint16_t unicodeToCp936[65536];  // index: code point; 0 = no mapping
};

// Makes the tables of the run's table directory available in c.cp936: 63 when
// they are ready (built now or earlier in this process), 62 when the table
// file cannot be opened (a later run tries again). Safe to call from several
// threads; each directory's tables are built once.
StatusCode buildCp936Tables(Conversion& c);

// Parses one table file into `tables` (both tables cleared first); false when
// the file cannot be opened.
bool parseCp936TableFile(const std::string& path, Cp936Tables& tables);

}  // namespace brellin
