// SPDX-License-Identifier: Apache-2.0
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

// Elements of a page's head (and its prolog). Any other element begins the
// body, whether or not a body tag was written (HTML lets a page leave it out).
bool isHeadElement(const char* name) {
    static const char* const kHeadElements[] = {"html", "head", "title", "meta", "link", "style", "script",
                                                "base", "noscript", "basefont", "bgsound", "object", "param"};
    if (name[0] == '?' || name[0] == '\0') return true;  // <?xml ...?>
    for (const char* element : kHeadElements)
        if (isNamed(name, element)) return true;
    return false;
}

bool isBlank(int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f'; }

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
    // Where the body begins: the external stylesheet's rules are read.
    auto bodyBegins = [&]() {
        if (c.stylesheetPath != "null") loadExternalStylesheet(c);
        return kBodyTagFound;
    };
    c.pendingBodyTag = 0;
    bool inTitle = false;  // the text of a title or script element belongs to the head
    ByteReader& in = c.sourceFile;
    for (;;) {
        const int b = in.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (b != '<') {
            if (!inTitle && !isBlank(b)) {
                // Text outside the head's elements: the body has begun.
                in.unget(b);
                declare();
                return bodyBegins();
            }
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
                if (!isBodyTag(c.tagReader.tagName) && !isHeadElement(c.tagReader.tagName) &&
                    !c.tagReader.tagWrittenWhileRead) {
                    // A page without a body tag: this tag is the body's first,
                    // handled by the body loop.
                    declare();
                    c.pendingBodyTag = s;
                    return bodyBegins();
                }
                if (isBodyTag(c.tagReader.tagName)) declare();  // a page without a head
                writeTag(c);
                if (isNamed(c.tagReader.tagName, "head")) declare();
                if (isBodyTag(c.tagReader.tagName)) return bodyBegins();
                if (isNamed(c.tagReader.tagName, "title") || isNamed(c.tagReader.tagName, "script")) inTitle = true;
                // A style tag, with attributes (type="text/css") or without,
                // opens a block of rules to read.
                if (isNamed(c.tagReader.tagName, "style") && !c.tagReader.selfClosing) {
                    if (parseStyleBlock(c) == kEndOfFile) return kEndOfFile;
                }
                break;
            default:
                writeTag(c);
                if (isNamed(c.tagReader.tagName, "/title") || isNamed(c.tagReader.tagName, "/script")) inTitle = false;
                break;
        }
    }
}

}  // namespace brellin
