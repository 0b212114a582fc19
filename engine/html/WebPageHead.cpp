// The head of a web-page source: read up to and including the body tag,
// copied into a web-page target tag by tag, with the page's style blocks
// read into the style table and the external stylesheet read at the body tag.
#include "engine/html/WebPageHead.h"

#include <cstring>

#include "engine/html/HtmlTags.h"
#include "engine/html/StyleSheets.h"

namespace brellin {

namespace {

// HTML tag names are case-insensitive: older pages write <BODY>.
bool isBodyTag(const char* name) {
    const char* body = "body";
    for (int i = 0; i < 4; ++i)
        if ((name[i] | 0x20) != body[i]) return false;
    return name[4] == '\0';
}

}  // namespace

StatusCode readWebPageHead(Conversion& c) {
    clearStyleTable(c);
    const bool webPage = c.targetFormat == FileFormat::WebPage;
    ByteReader& in = c.sourceFile;
    for (;;) {
        const int b = in.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (b != '<') {
            if (webPage) c.targetFile.put(b);
            continue;
        }
        const StatusCode s = readTag(c, in);
        switch (s) {
            case kEndOfFile: return kEndOfFile;
            case kCommentTag:
                if (copyComment(c) == kEndOfFile) return kEndOfFile;
                break;
            case kDoctypeTag:
                if (copyDeclaration(c) == kEndOfFile) return kEndOfFile;
                break;
            case kSimpleTag:
            case kTagWithAttributes:
                writeTag(c);
                if (isBodyTag(c.tagReader.tagName)) {
                    if (c.stylesheetPath != "null") loadExternalStylesheet(c);
                    return kBodyTagFound;
                }
                // Only a bare style tag opens a block of rules to read.
                if (s == kSimpleTag && c.tagReader.attributeCount == 0 &&
                    std::strcmp(c.tagReader.tagName, "style") == 0) {
                    parseStyleBlock(c);
                }
                break;
            default: writeTag(c); break;
        }
    }
}

}  // namespace brellin
