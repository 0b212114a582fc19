// SPDX-License-Identifier: Apache-2.0
#include "engine/office/LibreOffice.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/io/TempFiles.h"

// The process's own environment, handed to soffice unchanged through posix_spawn.
extern char** environ;

namespace brellin {

namespace {

// A conversion by soffice that takes longer than this has hung.
constexpr auto kSofficeTimeLimit = std::chrono::minutes(10);

}  // namespace

// Walks the PATH entries split on ':' and returns the first one holding a regular, executable file
// named soffice; "" when PATH is unset or no entry has one.
std::string findSoffice() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return "";
    std::string list = path;
    std::size_t start = 0;
    // `<=` lets a trailing empty entry be tried: "/usr/bin:" checks /usr/bin, then "."; after the
    // last entry start becomes size + 1 and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/soffice";
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// Removes the folder and all it holds; errors are ignored, and nothing happens when create() never
// succeeded.
TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// mkdtemp() replaces the six X in place, so it needs a writable, NUL-ended copy of the pattern; on
// failure errno stays set for the caller's message.
bool TemporaryFolder::create(const std::string& stem) {
    std::string pattern = temporaryFolder() + "/" + stem + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) return false;
    path_ = name.data();
    return true;
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Reading up to the end sets failbit and eofbit, so only badbit tells a real read error.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// close() flushes, so a write error shows only after it; a file that could not be opened also
// leaves the stream failed.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

bool convertWithSoffice(const std::string& soffice, const TemporaryFolder& folder, const std::string& source,
                        const std::string& filter, const std::string& extension, std::string& converted,
                        std::string& problem) {
    // One output folder per extension keeps the .docx of the first run and the .doc of the second
    // apart in the same temporary folder.
    const std::string outdir = folder.path() + "/out-" + extension;
    const std::string profile = "-env:UserInstallation=file://" + folder.path() + "/profile";
    std::vector<std::string> args = {soffice, profile,  "--headless", "--norestore", "--convert-to",
                                     filter,  "--outdir", outdir,     source};
    std::vector<char*> argv;
    // The pointers refer into `args`, which outlives the spawn; data() of a non-const string gives
    // the char* posix_spawn wants.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // soffice talks on standard output; the user sees only Brellin's messages.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Standard input from /dev/null, so soffice can never wait on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    // posix_spawn returns its error number instead of setting errno, which is why `spawned` goes
    // to strerror.
    const int spawned = posix_spawn(&pid, soffice.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        problem = "cannot start " + soffice + ": " + std::strerror(spawned);
        return false;
    }
    // WNOHANG polling every 50 ms lets the ten-minute limit be enforced; waitpid returns 0 while
    // the child still runs.
    const auto deadline = std::chrono::steady_clock::now() + kSofficeTimeLimit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // An interrupted waitpid is only retried; any other error means the child can no longer be
        // waited for.
        if (done < 0 && errno != EINTR) {
            problem = "lost the soffice process: " + std::string(std::strerror(errno));
            return false;
        }
        // After SIGKILL the blocking waitpid reaps the child so it leaves no zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            problem = "soffice did not finish converting " + source;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A signal death and a nonzero exit code both count as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = "soffice failed to convert the document";
        return false;
    }
    const std::filesystem::path in(source);
    // soffice names its output after the source's stem: source.doc gives out-docx/source.docx.
    converted = outdir + "/" + in.stem().string() + "." + extension;
    struct stat info;
    // A zero exit status is not taken as proof: a missing or empty output file is a failure too.
    if (::stat(converted.c_str(), &info) != 0 || info.st_size == 0) {
        problem = "soffice could not read the document (it wrote no ." + extension + ")";
        return false;
    }
    return true;
}

}  // namespace brellin
