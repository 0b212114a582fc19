// SPDX-License-Identifier: Apache-2.0
// A conversion context for tests of the transliteration-to-Unicode path: it
// reads a scheme's shipped letter table and a syllable list given by the
// test, and writes to a scratch target.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/clusters/Emitters.h"
#include "engine/transliteration/TransliterationToUnicode.h"
#include "support/TestSupport.h"

namespace brellin::test {

// Puts a scheme's shipped letter table, the given syllable list and the
// code page 936 table into a directory.
inline void writeSchemeTables(const std::string& dir, EncodingId scheme, const std::string& syllables) {
    const EncodingInfo& info = encodingInfo(scheme);
    writeFile(dir + "/" + info.toUnicodeTable, readFile(shippedTables() + info.toUnicodeTable));
    writeFile(dir + "/" + info.syllableTable, syllables);
    writeFile(dir + "/CP936toUnicodeTable.TXT", readFile(shippedTables() + "CP936toUnicodeTable.TXT"));
    writeFile(dir + "/EnglishWords.tbl", readFile(shippedTables() + "EnglishWords.tbl"));
}

class SchemeRun {
public:
    SchemeRun(EncodingId scheme, FileFormat target, const std::string& syllables = "ka\n")
        : c_(std::make_unique<Conversion>()) {
        writeSchemeTables(dir_.path(), scheme, syllables);
        c_->sourceEncoding = scheme;
        c_->targetEncoding = EncodingId::Unicode;
        c_->targetFormat = target;
        c_->sourceFormat = FileFormat::Text;
        c_->direction = Direction::LegacyToUnicode;
        c_->TableDirectory = dir_.path() + "/";
        EXPECT_EQ(loadAwToUnicodeTables(*c_), kAwToUnicodeTableLoaded);
        EXPECT_TRUE(c_->targetFile.open(dir_.file("target").c_str()));
    }
    ~SchemeRun() { freeAwToUnicodeTables(*c_); }
    Conversion& c() { return *c_; }
    int convert(const std::string& word) { return convertSyllable(*c_, word.data(), static_cast<int>(word.size())); }
    const std::string tableDirectory() const { return dir_.path() + "/"; }
    // Puts a run into the cluster buffer and flushes it through the word classification.
    StatusCode emit(const std::string& run) {
        c_->clusterLength = 0;
        for (unsigned char ch : run) c_->clusterBuffer[c_->clusterLength++] = {ch, 0};
        return emitTransliterationToUnicode(*c_);
    }
    // A Unicode-text target read back as UTF-8; closes the target.
    std::string utf8() {
        std::string out;
        for (int cp : codePoints()) {
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        return out;
    }
    // Everything written so far; closes the target.
    std::string bytes() {
        c_->targetFile.close();
        return readFile(dir_.file("target"));
    }
    std::vector<int> codePoints() {
        const std::string b = bytes();
        std::vector<int> out;
        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
            out.push_back(static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8));
        return out;
    }

private:
    ScratchDir dir_;
    std::unique_ptr<Conversion> c_;
};

}  // namespace brellin::test
