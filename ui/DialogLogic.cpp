// SPDX-License-Identifier: Apache-2.0
#include "ui/DialogLogic.h"

#include <algorithm>
#include <cstring>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/BatchReport.h"
#include "engine/detect/Detect.h"

namespace brellin::ui {

namespace {

// The catch-all "description|pattern|" pair of the Windows filter notation, which ends most
// filters below.
constexpr const char* kAllFiles = "All Files(*.*)|*.*|";

// The enum value is used directly as the index into each displayName array, so the order of the
// editions must match the order of those arrays.
int editionIndex(Edition edition) { return static_cast<int>(edition); }

// Always returns at least one part. Empty text gives one empty part, and a separator at either end
// gives an empty part there: "a|b|" gives "a", "b" and "".
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// One pattern of a Windows filter as GTK's file chooser needs it.
std::string gtkPattern(const std::string& pattern) {
    // "*.*" and "*" both become GTK's "*". Every ASCII letter becomes a bracket of both cases, so
    // "*.txt" becomes "*.[tT][xX][tT]" and matching ignores case; all other bytes pass through
    // unchanged.
    if (pattern == "*.*" || pattern == "*") return "*";
    std::string out;
    for (char ch : pattern) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x80 && std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += ch;
        }
    }
    return out;
}

// The text with every "%X" replaced by its value.
std::string filled(std::string text, std::initializer_list<std::pair<const char*, std::string>> values) {
    // Keys are replaced in the order given, and each search resumes past the inserted value, so a
    // value that contains its own key is not replaced again. For example, "%F for %E" with %E
    // "TMW" and %F "rtf" gives "rtf for TMW".
    for (const auto& [key, value] : values) {
        for (std::string::size_type at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size()))
            text.replace(at, std::strlen(key), value);
    }
    return text;
}

}  // namespace

// The edition's display names are compared exactly. Text that matches no format gives
// FileFormat::None.
FileFormat formatOfDisplayText(Edition edition, const std::string& text) {
    for (int f = 0; f < kFileFormatCount; ++f) {
        if (text == kFileFormats[f].displayName[editionIndex(edition)]) return static_cast<FileFormat>(f);
    }
    return FileFormat::None;
}

// The first encoding in registry order whose display name in this edition equals the text wins; no
// match gives EncodingId::None.
EncodingId encodingOfDisplayText(Edition edition, const std::string& text) {
    for (int e = 0; e < kEncodingCount; ++e) {
        if (text == kEncodings[e].displayName[editionIndex(edition)]) return static_cast<EncodingId>(e);
    }
    return EncodingId::None;
}

// Text that names no encoding lists every format. Otherwise the list holds only the formats
// formatsFor allows on this side. A current choice that is still listed becomes the selection. A
// choice that is no longer listed leaves the selection empty, and the status reports it as
// cleared, with %E and %F filled in.
FormatList formatListFor(Edition edition, FormatSide side, const std::string& encodingText,
                         const std::string& currentFormatText) {
    FormatList list;
    const EncodingId encoding = encodingOfDisplayText(edition, encodingText);
    list.items = encoding == EncodingId::None ? formatListItems(edition)
                                              : formatListItems(edition, formatsFor(encoding, side));
    // No choice was made yet, so there is nothing to keep or report.
    if (currentFormatText.empty()) return list;
    if (std::find(list.items.begin(), list.items.end(), currentFormatText) != list.items.end()) {
        list.selection = currentFormatText;
        return list;
    }
    const EditionTexts::WorkTexts& w = editionTexts(edition).work;
    list.status = filled(side == FormatSide::Target ? w.targetFormatCleared : w.sourceFormatCleared,
                         {{"%E", encodingText}, {"%F", currentFormatText}});
    return list;
}

// The result stays wholly empty when the path cannot be read, the inspection fails, or no format
// is recognised. Once the format is known its text is always set. The encoding text is set only
// when the found encoding can be a source in that format. The status names the format, or both.
DetectedSource detectSource(Edition edition, const std::string& path) {
    DetectedSource found;
    if (!canOpenForReading(path)) return found;
    // The engine's inspection: the format as the converters sniff it, the
    // family whose fonts carry the most characters, Unicode Tibetan, or the
    // transliteration scheme the text is written in.
    const brellin::Inspection inspection = brellin::inspectFile(path);
    const FileFormat format = inspection.format;
    if (!inspection.readable || format == FileFormat::None) return found;
    found.formatText = kFileFormats[static_cast<int>(format)].displayName[editionIndex(edition)];
    const EncodingId encoding = inspection.chosen;
    // An encoding the document's format cannot hold is no finding.
    if (encoding != EncodingId::None && encodingAllowsFormat(encoding, format, FormatSide::Source))
        found.encodingText = encodingInfo(encoding).displayName[editionIndex(edition)];
    const EditionTexts::WorkTexts& w = editionTexts(edition).work;
    found.status = found.encodingText.empty()
                       ? filled(w.detectedFormat, {{"%F", found.formatText}})
                       : filled(w.detectedBoth, {{"%F", found.formatText}, {"%E", found.encodingText}});
    return found;
}

// Cancel is checked only before each file starts, never during one. With 5 jobs and Cancel seen
// before the third (i = 2), notStarted is 3. onStart receives a 1-based position and the total.
ManyFilesOutcome runManyFiles(const std::vector<brellin::cli::BatchJob>& jobs, const ConversionRequest& request,
                              const std::atomic<bool>& cancel, const FileStartCallback& onStart) {
    ManyFilesOutcome outcome;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (cancel.load()) {
            outcome.cancelled = true;
            outcome.notStarted = jobs.size() - i;
            break;
        }
        if (onStart) onStart(i + 1, jobs.size(), jobs[i].source);
        // One file at a time, each put in its place before the next starts:
        // Cancel then never leaves a converted file waiting unwritten.
        const brellin::cli::BatchOutcome one = brellin::cli::runBatch({jobs[i]}, request, 1);
        // Counts and failures add up in job order across the single-file batches.
        outcome.converted += one.converted;
        outcome.failures.insert(outcome.failures.end(), one.failures.begin(), one.failures.end());
    }
    return outcome;
}

// The command line's advice ("...: try --from NAME") names an option the
// dialog does not have; the dialog's texts end before it.
static std::string withoutCommandAdvice(std::string message) {
    // The advice runs to the end of the message or of its bracket.
    if (const std::string::size_type advice = message.find(": try --from"); advice != std::string::npos) {
        // The advice is cut up to its closing bracket, which stays, or up to the end of the
        // message: "bad (x: try --from TMW)" becomes "bad (x)".
        const std::string::size_type close = message.find(')', advice);
        message.erase(advice, close == std::string::npos ? std::string::npos : close - advice);
    }
    return message;
}

// Starts from the command line's summary text. When Cancel left files unstarted, the first " of N
// " (where N is converted plus failed) is replaced with the whole count: 2 converted, 1 failed and
// 4 unstarted turn " of 3 " into " of 7 ". Failure lines follow, without command advice, then the
// cancelled note; trailing line ends are trimmed.
std::string manyFilesSummary(const EditionTexts& texts, const ManyFilesOutcome& outcome) {
    std::string text = brellin::cli::formatSummary(outcome.converted, outcome.failures);
    if (outcome.notStarted > 0) {
        // Files left out by Cancel count among the files of the run.
        const std::string ran = " of " + std::to_string(outcome.converted + outcome.failures.size()) + " ";
        const std::string::size_type at = text.find(ran);
        if (at != std::string::npos)
            text.replace(at, ran.size(),
                         " of " + std::to_string(outcome.converted + outcome.failures.size() + outcome.notStarted) + " ");
    }
    if (!outcome.failures.empty()) {
        text += "\n";
        for (const brellin::cli::BatchFailure& f : outcome.failures)
            text += brellin::cli::formatFailureLine(f.source, withoutCommandAdvice(f.message)) + "\n";
    }
    // The cancelled note goes last, after any failure lines.
    if (outcome.cancelled) text += "\n" + std::string(texts.work.cancelled) + "\n";
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// An empty path or a failed stat counts as no folder.
bool isFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// TargetFileName leaves the switch and reaches the final return, which also answers any value
// outside the listed choices.
const std::string& choiceText(const DialogChoices& choices, Choice choice) {
    switch (choice) {
        case Choice::SourceEncoding: return choices.sourceEncoding;
        case Choice::TargetEncoding: return choices.targetEncoding;
        case Choice::SourceFormat: return choices.sourceFormat;
        case Choice::TargetFormat: return choices.targetFormat;
        case Choice::SourceFileName: return choices.sourceFileName;
        case Choice::TargetFileName: break;
    }
    return choices.targetFileName;
}

// Rules are checked in the edition's order, and only for an empty choice. The first rule whose
// text is empty is returned; nullptr means every checked choice is filled.
const ValidationRule* firstFailedCheck(Edition edition, const DialogChoices& choices) {
    for (const ValidationRule& rule : editionTexts(edition).validation) {
        if (choiceText(choices, rule.choice).empty()) return &rule;
    }
    return nullptr;
}

// Text that matches no display name is handed back unchanged, so it reaches the engine as typed.
std::string encodingShortName(Edition edition, const std::string& displayText) {
    for (const EncodingInfo& e : kEncodings) {
        if (displayText == e.displayName[editionIndex(edition)]) return e.shortName;
    }
    return displayText;
}

std::string targetFormatName(Edition edition, const std::string& displayText) {
    // Every format of the engine's table goes by its own name (so a format
    // added there needs nothing here); any other text is Unicode text.
    const FileFormat format = formatOfDisplayText(edition, displayText);
    // The fallback is Unicode text, so the result is always an engine format name that
    // findFileFormat knows.
    return format == FileFormat::None ? "UnicodeTXT" : fileFormatInfo(format).engineName;
}

bool isWebPageFormat(Edition edition, const std::string& displayText) {
    return formatOfDisplayText(edition, displayText) == FileFormat::WebPage;
}

// Filters use the Windows notation of "description|pattern|" pairs. An edition with the
// ChosenWhole rule gets fixed descriptions per format; other editions build descriptions from the
// format's display text. An unknown format offers only all files, and web pages offer .html,
// .xhtml and .xml.
std::string fileFilter(Edition edition, const std::string& formatText) {
    const FileFormat format = formatOfDisplayText(edition, formatText);
    if (editionTexts(edition).filterRule == FilterRule::ChosenWhole) {
        switch (format) {
            case FileFormat::Text:
            case FileFormat::UnicodeText:
            case FileFormat::Utf8Text:
                // The closing "||" leaves an empty pattern part, which gtkFilterEntries skips.
                return "ཡིག་རྐྱང་ཡིག་ཆ (txt)|*.txt|Unicode ཡིག་རྐྱང་ཡིག་ཆ(txt) |*.txt|All Files(*.*)|*.*||";
            case FileFormat::Rtf: return "RTF ཡིག་ཆ (rtf)|*.rtf|All Files(*.*)|*.*|";
            case FileFormat::WebPage: return "དྲ་ངོས་ཡིག་ཆ (html)|*.html|All Files(*.*)|*.*|";
            default: return kAllFiles;
        }
    }
    switch (format) {
        case FileFormat::Text:
        case FileFormat::UnicodeText:
        case FileFormat::Utf8Text: return formatText + "(.txt)|*.txt|" + kAllFiles;
        case FileFormat::Rtf: return formatText + "(.rtf)|*.rtf|" + kAllFiles;
        case FileFormat::WebPage:
            return formatText + "(.html)|*.html|" + formatText + "(.xhtml)|*.xhtml|" + formatText + "(.xml)|*.xml|" +
                   kAllFiles;
        default: return kAllFiles;
    }
}

// Parts are read in description/pattern pairs, and a lone last part is ignored.
// "Text(.txt)|*.txt|All Files(*.*)|*.*|" gives the entries (Text(.txt), *.[tT][xX][tT]) and (All
// Files(*.*), *). Patterns joined by ';' are converted one by one, and empty ones are dropped.
std::vector<FilterEntry> gtkFilterEntries(const std::string& windowsFilter) {
    std::vector<FilterEntry> entries;
    if (windowsFilter.empty()) return entries;
    const std::vector<std::string> parts = splitOn(windowsFilter, '|');
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& description = parts[i];
        const std::string& patterns = parts[i + 1];
        if (patterns.empty()) continue;  // the closing "|" of the notation, or a "||"
        std::string translated;
        for (const std::string& p : splitOn(patterns, ';')) {
            if (p.empty()) continue;
            if (!translated.empty()) translated += ';';
            translated += gtkPattern(p);
        }
        entries.push_back({description, translated});
    }
    return entries;
}

// Joins the entries as "description|pattern" pairs separated by '|', with no trailing separator.
// An empty filter gives an empty string.
std::string gtkWildcard(const std::string& windowsFilter) {
    std::string wildcard;
    for (const FilterEntry& e : gtkFilterEntries(windowsFilter)) {
        if (!wildcard.empty()) wildcard += '|';
        wildcard += e.description + "|" + e.pattern;
    }
    return wildcard;
}

// An unknown format leaves the name as chosen; otherwise the format's extension is appended as the
// table gives it.
std::string withTargetExtension(Edition edition, const std::string& formatText, const std::string& name) {
    const FileFormat format = formatOfDisplayText(edition, formatText);
    if (format == FileFormat::None) return name;
    return name + fileFormatInfo(format).extension;
}

// The path must exist, must not be a directory, and must open for binary reading; the file is
// closed again at once.
bool canOpenForReading(const std::string& path) {
    if (path.empty()) return false;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// The edition's help document is looked for under the current, data and program directories, in
// that order. Empty directories are skipped and a slash is added where missing. The first copy of
// each path is kept, so "/a" and "/a/" yield one candidate.
std::vector<std::string> helpDocumentCandidates(Edition edition, const std::string& currentDirectory,
                                                const std::string& dataDirectory,
                                                const std::string& programDirectory) {
    std::vector<std::string> candidates;
    const std::string name = editionTexts(edition).helpDocument;
    for (const std::string* dir : {&currentDirectory, &dataDirectory, &programDirectory}) {
        if (dir->empty()) continue;
        std::string path = *dir;
        if (path.back() != '/') path += '/';
        path += name;
        bool seen = false;
        for (const std::string& c : candidates) seen = seen || c == path;
        if (!seen) candidates.push_back(path);
    }
    return candidates;
}

// The buffer starts at 4096 bytes and doubles while getcwd reports ERANGE. Any other error gives
// an empty string. The check runs after a failed try, so the last size tried is 2 MiB, once 1 MiB
// (1 << 20) has also failed.
std::string currentDirectory() {
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            // The resize trims the unused zero bytes after the path.
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

// A "./" answer becomes the absolute current directory with a trailing slash, and any other
// relative answer is prefixed with it. If the current directory cannot be read, a relative answer
// stays relative.
std::string startupTableDirectory() {
    std::string directory = findTableDirectory("");
    if (directory == "./") return withTrailingSlash(currentDirectory());
    if (directory.front() != '/') {
        const std::string here = currentDirectory();
        if (!here.empty()) directory = withTrailingSlash(here) + directory;
    }
    return directory;
}

// The port is held by reference, so it must outlive this object.
DialogLogic::DialogLogic(Edition edition, DialogPort& port, std::string tableDirectory, std::string dataDirectory,
                         std::string programDirectory)
    : edition_(edition),
      texts_(editionTexts(edition)),
      port_(port),
      tableDirectory_(std::move(tableDirectory)),
      dataDirectory_(std::move(dataDirectory)),
      programDirectory_(std::move(programDirectory)) {}

// The engine's own reason comes first. For any status other than kNothingConverted, only a status
// about the source's content gives the source path; every other status gives an empty cause. For
// kNothingConverted, the source is inspected again to explain what it holds.
std::string failureCause(Edition edition, StatusCode status, const std::string& reason,
                         const ConversionRequest& request) {
    // The engine's reason names the file it could not read or write.
    if (!reason.empty()) return reason;
    if (status != kNothingConverted) {
        // A status about the source's content names the source; a refusal of
        // the request itself (same encoding, a missing table...) names none.
        static constexpr StatusCode kAboutTheSource[] = {kNoSourceFile,   kNotRtfFile,      kNoFontTable,
                                                         kNoCertainTibetanFont, kWrongSourceFileFormat,
                                                         kWrongSourceFile, kEmptySourceFile, kWrongBytes,
                                                         kUnicodeBigEndianSource, kUtf8Source};
        for (StatusCode s : kAboutTheSource)
            if (s == status) return request.sourcePath;
        return {};
    }
    // Nothing of the chosen encoding: what the document holds instead, with
    // the encodings it looks like by their names in the edition's list.
    const Inspection found = inspectFile(request.sourcePath);
    const EncodingId chosen = findEncoding(request.sourceEncoding.c_str());
    std::string hint = withoutCommandAdvice(nothingFoundHint(found, chosen));
    std::string looksLike;
    // The chosen encoding is left out. The others are joined with " or " by their display names in
    // this edition.
    for (EncodingId e : found.candidates) {
        if (e == chosen) continue;
        looksLike += (looksLike.empty() ? "" : " or ") + std::string(encodingInfo(e).displayName[editionIndex(edition)]);
    }
    if (!looksLike.empty()) hint += "; the document looks like " + looksLike;
    return request.sourcePath + ": " + hint;
}

// Returns nullopt only when a required choice is empty and nothing ran; otherwise it returns the
// engine's status after showing it.
std::optional<StatusCode> DialogLogic::convert(const DialogChoices& choices) {
    if (const ValidationRule* failed = firstFailedCheck(edition_, choices)) {
        port_.showMessage(failed->message, failed->caption, MessageIcon::None);
        return std::nullopt;
    }
    ConversionRequest request;
    request.sourcePath = choices.sourceFileName;
    request.targetPath = choices.targetFileName;
    request.sourceEncoding = encodingShortName(edition_, choices.sourceEncoding);
    request.targetEncoding = encodingShortName(edition_, choices.targetEncoding);
    request.targetFormat = targetFormatName(edition_, choices.targetFormat);
    // The stylesheet question comes only for a web-page source. Otherwise the literal text "null"
    // is passed as the path.
    request.stylesheetPath = isWebPageFormat(edition_, choices.sourceFormat) ? askForStylesheet() : "null";
    request.tableDirectory = tableDirectory_;
    request.edition = edition_;
    const StatusCode status = port_.convert(request);
    // The engine's status message stays as it is; what failed and why
    // follows it.
    std::string text = statusMessage(status, edition_);
    // Only a failed conversion gets a cause appended, after a blank line.
    if (!isConversionDone(status)) {
        const std::string cause = failureCause(edition_, status, port_.lastFailureReason(), request);
        if (!cause.empty()) text += "\n\n" + cause;
    }
    // A source without text of its encoding is a warning: nothing was written.
    port_.showMessage(text, texts_.resultCaption,
                      status == kNothingConverted ? MessageIcon::Exclamation : MessageIcon::None);
    return status;
}

// The target file name serves as the folder. A path that exists but is not a folder is refused; a
// path that does not exist yet passes this check and is left to planBatch.
std::optional<ManyFilesOutcome> DialogLogic::convertMany(const DialogChoices& choices,
                                                         const std::vector<std::string>& sources) {
    if (const ValidationRule* failed = firstFailedCheck(edition_, choices)) {
        port_.showMessage(failed->message, failed->caption, MessageIcon::None);
        return std::nullopt;
    }
    const std::string& folder = choices.targetFileName;
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        port_.showMessage(texts_.work.targetMustBeFolder + std::string("\n\n") + folder, texts_.resultCaption,
                          MessageIcon::Exclamation);
        return std::nullopt;
    }
    ConversionRequest request;
    request.sourceEncoding = encodingShortName(edition_, choices.sourceEncoding);
    request.targetEncoding = encodingShortName(edition_, choices.targetEncoding);
    request.targetFormat = targetFormatName(edition_, choices.targetFormat);
    request.stylesheetPath = isWebPageFormat(edition_, choices.sourceFormat) ? askForStylesheet() : "null";
    request.tableDirectory = tableDirectory_;
    request.edition = edition_;
    // targetFormatName always gives a name from the table or "UnicodeTXT", so this lookup finds a
    // format for the extension.
    const FileFormat targetFormat = findFileFormat(request.targetFormat.c_str());
    const brellin::cli::BatchPlan plan =
        brellin::cli::planBatch(sources, folder, true, fileFormatInfo(targetFormat).extension);
    ManyFilesOutcome outcome = port_.convertMany(plan.jobs, request);
    // Files the plan refused are failures of the run, listed first.
    std::vector<brellin::cli::BatchFailure> refused;
    // Files the plan refused become failures with an empty third field and are placed ahead of the
    // run's own failures.
    for (const brellin::cli::BatchRefusal& r : plan.refused) refused.push_back({r.source, r.message, {}});
    outcome.failures.insert(outcome.failures.begin(), refused.begin(), refused.end());
    port_.showMessage(manyFilesSummary(texts_, outcome), texts_.work.summaryCaption,
                      outcome.failures.empty() ? MessageIcon::None : MessageIcon::Exclamation);
    return outcome;
}

// Loops until the user declines, which gives "null", or picks a readable file. A cancelled chooser
// asks the question again, and an unreadable pick shows a message before asking again.
std::string DialogLogic::askForStylesheet() {
    for (;;) {
        if (!port_.askYesNo(texts_.stylesheetQuestion, texts_.stylesheetCaption)) return "null";
        const std::optional<std::string> path = port_.chooseFileToOpen(texts_.stylesheetFilter);
        if (!path) continue;
        enterFolderOf(*path);
        if (canOpenForReading(*path)) return *path;
        port_.showMessage(texts_.stylesheetMissing, texts_.stylesheetMissingCaption, MessageIcon::Exclamation);
    }
}

// A cancelled chooser or an unreadable file keeps the current name.
std::string DialogLogic::browseSource(const std::string& formatText, const std::string& currentName) {
    const std::optional<std::string> path = port_.chooseFileToOpen(fileFilter(edition_, formatText));
    if (!path) return currentName;
    enterFolderOf(*path);
    if (canOpenForReading(*path)) return *path;
    port_.showMessage(texts_.sourceMissing, texts_.browseCaption, MessageIcon::Exclamation);
    return currentName;
}

// Overwriting an existing file needs confirmation. A "no" returns an empty name, which clears the
// field, rather than the current name.
std::string DialogLogic::browseTarget(const std::string& formatText, const std::string& currentName) {
    const std::optional<std::string> path = port_.chooseFileToSave(fileFilter(edition_, formatText));
    if (!path) return currentName;
    enterFolderOf(*path);
    auto keepIfConfirmed = [&](const std::string& name) {
        return port_.askYesNo(texts_.overwriteQuestion, texts_.browseCaption) ? name : std::string();
    };
    // The chosen path exists as it is, so the overwrite question comes before any extension is
    // added.
    if (canOpenForReading(*path)) return keepIfConfirmed(*path);
    const std::string named = withTargetExtension(edition_, formatText, *path);
    // The extension can turn a new name into the name of an existing file;
    // that file would be overwritten without a word, so ask about it as well.
    if (named != *path && canOpenForReading(named)) return keepIfConfirmed(named);
    return named;
}

// Opens the first readable candidate and returns its path; an empty result means none was found.
std::string DialogLogic::help() {
    for (const std::string& candidate :
         helpDocumentCandidates(edition_, currentDirectory(), dataDirectory_, programDirectory_)) {
        if (canOpenForReading(candidate)) {
            port_.openDocument(candidate);
            return candidate;
        }
    }
    return {};
}

// Changes the process's working directory to the picked file's folder. That changes what
// currentDirectory reports, and so where help looks first. A path with no slash changes nothing,
// and "/x" moves to "/".
void DialogLogic::enterFolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (::chdir(folder.c_str()) != 0) {
        // The folder stays the one it was; nothing depends on the move but Help.
    }
}

}  // namespace brellin::ui
