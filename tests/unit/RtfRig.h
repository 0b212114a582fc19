// SPDX-License-Identifier: Apache-2.0
// A conversion context over an RTF source held in memory, for the RTF unit
// tests: the source bytes go to a scratch file, the target is read back.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Conversion.h"
#include "support/TestSupport.h"

namespace brellin::test {

class RtfRig {
public:
    RtfRig(const std::string& source, EncodingId from, EncodingId to, FileFormat targetFormat)
        : c(std::make_unique<Conversion>()) {
        writeFile(dir.file("source.rtf"), source);
        c->sourceFile.open(dir.file("source.rtf").c_str());
        c->targetFile.open(dir.file("target").c_str());
        c->sourceEncoding = from;
        c->targetEncoding = to;
        c->direction = from == EncodingId::Unicode ? Direction::UnicodeToLegacy : Direction::LegacyToUnicode;
        c->sourceFormat = FileFormat::Rtf;
        c->targetFormat = targetFormat;
        c->sourceFontNumbers.fill(-1);
        c->targetFontNumbers.fill(-1);
    }
    // Everything written so far; closes the target.
    std::string output() {
        c->targetFile.close();
        return readFile(dir.file("target"));
    }
    // The source bytes not read yet.
    std::string rest() {
        std::string s;
        for (int b = c->sourceFile.get(); b >= 0; b = c->sourceFile.get()) s.push_back(static_cast<char>(b));
        return s;
    }

    ScratchDir dir;
    std::unique_ptr<Conversion> c;
};

}  // namespace brellin::test
