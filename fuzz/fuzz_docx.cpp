// SPDX-License-Identifier: Apache-2.0
// Word and OpenDocument packages: the ZIP checks, the streaming XML reader,
// the style and font inheritance and the run rewriting, both ways.
//
// After the request byte, the second byte chooses how the rest is used:
// even, the rest is a whole package as it stands (the ZIP layer); odd, the
// rest is the text of word/document.xml (or content.xml), put into a small
// well-formed package around it, so that the fuzzer reaches the XML and the
// runs without first having to build a valid ZIP.
#include <string>
#include <zip.h>

#include "fuzz/FuzzHarness.h"

namespace {

using brellin::fuzz::FuzzRequest;

constexpr FuzzRequest kRequests[] = {
    {"TMW", "Unicode", "docx"},        {"Unicode", "TMW", "docx"},     {"Unicode", "LTibetan", "docx"},
    {"TM", "Unicode", "docx"},         {"NewSambhota", "Unicode", "docx"}, {"Unicode", "TCRCBodYig", "docx"},
    {"TMW", "Unicode", "odt"},         {"Unicode", "TMW", "odt"},      {"Unicode", "OldSambhota", "odt"},
    {"TMW", "TM", "docx"},
};

constexpr char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
    "content-types\"><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
    "officedocument.wordprocessingml.document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\""
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/></Types>";
constexpr char kStyles[] =
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults><w:rPrDefault>"
    "<w:rPr><w:rFonts w:ascii=\"TibetanMachineWeb\"/></w:rPr></w:rPrDefault></w:docDefaults><w:style w:type=\""
    "paragraph\" w:styleId=\"T\"><w:basedOn w:val=\"T\"/><w:rPr><w:rFonts w:hAnsi=\"TibetanMachineWeb1\"/></w:rPr>"
    "</w:style></w:styles>";

// A package of the given entries, built with libzip in memory.
std::string buildPackage(const std::string* names, const std::string* contents, int count) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (buffer == nullptr) return "";
    zip_source_keep(buffer);
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (z == nullptr) {
        zip_source_free(buffer);
        return "";
    }
    for (int i = 0; i < count; ++i) {
        zip_source_t* s = zip_source_buffer(z, contents[i].data(), contents[i].size(), 0);
        if (s == nullptr || zip_file_add(z, names[i].c_str(), s, 0) < 0) zip_source_free(s);
        if (i == 0) zip_set_file_compression(z, 0, ZIP_CM_STORE, 0);
    }
    std::string out;
    if (zip_close(z) != 0) {
        zip_discard(z);
        zip_source_free(buffer);
        return "";
    }
    if (zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::size_t count = sizeof kRequests / sizeof kRequests[0];
    const FuzzRequest& request = kRequests[(data[0] & 0x7F) % count];
    const brellin::Edition edition = (data[0] & 0x80) ? brellin::Edition::Tibetan : brellin::Edition::English;
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string document;
    if ((data[1] & 1) == 0) {
        document = std::move(rest);
    } else if (std::string(request.format) == "odt") {
        const std::string names[] = {"mimetype", "content.xml"};
        const std::string contents[] = {"application/vnd.oasis.opendocument.text", rest};
        document = buildPackage(names, contents, 2);
    } else {
        const std::string names[] = {"[Content_Types].xml", "word/document.xml", "word/styles.xml"};
        const std::string contents[] = {kContentTypes, rest, kStyles};
        document = buildPackage(names, contents, 3);
    }
    if (document.empty()) return 0;
    brellin::fuzz::runRequest(request, edition, document, brellin::fuzz::shippedTables());
    return 0;
}
