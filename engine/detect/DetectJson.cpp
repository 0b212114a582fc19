// SPDX-License-Identifier: Apache-2.0
// The inspection as JSON for programs. Keys are stable (documented in
// brellin(1)); values absent from the inspection are null.
#include <cstdio>

#include "engine/detect/Detect.h"

namespace brellin {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

// A string that is not valid UTF-8 (a file name) is written with U+FFFD for
// each byte that does not belong to a character, so the JSON stays valid.
std::string validUtf8(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The sequence length comes from the lead byte alone. C0, C1 and F5–FF are never leads,
        // and a continuation byte met here gets 0, so it is replaced.
        int len = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        // Every byte after the lead must have the form 10xxxxxx. When a sequence is broken or cut
        // off at the end, only its lead byte is replaced and the scan resumes at the next byte, so
        // "A\xC3(" becomes A, U+FFFD, (.
        for (int k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok) {
            out.append(s, i, static_cast<std::size_t>(len));
            i += static_cast<std::size_t>(len);
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// An encoding is written by its short name from encodingInfo, and None becomes the JSON literal
// null rather than a string.
std::string encodingOrNull(EncodingId e) {
    return e == EncodingId::None ? "null" : quoted(encodingInfo(e).shortName);
}

// Any origin not matched above, which is StyleRule, falls to the default.
const char* originName(FontOrigin o) {
    switch (o) {
        case FontOrigin::FontTable:
            return "font table";
        case FontOrigin::FaceAttribute:
            return "face attribute";
        case FontOrigin::StyleAttribute:
            return "style attribute";
        default:
            return "style rule";
    }
}

// These keys are the JSON's own values and are not the labels of inspectedFormatLabel. Text, None
// and any other format all give "txt".
const char* formatKey(FileFormat f) {
    switch (f) {
        case FileFormat::Rtf:
            return "rtf";
        case FileFormat::WebPage:
            return "webpage";
        case FileFormat::UnicodeText:
            return "UnicodeTXT";
        case FileFormat::Utf8Text:
            return "utf8";
        default:
            return "txt";
    }
}

}  // namespace

// Builds the object by appending keys in one fixed order. An unreadable file yields only "file"
// and "readable".
std::string inspectionJson(const Inspection& in) {
    std::string j = "{\"file\": " + quoted(validUtf8(in.path));
    j += ", \"readable\": ";
    j += in.readable ? "true" : "false";
    if (!in.readable) return j + "}";
    j += ", \"format\": " + quoted(formatKey(in.format));
    j += ", \"characterSet\": " + quoted(in.characterSet);
    j += ", \"bytesRead\": " + std::to_string(in.bytesRead);
    j += ", \"complete\": ";
    j += in.complete ? "true" : "false";
    j += ", \"fonts\": [";
    for (std::size_t i = 0; i < in.fonts.size(); ++i) {
        const InspectedFont& f = in.fonts[i];
        // Font names also pass through validUtf8, so a name that is not UTF-8 cannot break the
        // JSON.
        j += (i ? ", " : "") + std::string("{\"name\": ") + quoted(validUtf8(f.name)) +
             ", \"declaredIn\": " + quoted(originName(f.origin)) + ", \"encoding\": " + encodingOrNull(f.family) +
             ", \"characters\": " + std::to_string(f.characters) + "}";
    }
    // Closes the fonts array and continues with the counts.
    j += "], \"unicodeTibetan\": " + std::to_string(in.unicodeTibetan);
    j += ", \"latinWords\": " + std::to_string(in.latinWords);
    j += ", \"schemes\": [";
    for (std::size_t i = 0; i < in.schemes.size(); ++i)
        j += (i ? ", " : "") + std::string("{\"encoding\": ") + encodingOrNull(in.schemes[i].scheme) +
             ", \"acceptedWords\": " + std::to_string(in.schemes[i].acceptedWords) + "}";
    j += "], \"scheme\": " + encodingOrNull(in.scheme);
    j += ", \"encoding\": " + encodingOrNull(in.chosen);
    j += ", \"candidates\": [";
    // Candidates are written in the vector's order, most likely first.
    for (std::size_t i = 0; i < in.candidates.size(); ++i) j += (i ? ", " : "") + encodingOrNull(in.candidates[i]);
    return j + "]}";
}

}  // namespace brellin
