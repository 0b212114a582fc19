// SPDX-License-Identifier: Apache-2.0
// Batch conversion, step one: which files are converted, and where each
// converted file goes.
//
// The plan is made before anything is written, so that a target that would
// land on a source of the batch, or two sources that would write the same
// target, are refused up front instead of being discovered half-way through a
// parallel run (where one job could be reading the file another is writing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brellin::cli {

// One file to convert.
struct BatchJob {
    std::string source;
    std::string target;
    std::uintmax_t bytes = 0;  // size of the source when planned; 0 when unknown
};

// A file the batch does not convert, with the reason shown to the user.
struct BatchRefusal {
    std::string source;
    std::string message;
};

struct BatchPlan {
    std::vector<BatchJob> jobs;         // in the order the sources were given, folders walked in name order
    std::vector<BatchRefusal> refused;  // in the order they were met
    std::uintmax_t totalBytes = 0;
};

// Reasons for refusing a file, as printed.
inline constexpr const char* kRefusedFolder = "Is a folder; add --recursive to convert the files in it";
inline constexpr const char* kRefusedFolderLink = "Is a link to a folder; links to folders are not followed";
inline constexpr const char* kRefusedNotRegular = "Is not a regular file";
inline constexpr const char* kRefusedTargetIsSource = "Its target would overwrite a source of this batch";
inline constexpr const char* kRefusedTargetNotRegular = "Its target is there and is not a regular file";
inline constexpr const char* kRefusedSameTarget = "Another source of this batch is converted to the same target";

// The file name a converted file gets: the source's name with its extension
// (the last ".xyz" of the name, if any) replaced by `extension` (".rtf").
std::string targetFileName(const std::string& sourceFileName, const std::string& extension);

// Plans the conversion of `sources` into `outputDirectory`.
// - A FIFO, a device or another special file named as a source is refused
//   (it could block the batch or never end); "-" is a file of that name.
// - A file, a missing path or a dangling link is converted to
//   outputDirectory/<its name with the extension>; a missing source fails in
//   the engine like any other, so it is reported with the engine's message.
// - A folder is walked when `recursive` is set (its files keep their relative
//   folders below outputDirectory), otherwise refused. The walk does not follow
//   links to folders, skips special files, and does not enter the output
//   folder when it lies inside the walked one.
// - A target that is one of the batch's sources (by path or by file identity)
//   is refused, and so is every further source with an already planned
//   target. The same file given twice is planned once. A target that exists
//   and is neither a regular file nor a link (a FIFO, a device, a folder) is
//   refused; a link there is replaced, never followed.
BatchPlan planBatch(const std::vector<std::string>& sources, const std::string& outputDirectory, bool recursive,
                    const std::string& extension);

}  // namespace brellin::cli
