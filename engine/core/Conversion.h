// SPDX-License-Identifier: Apache-2.0
// The conversion context: everything one conversion run reads and writes.
//
// Engine operations are plain functions over this object, named after what
// they do (setUpConversion, flushCluster, readRtfControl ...). Nothing in the
// engine is a mutable global, so two conversions with two contexts can run
// side by side in one process. The only shared object is the read-only code
// page 936 table set, built once.
#pragma once

#include "engine/clusters/PendingBuffers.h"
#include "engine/core/ConversionState.h"
#include "engine/core/Status.h"
#include "engine/html/HtmlState.h"
#include "engine/io/CodePages.h"
#include "engine/output/OutputState.h"
#include "engine/rtf/RtfState.h"
#include "engine/tables/Cp936.h"
#include "engine/tables/Tables.h"

namespace brellin {

struct Conversion : ConversionState, PendingBuffers, OutputState, RtfState, HtmlState, LoadedTables {
    Conversion() = default;
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // The user-interface edition; the Tibetan edition writes larger Tibetan
    // font sizes and reads one extra Tongyuan code.
    Edition edition = Edition::English;
    // Code page 936 tables, set by buildCp936Tables (built at the first look).
    Cp936View cp936;
    // Depth of the entry point's own re-entry (two-pass conversions).
    int nesting = 0;

    // findCodePage(number), kept for the number last asked: readers and
    // writers ask for the code page of the font or document in force for
    // every character beyond ASCII, and the pages are process-wide and never
    // change, so the pointer stays valid.
    const CodePage* codePage(int number) const {
        if (number != lastCodePageNumber_) {
            lastCodePage_ = findCodePage(number);
            lastCodePageNumber_ = number;
        }
        return lastCodePage_;
    }

private:
    mutable int lastCodePageNumber_ = -1;
    mutable const CodePage* lastCodePage_ = nullptr;
};

}  // namespace brellin
