// SPDX-License-Identifier: Apache-2.0
#include "cli/BatchReport.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "cli/DisplayText.h"

namespace brellin::cli {

namespace {

// Width used by terminalWidth when the stream's column count cannot be read.
constexpr int kDefaultWidth = 80;
constexpr int kMinimumBar = 10;  // narrower than this, the bar is left out

// Formats up to three doubles into a 64-byte buffer; a longer result is cut to fit, and arguments
// the format does not use are ignored.
std::string printed(const char* format, double a, double b = 0, double c = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

}  // namespace

std::string formatDuration(double seconds) {
    // The negated test also catches NaN; anything negative, unknown or past 99 hours prints as
    // "--:--".
    if (!(seconds >= 0) || seconds > 99.0 * 3600) return "--:--";
    // Rounded to whole seconds, then split: 3723.4 gives 3723, which is 1:02:03; 65 gives 1:05.
    const long total = std::lround(seconds);
    const long h = total / 3600, m = (total / 60) % 60, s = total % 60;
    char buffer[32];
    if (h > 0) {
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", h, m, s);
    } else {
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", m, s);
    }
    return buffer;
}

std::string formatProgressLine(const ProgressSnapshot& p, int width) {
    const double rate = p.seconds > 0 ? static_cast<double>(p.bytesDone) / p.seconds : 0;  // bytes per second
    std::string text = std::to_string(p.filesDone) + "/" + std::to_string(p.filesTotal) + " files  ";
    text += p.bytesDone > 0 && p.seconds > 0 ? printed("%.1f MB/s", rate / 1e6) : std::string("-- MB/s");
    text += "  ";
    // Once every file is counted, the elapsed time is shown as the total instead of a time left.
    if (p.filesDone >= p.filesTotal) {
        text += formatDuration(p.seconds) + " total";
    } else if (rate > 0 && p.bytesTotal >= p.bytesDone) {
        text += formatDuration(static_cast<double>(p.bytesTotal - p.bytesDone) / rate) + " left";
    } else if (p.filesDone > 0 && p.seconds > 0) {
        // Sizes unknown (all empty or unreadable so far): estimate by files.
        text += formatDuration(p.seconds / p.filesDone * (p.filesTotal - p.filesDone)) + " left";
    } else {
        text += "--:-- left";
    }

    // The last column stays free. At width 80 with 40 characters of text, usable is 79 and the bar
    // gets 79 - 40 - 3 = 36 cells.
    const int usable = std::max(0, width - 1);
    const int barWidth = usable - static_cast<int>(text.size()) - 3;  // "[", "] "
    if (barWidth >= kMinimumBar) {
        // Progress by bytes when sizes are known, else by files, else shown as full.
        double fraction = p.bytesTotal > 0 ? static_cast<double>(p.bytesDone) / p.bytesTotal
                          : p.filesTotal > 0 ? static_cast<double>(p.filesDone) / p.filesTotal
                                             : 1.0;
        fraction = std::clamp(fraction, 0.0, 1.0);
        // Truncated toward zero: half done on a 36-cell bar fills 18 cells.
        const int filled = static_cast<int>(fraction * barWidth);
        text = "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "] " + text;
    }
    // On a narrow terminal the text itself is cut so the line never wraps.
    if (static_cast<int>(text.size()) > usable) text.resize(usable);
    return text;
}

std::string formatSummary(std::size_t converted, const std::vector<BatchFailure>& failures) {
    const std::size_t total = converted + failures.size();
    std::string out = "Converted " + std::to_string(converted) + " of " + std::to_string(total) +
                      (total == 1 ? " file" : " files");
    if (failures.empty()) return out + ".\n";
    out += "; " + std::to_string(failures.size()) + " failed:\n";

    std::map<std::string, std::size_t> byMessage;
    // Failures are grouped by their short summary, or by the full message when there is none.
    for (const BatchFailure& f : failures) ++byMessage[f.summary.empty() ? f.message : f.summary];
    std::vector<std::pair<std::string, std::size_t>> counts(byMessage.begin(), byMessage.end());
    // The stable sort keeps the map's alphabetical order among messages with equal counts.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Counts is not empty here, since failures is not; the column is at least five wide so the
    // counts line up on the right.
    const int digits = static_cast<int>(std::to_string(counts.front().second).size());
    for (const auto& [message, count] : counts) {
        char number[32];
        std::snprintf(number, sizeof number, "%*zu", std::max(digits, 5), count);
        out += number;
        out += "  " + escapeControlCharacters(message) + "\n";
    }
    return out;
}

std::string formatFailureLine(const std::string& source, const std::string& message) {
    // The engine's messages carry blanks of their own at the start; the line
    // reads better without them.
    // Names are printed with their control characters escaped, so that a name
    // cannot start a line of its own or drive the terminal.
    const std::string::size_type start = message.find_first_not_of(' ');
    return escapeControlCharacters(source) + ": " +
           escapeControlCharacters(start == std::string::npos ? message : message.substr(start));
}

bool canShowProgress(std::FILE* stream) {
    // Only a terminal gets the bar; an unset TERM counts as able to draw it.
    if (stream == nullptr || ::isatty(::fileno(stream)) != 1) return false;
    const char* term = std::getenv("TERM");
    return term == nullptr || std::strcmp(term, "dumb") != 0;
}

int terminalWidth(std::FILE* stream) {
    struct winsize size {};
    // A column count of 0 is treated as unknown.
    if (stream != nullptr && ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultWidth;
}

ConsoleBatchReport::ConsoleBatchReport(std::FILE* errors, bool showProgress, std::size_t filesTotal,
                                       std::uintmax_t bytesTotal)
    : errors_(errors), showProgress_(showProgress), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {
    snapshot_.filesTotal = filesTotal;
    snapshot_.bytesTotal = bytesTotal;
    // Forced, so the bar appears at once, before any file finishes.
    draw(true);
}

void ConsoleBatchReport::refused(const std::string& source, const std::string& message) {
    // The bar is erased first so the failure line does not run into it.
    clearLine();
    std::fprintf(errors_, "%s\n", formatFailureLine(source, message).c_str());
    ++snapshot_.filesDone;
    draw(false);
}

void ConsoleBatchReport::fileDone(const BatchJob& job, const std::string& message) {
    if (!message.empty()) {
        clearLine();
        std::fprintf(errors_, "%s\n", formatFailureLine(job.source, message).c_str());
    }
    ++snapshot_.filesDone;
    snapshot_.bytesDone += job.bytes;
    // After a failure line, clearLine has removed the bar, so it is redrawn at once instead of
    // waiting for the next tick.
    draw(!message.empty());
}

void ConsoleBatchReport::tick() { draw(false); }

void ConsoleBatchReport::finish() {
    clearLine();
    std::fflush(errors_);
}

void ConsoleBatchReport::clearLine() {
    if (!lineShown_) return;
    // Carriage return, then erase to the end of the line.
    std::fputs("\r\033[K", errors_);
    lineShown_ = false;
}

void ConsoleBatchReport::draw(bool force) {
    if (!showProgress_) return;
    const auto now = std::chrono::steady_clock::now();
    // Unforced draws are skipped within kBatchTickMilliseconds of the last one, unless no line is
    // shown yet.
    if (!force && lineShown_ && now - lastDraw_ < std::chrono::milliseconds(kBatchTickMilliseconds)) return;
    lastDraw_ = now;
    snapshot_.seconds = std::chrono::duration<double>(now - start_).count();
    // The width is read on each draw, so a resized terminal gets a line that fits.
    std::fprintf(errors_, "\r%s\033[K", formatProgressLine(snapshot_, terminalWidth(errors_)).c_str());
    std::fflush(errors_);
    lineShown_ = true;
}

}  // namespace brellin::cli
