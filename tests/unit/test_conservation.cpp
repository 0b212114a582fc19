// SPDX-License-Identifier: Apache-2.0
// Every character kept: a document in many scripts goes from Unicode to a
// legacy encoding and back through every family of paths (text, RTF, web
// page; one pass each way and two passes), and every character that is not
// Tibetan comes back as it was, or, where the format cannot hold it (8-bit
// text), as a "?" the run counted. No intermediate document holds a zero or
// control byte that the source did not have.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Converter.h"
#include "engine/io/CodePages.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Accents, typographic marks, Greek, Cyrillic, Chinese, Devanagari, letters
// and signs without a code page 936 form, a character beyond 16 bits, and Tibetan.
const std::string kPolyglot =
    "Grüße réécrire naïve ’quote’ “q” a–b € Ελληνικά Русский 中文字 देवनागरी ṃ ŋ ✓ 😀 "
    "བཀྲ་ཤིས་བདེ་ལེགས། end\n";

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::u32string tibetanOf(const std::u32string& text) {
    std::u32string out;
    for (char32_t cp : text)
        if (cp >= 0x0F00 && cp <= 0x0FFF) out += cp;
    return out;
}

std::string utf16Document(const std::u32string& text) {
    std::string out = "\xFF\xFE";
    auto unit = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (char32_t cp : text) {
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// A Unicode RTF document as word processors write it: \uN with a fallback.
std::string unicodeRtf(const std::u32string& text) {
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Microsoft Himalaya;}}"
                      "\\pard\\plain ";
    auto u = [&](char32_t v) { out += "\\u" + std::to_string(static_cast<int16_t>(v)) + "?"; };
    for (char32_t cp : text) {
        if (cp == '\n') out += "\\par ";
        else if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp >= 0x10000) {
            u(0xD800 + ((cp - 0x10000) >> 10));
            u(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            u(cp);
        }
    }
    return out + "}";
}

// The characters the test follows: those above ASCII that are not Tibetan
// (ASCII words may be read as transliterated syllables on the way back).
std::u32string followed(const std::u32string& text) {
    std::u32string out;
    for (char32_t cp : text)
        if (cp >= 0x80 && !(cp >= 0x0F00 && cp <= 0x0FFF)) out += cp;
    return out;
}

bool hasStrayControlByte(const std::string& bytes, bool utf16) {
    if (utf16) return false;  // a zero byte is half of every ASCII unit
    for (unsigned char b : bytes)
        if (b < 0x20 && b != '\n' && b != '\r' && b != '\t') return true;
    return false;
}

struct Step {
    const char* from;
    const char* to;
    const char* format;
    const char* extension;
};

struct Chain {
    const char* name;
    std::function<std::string()> source;  // a Unicode document
    const char* sourceExtension;
    std::vector<Step> steps;              // the last one writes UTF-8 Unicode text
    bool eightBit = false;                // a step writes 8-bit text: "?" for what code page 936 lacks
    bool tibetanBack = false;             // the Tibetan comes back as it was too (ASCII words read as
                                          // transliteration, and tables without a tsheg, are another matter)
};

}  // namespace

TEST(Conservation, EveryNonTibetanCharacterComesBack) {
    const std::u32string text = decodeUtf8(kPolyglot);
    const std::string utf8Page = "<html><head><meta charset=\"utf-8\"></head><body><p>" +
                                 kPolyglot.substr(0, kPolyglot.size() - 1) + "</p></body></html>";
    const std::vector<Chain> chains = {
        {"UTF-16 text, TMW RTF", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "TMW", "rtf", ".rtf"}, {"TMW", "Unicode", "utf8", ".txt"}}, false, true},
        {"UTF-16 text, TMW web page", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "TMW", "webpage", ".html"}, {"TMW", "Unicode", "utf8", ".txt"}}, false, true},
        {"UTF-8 text, Wylie UTF-8", [&] { return kPolyglot; }, ".txt",
         {{"Unicode", "Wylie", "utf8", ".txt"}, {"Wylie", "Unicode", "utf8", ".txt"}}},
        {"UTF-16 text, ALA-LC UTF-16", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "LCWylie", "UnicodeTXT", ".txt"}, {"LCWylie", "Unicode", "utf8", ".txt"}}},
        {"UTF-16 text, NS RTF", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "NS", "rtf", ".rtf"}, {"NS", "Unicode", "utf8", ".txt"}}, false, true},
        {"UTF-16 text, NS web page", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "NS", "webpage", ".html"}, {"NS", "Unicode", "utf8", ".txt"}}, false, true},
        {"UTF-16 text, Bandrida UTF-16", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "Bzd", "UnicodeTXT", ".txt"}, {"Bzd", "Unicode", "utf8", ".txt"}}},
        {"Unicode RTF, TMW RTF", [&] { return unicodeRtf(text); }, ".rtf",
         {{"Unicode", "TMW", "rtf", ".rtf"}, {"TMW", "Unicode", "rtf", ".rtf"}, {"Unicode", "Wylie", "utf8", ".txt"},
          {"Wylie", "Unicode", "utf8", ".txt"}}},
        {"UTF-8 page, TMW page", [&] { return utf8Page; }, ".html",
         {{"Unicode", "TMW", "webpage", ".html"}, {"TMW", "Unicode", "webpage", ".html"},
          {"Unicode", "Wylie", "utf8", ".txt"}, {"Wylie", "Unicode", "utf8", ".txt"}}},
        {"two passes: TMW RTF to Wylie", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "TMW", "rtf", ".rtf"}, {"TMW", "Wylie", "UnicodeTXT", ".txt"}, {"Wylie", "Unicode", "utf8", ".txt"}}},
        {"8-bit Wylie text", [&] { return utf16Document(text); }, ".txt",
         {{"Unicode", "Wylie", "txt", ".txt"}, {"Wylie", "Unicode", "utf8", ".txt"}}, true},
    };
    const CodePage* cp936 = findCodePage(936);
    ASSERT_NE(cp936, nullptr);
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        ScratchDir dir;
        std::string previous = dir.file(std::string("s0") + chain.sourceExtension);
        writeFile(previous, chain.source());
        int64_t replaced = 0;
        for (std::size_t i = 0; i < chain.steps.size(); ++i) {
            const Step& step = chain.steps[i];
            const std::string next = dir.file("s" + std::to_string(i + 1) + step.extension);
            ConversionRequest request;
            request.sourcePath = previous;
            request.targetPath = next;
            request.sourceEncoding = step.from;
            request.targetEncoding = step.to;
            request.targetFormat = step.format;
            request.tableDirectory = shippedTables();
            ConversionReport report;
            const StatusCode status = convert(request, &report);
            ASSERT_TRUE(isConversionDone(status)) << step.from << " -> " << step.to << ": " << statusMessage(status);
            replaced += report.replacedCharacters;
            EXPECT_EQ(report.invalidSourceSequences, 0);
            EXPECT_FALSE(hasStrayControlByte(readFile(next), std::string(step.format) == "UnicodeTXT"))
                << step.from << " -> " << step.to << " " << step.format;
            previous = next;
        }
        std::u32string expected = followed(text);
        int64_t lost = 0;
        if (chain.eightBit) {
            for (char32_t& cp : expected) {
                unsigned char bytes[2];
                if (cp936->encode(cp, bytes) == 0) {
                    cp = '?';
                    ++lost;
                }
            }
            std::u32string withoutAscii;
            for (char32_t cp : expected)
                if (cp != '?') withoutAscii += cp;
            expected = withoutAscii;  // "?" is ASCII: not followed
        }
        EXPECT_EQ(followed(decodeUtf8(readFile(previous))), expected);
        if (chain.tibetanBack) EXPECT_EQ(tibetanOf(decodeUtf8(readFile(previous))), tibetanOf(text));
        EXPECT_EQ(replaced, lost);
    }
}
