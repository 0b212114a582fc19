// SPDX-License-Identifier: Apache-2.0
// Word (.docx) and OpenDocument text (.odt) documents: the path driver that
// reads the source package, converts the Tibetan text of its story parts run
// by run, and writes a package of the same kind whose other entries are the
// source's own, byte for byte.
#pragma once

#include <string>

#include "engine/core/Conversion.h"
#include "engine/office/RunConverter.h"
#include "engine/package/ZipPackage.h"

namespace brellin {

// The path driver of a package source: 18 when the target package is
// written; 37 with c.failureReason when the source package is refused
// (damaged, not of its kind, unsafe); a table loader's status when a table
// is missing.
StatusCode convertOfficePackage(Conversion& c);

// The format a ZIP package's first entry says: Odt when it is the
// OpenDocument "mimetype" entry, else Docx (checked when it is read).
FileFormat sniffPackageFormat(const unsigned char* firstBlock, std::size_t size);

// The story parts of a Word package converted into `writer`; false with
// `problem` set when the package is refused.
bool convertWordPackage(Conversion& c, RunConverter& runs, ZipPackage& package, PackageWriter& writer,
                        std::string& problem);
bool convertOpenDocumentPackage(Conversion& c, RunConverter& runs, ZipPackage& package, PackageWriter& writer,
                                std::string& problem);

class XmlScanner;

// The end of a converted XML part, the same for both kinds: the scanner's
// refusal, runs whose converted text could not be read back (`converted`
// false), or the output's failure set `problem` and give false.
bool finishConvertedPart(const XmlScanner& x, bool converted, const ZipPackage& package, int entry,
                         PartOutput& output, std::string& problem);

// The font Unicode Tibetan is set in, as in the RTF and web-page targets.
inline constexpr const char* kUnicodeTibetanFont = "Microsoft Himalaya";

}  // namespace brellin
