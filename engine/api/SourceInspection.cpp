/*
 * Classifies a byte buffer as RTF, UTF-16 text, a webpage, UTF-8 text or 8-bit text from its
 * leading bytes, and counts the Tibetan code points (U+0F00 to U+0FFF) it can see in that form.
 * inspectSource picks the form first, because each form spells code points differently, then
 * counts in that spelling and sets the encoding to "Unicode" only when the count is above zero.
 * inspectionJson turns the result into a one-line JSON object.
 */
#include "engine/api/SourceInspection.h"

#include "engine/io/Utf8.h"

namespace brellin {

namespace {

bool startsWith(const uint8_t* data, std::size_t size, const char* text) {
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i)
        if (i >= size || data[i] != static_cast<uint8_t>(text[i])) return false;
    return true;
}

// Covers the whole Tibetan block, U+0F00 to U+0FFF.
bool isTibetan(uint32_t cp) { return cp >= 0x0F00 && cp <= 0x0FFF; }

// \uN control words of an RTF document that name Tibetan code points.
int64_t countRtfTibetan(const uint8_t* data, std::size_t size) {
    int64_t count = 0;
    for (std::size_t i = 0; i + 2 < size; ++i) {
        if (data[i] != '\\' || data[i + 1] != 'u') continue;
        std::size_t j = i + 2;
        long value = 0;
        bool negative = j < size && data[j] == '-';
        if (negative) ++j;
        const std::size_t digits = j;
        while (j < size && data[j] >= '0' && data[j] <= '9' && j - digits < 6) value = value * 10 + (data[j++] - '0');
        if (j == digits) continue;
        if (negative) value = 65536 - value;
        if (isTibetan(static_cast<uint32_t>(value))) ++count;
    }
    return count;
}

}  // namespace

SourceInspection inspectSource(const uint8_t* data, std::size_t size) {
    SourceInspection result;
    // A null or empty buffer keeps the default result, with no format or count set here.
    if (data == nullptr || size == 0) return result;
    if (startsWith(data, size, "{\\rtf") || startsWith(data, size, "{\\RTF")) {
        result.format = "rtf";
        result.unicodeTibetan = countRtfTibetan(data, size);
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        result.format = "UTF-16 text";
        for (std::size_t i = 2; i + 1 < size; i += 2)
            if (isTibetan(static_cast<uint32_t>(data[i] | (data[i + 1] << 8)))) ++result.unicodeTibetan;
    } else {
        bool multiByte = false;
        const bool utf8 = looksLikeUtf8(data, size, multiByte);
        const bool page = data[0] == '<' && size > 1 &&
                          (data[1] == '!' || data[1] == 'h' || data[1] == 'H' || startsWith(data, size, "<?xml"));
        // The webpage test wins over the text tests; plain ASCII passes the UTF-8 check but has no
        // multi-byte sequence, so it is reported as 8-bit text.
        result.format = page ? "webpage" : utf8 && multiByte ? "UTF-8 text" : "8-bit text";
        if (utf8) {
            // Tibetan in UTF-8: E0 BC 80 .. E0 BF BF.
            for (std::size_t i = 0; i + 2 < size; ++i)
                if (data[i] == 0xE0 && data[i + 1] >= 0xBC && data[i + 1] <= 0xBF && (data[i + 2] & 0xC0) == 0x80)
                    ++result.unicodeTibetan;
        }
    }
    if (result.unicodeTibetan > 0) result.encoding = "Unicode";
    return result;
}

std::string inspectionJson(const SourceInspection& inspection) {
    std::string json = "{\"format\":\"";
    json += inspection.format;
    json += "\",\"unicode_tibetan\":";
    json += std::to_string(inspection.unicodeTibetan);
    json += ",\"encoding\":";
    // A null encoding is written as JSON null rather than as a string.
    if (inspection.encoding != nullptr) {
        json += '"';
        json += inspection.encoding;
        json += '"';
    } else {
        json += "null";
    }
    json += '}';
    return json;
}

}  // namespace brellin
