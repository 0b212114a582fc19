// SPDX-License-Identifier: Apache-2.0
// Word-processor formats Brellin does not read itself (.doc) go through
// LibreOffice: soffice converts the source to .docx in a private temporary
// folder, the .docx is converted, and soffice converts the result back.
// soffice is started with posix_spawn and an argument vector (no shell), with
// a user profile of its own in that folder, so a LibreOffice the user has
// open is neither used nor disturbed.
#pragma once

#include <string>

namespace brellin {

// The path of soffice found on the PATH, or "" when there is none.
std::string findSoffice();

// A temporary folder removed with everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder() = default;
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    bool create(const std::string& stem);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs `soffice --headless --convert-to FILTER --outdir FOLDER/out SOURCE`
// and gives the path of the converted file. False with `problem` set when
// soffice fails, times out, or writes nothing.
bool convertWithSoffice(const std::string& soffice, const TemporaryFolder& folder, const std::string& source,
                        const std::string& filter, const std::string& extension, std::string& converted,
                        std::string& problem);

bool readFile(const std::string& path, std::string& bytes);
bool writeFile(const std::string& path, const std::string& bytes);

}  // namespace brellin
