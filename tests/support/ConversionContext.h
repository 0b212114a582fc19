// SPDX-License-Identifier: Apache-2.0
// A conversion context for calling engine operations directly: the encodings,
// formats and direction of a run, a target file in a scratch folder, tables
// from a fixture set, and the target's bytes read back.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Conversion.h"
#include "support/TestSupport.h"

namespace brellin::test {

class ConversionContext {
public:
    ConversionContext(EncodingId source, EncodingId target, FileFormat sourceFormat, FileFormat targetFormat,
                      const std::string& tables = "")
        : c_(std::make_unique<Conversion>()) {
        c_->sourceEncoding = source;
        c_->targetEncoding = target;
        c_->sourceFormat = sourceFormat;
        c_->targetFormat = targetFormat;
        c_->direction = source == EncodingId::Unicode ? Direction::UnicodeToLegacy : Direction::LegacyToUnicode;
        c_->sourceFontNumbers.fill(-1);
        c_->targetFontNumbers.fill(-1);
        c_->TableDirectory = tables.empty() ? fixtureTables("clusters") : tables;
        targetPath_ = scratch_.file("target");
        c_->targetFile.open(targetPath_.c_str());
    }
    ~ConversionContext() { freeAllTables(*c_); }

    Conversion& operator*() { return *c_; }
    Conversion* operator->() { return c_.get(); }

    // Code page 936 tables of the fixture set.
    void useCp936() {
        cp936_ = std::make_unique<Cp936Tables>();
        parseCp936TableFile(c_->TableDirectory + "CP936toUnicodeTable.TXT", *cp936_);
        c_->cp936 = cp936_.get();
    }
    // A source file with these bytes, open for reading.
    void source(const std::string& bytes) {
        const std::string path = scratch_.file("source");
        writeFile(path, bytes);
        c_->sourceFile.open(path.c_str());
    }
    void cluster(std::initializer_list<int> codes) {
        for (int code : codes) c_->clusterBuffer[c_->clusterLength++].code = code;
    }
    void latin(const std::string& text) {
        for (unsigned char ch : text) c_->latinBuffer[c_->latinLength++] = ch;
    }
    // Everything written so far (the target is closed).
    std::string output() {
        c_->targetFile.close();
        return readFile(targetPath_);
    }

private:
    ScratchDir scratch_;
    std::unique_ptr<Conversion> c_;
    std::unique_ptr<Cp936Tables> cp936_;
    std::string targetPath_;
};

}  // namespace brellin::test
