// OpenDocument text packages: content.xml and styles.xml.
#include "engine/office/OfficePackage.h"

namespace brellin {

bool convertOpenDocumentPackage(Conversion& c, RunConverter& runs, ZipPackage& package, PackageWriter& writer,
                                std::string& problem) {
    (void)c;
    (void)runs;
    (void)writer;
    const int mimetype = package.find("mimetype");
    std::string type;
    if (mimetype < 0 || !package.read(mimetype, type) || type != "application/vnd.oasis.opendocument.text") {
        problem = "not an OpenDocument text: its mimetype entry is missing or names another kind";
        return false;
    }
    problem = "OpenDocument text is not converted yet";
    return false;
}

}  // namespace brellin
