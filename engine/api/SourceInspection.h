// What the library's inspection says about a document in memory: its format
// and, when it holds Unicode Tibetan, that Unicode is the encoding to read it
// as. A small stand-in until the engine's full inspection (fonts and their
// families, scheme guess) can be called here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brellin {

struct SourceInspection {
    const char* format = "8-bit text";  // "rtf", "webpage", "UTF-16 text", "UTF-8 text" or "8-bit text"
    int64_t unicodeTibetan = 0;         // code points U+0F00..U+0FFF seen
    const char* encoding = nullptr;     // "Unicode", or nullptr when none can be chosen from this look
};

SourceInspection inspectSource(const uint8_t* data, std::size_t size);

// {"format":"UTF-8 text","unicode_tibetan":7,"encoding":"Unicode"}
std::string inspectionJson(const SourceInspection& inspection);

}  // namespace brellin
