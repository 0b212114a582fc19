// SPDX-License-Identifier: Apache-2.0
// What the command does when it is interrupted.
//
// SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary files of every run
// in progress (targets being written, intermediate documents, copies of piped
// sources) and end the program with 128 + the signal's number, so that no
// target is ever left partly written. SIGXFSZ is ignored: a write beyond the
// file-size limit then fails with EFBIG and is reported like a full disk.
#pragma once

namespace brellin::cli {

void installSignalHandlers();

}  // namespace brellin::cli
