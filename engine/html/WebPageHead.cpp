// The head of a web-page source: read up to and including the body tag,
// copied into a web-page target tag by tag, with the page's style blocks
// read into the style table and the external stylesheet read at the body tag.
#include "engine/html/WebPageHead.h"

#include <cstring>

#include "engine/html/HtmlTags.h"
#include "engine/html/StyleSheets.h"
#include "engine/io/CodePages.h"

namespace brellin {

namespace {

bool isBodyTag(const char* name) { return isNamed(name, "body"); }

}  // namespace

StatusCode readWebPageHead(Conversion& c) {
    clearStyleTable(c);
    const bool webPage = c.targetFormat == FileFormat::WebPage;
    // A web-page target keeps the page's own declaration and is written in
    // its charset (references for what it cannot hold, and for every
    // character above ASCII when Brellin does not know the charset). A page
    // that declares none gets a UTF-8 declaration, early in its head.
    bool declarationNeeded = false;
    if (webPage) {
        c.targetCodePage = c.sourceCharsetDeclared ? c.sourceCodePage : kCodePageUtf8;
        declarationNeeded = !c.sourceCharsetDeclared;
    }
    auto declare = [&]() {
        if (!declarationNeeded) return;
        c.targetFile.write("<meta charset=\"utf-8\">");
        declarationNeeded = false;
    };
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
                if (isBodyTag(c.tagReader.tagName)) declare();  // a page without a head
                writeTag(c);
                if (isNamed(c.tagReader.tagName, "head")) declare();
                if (isBodyTag(c.tagReader.tagName)) {
                    if (c.stylesheetPath != "null") loadExternalStylesheet(c);
                    return kBodyTagFound;
                }
                // A style tag, with attributes (type="text/css") or without,
                // opens a block of rules to read.
                if (isNamed(c.tagReader.tagName, "style") && !c.tagReader.selfClosing) {
                    if (parseStyleBlock(c) == kEndOfFile) return kEndOfFile;
                }
                break;
            default: writeTag(c); break;
        }
    }
}

}  // namespace brellin
