// SPDX-License-Identifier: Apache-2.0
// Temporary files that must never outlive the run that made them.
//
// Every temporary file of the program (a target being written, the
// intermediate document of two passes, a piped source kept for a second
// reading) is made through TempFile. Its path goes into a process-wide list
// before the file is created, so that a signal handler can remove the files
// of every run in progress with unlink() alone (async-signal-safe), however
// many runs are going on in parallel.
#pragma once

#include <string>
#include <sys/types.h>

namespace brellin {

class TempFile {
public:
    TempFile() = default;
    ~TempFile() { discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Moving hands the file (and its place in the removal list) over.
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;

    // Creates a new, empty file (mode 0600, exclusively: never an existing
    // file or link) in `folder`, named `stem` followed by random letters.
    // Returns false with errno set when it cannot.
    bool create(const std::string& folder, const std::string& stem);
    bool created() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The descriptor open for reading and writing; -1 after takeDescriptor().
    int descriptor() const { return fd_; }
    // Hands the descriptor to the caller, who closes it.
    int takeDescriptor();
    // Renames the file to `target` (replacing what is there, a link itself and
    // not what it points to). The file is no longer temporary afterwards.
    // Returns false with errno set when the rename failed; the file is then
    // still temporary.
    bool renameTo(const std::string& target);
    // Closes the descriptor if still held and removes the file.
    void discard();

private:
    std::string path_;
    int fd_ = -1;
    int slot_ = -1;
};

// Removes every temporary file that exists at this moment. Only unlink() is
// called: safe inside a signal handler.
void removeAllTempFiles() noexcept;

// The folder for temporary files that have no place of their own: $TMPDIR
// when set and not empty, otherwise /tmp.
std::string temporaryFolder();

}  // namespace brellin
