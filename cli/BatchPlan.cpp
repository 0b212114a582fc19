// SPDX-License-Identifier: Apache-2.0
#include "cli/BatchPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace brellin::cli {

namespace fs = std::filesystem;

namespace {

// A file's identity: the same file reached by another spelling or link has
// the same device and inode.
using FileIdentity = std::pair<dev_t, ino_t>;

bool identityOf(const fs::path& path, FileIdentity& identity) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

// The path with "." and ".." and links of its existing part resolved, used to
// compare targets that do not exist yet.
std::string comparablePath(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return fs::absolute(path).lexically_normal().string();
    return resolved.string();
}

fs::path withExtension(const fs::path& relative, const std::string& extension) {
    return relative.parent_path() / targetFileName(relative.filename().string(), extension);
}

// What one lstat said of a path: whether it is there, and when it is there
// and is not a link, its identity and (for a regular file) its size.
struct Looked {
    bool there = false;
    bool link = false;
    bool regular = false;
    FileIdentity identity{};
    std::uintmax_t size = 0;
};

Looked lookAt(const std::string& path) {
    Looked l;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return l;
    l.there = true;
    l.link = S_ISLNK(info.st_mode);
    l.regular = S_ISREG(info.st_mode);
    l.identity = {info.st_dev, info.st_ino};
    l.size = l.regular ? static_cast<std::uintmax_t>(info.st_size) : 0;
    return l;
}

struct Candidate {
    std::string source;
    std::string target;
    bool looked = false;  // `own` holds the source's lstat from the walk
    Looked own;
};

// comparablePath of many paths in few folders: each folder is resolved once
// (the links and "." / ".." of a path are all in its folder part unless its
// last name is itself a link, or is "." or ".."), and a relative path is made
// absolute against the working folder read once. Plain string work: the
// path's folder and name are split at its last '/', as fs::path does.
class ComparablePaths {
public:
    // `path` is known not to be a link itself (missing, or not a link).
    std::string of(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        const std::string_view name = slash == std::string::npos ? std::string_view(path)
                                                                 : std::string_view(path).substr(slash + 1);
        if (name.empty() || name == "." || name == "..") return comparablePath(path);
        std::string folder;
        if (path.front() != '/') {
            if (!haveWorkingFolder_) {
                std::error_code ec;
                workingFolder_ = fs::current_path(ec).native();
                if (ec || workingFolder_.empty() || workingFolder_.front() != '/') return comparablePath(path);
                haveWorkingFolder_ = true;
            }
            folder = workingFolder_;
            if (folder.back() != '/') folder += '/';
        }
        if (slash != std::string::npos) folder.append(path, 0, slash == 0 ? 1 : slash);
        // "a//b": the folder is "a" (fs::path drops repeated separators).
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        auto found = folders_.find(folder);
        if (found == folders_.end()) found = folders_.emplace(folder, comparablePath(folder)).first;
        std::string key = found->second;
        if (key.empty() || key.back() != '/') key += '/';
        key += name;
        return key;
    }

private:
    std::map<std::string, std::string> folders_;
    std::string workingFolder_;
    bool haveWorkingFolder_ = false;
};

}  // namespace

namespace {

class Planner {
public:
    Planner(const std::string& outputDirectory, bool recursive, const std::string& extension)
        : output_(outputDirectory), recursive_(recursive), extension_(extension) {
        haveOutputIdentity_ = identityOf(output_, outputIdentity_);
    }

    void addSource(const std::string& given) {
        const fs::path source(given == "-" ? std::string("./-") : given);
        std::error_code ec;
        const fs::file_status status = fs::status(source, ec);
        if (fs::is_directory(status)) {
            if (!recursive_) {
                refuse(given, kRefusedFolder);
                return;
            }
            walk(source);
            return;
        }
        // A FIFO or a device named as a source would block the batch or never
        // end: skipped like the folder walk skips them.
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            refuse(given, kRefusedNotRegular);
            return;
        }
        // Files, missing paths and dangling links all go to the engine, which
        // reports a source it cannot open in its own words. "-" is a file of
        // that name here, never standard input.
        std::string trimmed = given;
        while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
        const fs::path name = fs::path(trimmed).filename();
        candidates_.push_back({source.native(), (output_ / withExtension(name, extension_)).native(), false, {}});
    }

    BatchPlan finish() {
        // Each source and each target is looked at once (an lstat, and a stat
        // only for a link), and each folder resolved once: a batch of small
        // files spent more on these calls than on converting its first files.
        std::vector<Looked> sources(candidates_.size());
        std::vector<std::string> sourceKeys(candidates_.size());
        // Every source's identity, so that a target reaching a source by
        // another path or a link is recognised.
        std::set<FileIdentity> sourceIdentities;
        std::set<std::string> sourcePaths;
        for (std::size_t k = 0; k < candidates_.size(); ++k) {
            const Candidate& c = candidates_[k];
            Looked& l = sources[k];
            l = c.looked ? c.own : lookAt(c.source);
            if (l.link) {
                // What the link reaches: its identity and size, and its own
                // path resolved whole.
                struct stat info;
                l.there = ::stat(c.source.c_str(), &info) == 0;
                l.regular = l.there && S_ISREG(info.st_mode);
                l.identity = l.there ? FileIdentity{info.st_dev, info.st_ino} : FileIdentity{};
                l.size = l.regular ? static_cast<std::uintmax_t>(info.st_size) : 0;
                sourceKeys[k] = comparablePath(c.source);
            } else {
                sourceKeys[k] = paths_.of(c.source);
            }
            if (l.there) sourceIdentities.insert(l.identity);
            sourcePaths.insert(sourceKeys[k]);
        }

        std::set<std::string> plannedTargets;
        std::set<std::pair<FileIdentity, std::string>> plannedSources;
        for (std::size_t k = 0; k < candidates_.size(); ++k) {
            const Candidate& c = candidates_[k];
            const Looked& source = sources[k];
            const Looked target = lookAt(c.target);
            const std::string targetKey = target.link ? comparablePath(c.target) : paths_.of(c.target);
            if (source.there && plannedSources.count({source.identity, targetKey}) != 0) continue;  // given twice

            FileIdentity targetId;
            bool targetKnown = target.there && !target.link;
            if (targetKnown) targetId = target.identity;
            else if (target.link) targetKnown = identityOf(c.target, targetId);
            if (sourcePaths.count(targetKey) != 0 || (targetKnown && sourceIdentities.count(targetId) != 0)) {
                refuse(c.source, kRefusedTargetIsSource);
                continue;
            }
            // A FIFO or a device in the output folder is never written into.
            if (target.there && !target.regular && !target.link) {
                refuse(c.source, kRefusedTargetNotRegular);
                continue;
            }
            if (!plannedTargets.insert(targetKey).second) {
                refuse(c.source, kRefusedSameTarget);
                continue;
            }
            if (source.there) plannedSources.insert({source.identity, targetKey});
            plan_.jobs.push_back({c.source, c.target, source.size});
            plan_.totalBytes += source.size;
        }
        return std::move(plan_);
    }

private:
    void refuse(const std::string& source, const char* message) { plan_.refused.push_back({source, message}); }
    void refuse(const std::string& source, const std::string& message) { plan_.refused.push_back({source, message}); }

    bool isOutputFolder(const fs::path& folder) const {
        FileIdentity id;
        return haveOutputIdentity_ && identityOf(folder, id) && id == outputIdentity_;
    }

    // Depth first, entries of each folder in name order, so that the plan (and
    // the order of the messages of a one-job run) does not depend on the order
    // in which the file system lists them.
    void walk(const fs::path& root) {
        // Each folder with its path relative to the root ("" for the root).
        std::vector<std::pair<fs::path, std::string>> pending{{root, std::string()}};
        // Targets are the output folder's path, the relative folder and the
        // name with its new extension, composed as strings.
        std::string outputPrefix = output_.native();
        if (!outputPrefix.empty() && outputPrefix.back() != '/') outputPrefix += '/';
        while (!pending.empty()) {
            const auto [folder, relative] = pending.back();
            pending.pop_back();
            if (isOutputFolder(folder)) continue;

            std::error_code ec;
            std::vector<fs::directory_entry> entries;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
            if (ec) {
                refuse(folder.string(), "Cannot read the folder: " + ec.message());
                continue;
            }
            // The entries of one folder share its path as the front of theirs,
            // so their paths sort as their names do.
            std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
                return a.path().native() < b.path().native();
            });

            std::vector<std::pair<fs::path, std::string>> subfolders;
            for (const fs::directory_entry& entry : entries) {
                const std::string& path = entry.path().native();
                const std::string name = path.substr(path.rfind('/') + 1);
                std::string entryRelative = relative.empty() ? name : relative + '/' + name;
                std::error_code statusError;
                // One lstat gives the entry's kind, and for a file its identity
                // and size for the plan.
                const Looked looked = lookAt(path);
                const fs::file_status own = !looked.there ? entry.symlink_status(statusError)
                                            : looked.link ? fs::file_status(fs::file_type::symlink)
                                            : looked.regular ? fs::file_status(fs::file_type::regular)
                                                             : entry.symlink_status(statusError);
                if (fs::is_directory(own)) {
                    subfolders.emplace_back(entry.path(), std::move(entryRelative));
                    continue;
                }
                if (fs::is_symlink(own)) {
                    const fs::file_status linked = entry.status(statusError);
                    if (fs::is_directory(linked)) {
                        refuse(path, kRefusedFolderLink);
                        continue;
                    }
                    if (fs::exists(linked) && !fs::is_regular_file(linked)) {
                        refuse(path, kRefusedNotRegular);
                        continue;
                    }
                    // A link to a file, or a dangling link: the engine opens it or reports it.
                } else if (!fs::is_regular_file(own)) {
                    refuse(path, kRefusedNotRegular);
                    continue;
                }
                std::string target = outputPrefix;
                if (!relative.empty()) target.append(relative).push_back('/');
                target += targetFileName(name, extension_);
                candidates_.push_back({path, std::move(target), looked.there, looked});
            }
            // Pushed in reverse so that they are walked in name order.
            for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(std::move(*it));
        }
    }

    fs::path output_;
    bool recursive_;
    std::string extension_;
    bool haveOutputIdentity_ = false;
    FileIdentity outputIdentity_{};
    std::vector<Candidate> candidates_;
    ComparablePaths paths_;
    BatchPlan plan_;
};

}  // namespace

std::string targetFileName(const std::string& sourceFileName, const std::string& extension) {
    const std::string::size_type dot = sourceFileName.rfind('.');
    // A name that starts with its only dot (".profile") has no extension.
    if (dot == std::string::npos || dot == 0) return sourceFileName + extension;
    return sourceFileName.substr(0, dot) + extension;
}

BatchPlan planBatch(const std::vector<std::string>& sources, const std::string& outputDirectory, bool recursive,
                    const std::string& extension) {
    Planner planner(outputDirectory, recursive, extension);
    for (const std::string& source : sources) planner.addSource(source);
    return planner.finish();
}

}  // namespace brellin::cli
