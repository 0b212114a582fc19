// SPDX-License-Identifier: Apache-2.0
#include "ui/DialogLogic.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace brellin::ui {

namespace {

constexpr const char* kAllFiles = "All Files(*.*)|*.*|";

int editionIndex(Edition edition) { return static_cast<int>(edition); }

// The format whose display name in the edition is exactly the text.
FileFormat formatOfDisplayText(Edition edition, const std::string& text) {
    for (int f = 0; f < kFileFormatCount; ++f) {
        if (text == kFileFormats[f].displayName[editionIndex(edition)]) return static_cast<FileFormat>(f);
    }
    return FileFormat::None;
}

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

}  // namespace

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

const ValidationRule* firstFailedCheck(Edition edition, const DialogChoices& choices) {
    for (const ValidationRule& rule : editionTexts(edition).validation) {
        if (choiceText(choices, rule.choice).empty()) return &rule;
    }
    return nullptr;
}

std::string encodingShortName(Edition edition, const std::string& displayText) {
    for (const EncodingInfo& e : kEncodings) {
        if (displayText == e.displayName[editionIndex(edition)]) return e.shortName;
    }
    return displayText;
}

std::string targetFormatName(Edition edition, const std::string& displayText) {
    switch (formatOfDisplayText(edition, displayText)) {
        case FileFormat::Rtf: return "rtf";
        case FileFormat::Text: return "txt";
        case FileFormat::WebPage: return "webpage";
        case FileFormat::Utf8Text: return "utf8";
        default: return "UnicodeTXT";
    }
}

bool isWebPageFormat(Edition edition, const std::string& displayText) {
    return formatOfDisplayText(edition, displayText) == FileFormat::WebPage;
}

std::string fileFilter(Edition edition, const std::string& formatText) {
    const FileFormat format = formatOfDisplayText(edition, formatText);
    if (editionTexts(edition).filterRule == FilterRule::ChosenWhole) {
        switch (format) {
            case FileFormat::Text:
            case FileFormat::UnicodeText:
            case FileFormat::Utf8Text:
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

std::string gtkWildcard(const std::string& windowsFilter) {
    std::string wildcard;
    for (const FilterEntry& e : gtkFilterEntries(windowsFilter)) {
        if (!wildcard.empty()) wildcard += '|';
        wildcard += e.description + "|" + e.pattern;
    }
    return wildcard;
}

std::string withTargetExtension(Edition edition, const std::string& formatText, const std::string& name) {
    const FileFormat format = formatOfDisplayText(edition, formatText);
    if (format == FileFormat::None) return name;
    return name + fileFormatInfo(format).extension;
}

bool canOpenForReading(const std::string& path) {
    if (path.empty()) return false;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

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

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string startupTableDirectory() {
    std::string directory = findTableDirectory("");
    if (directory == "./") return withTrailingSlash(currentDirectory());
    if (directory.front() != '/') {
        const std::string here = currentDirectory();
        if (!here.empty()) directory = withTrailingSlash(here) + directory;
    }
    return directory;
}

DialogLogic::DialogLogic(Edition edition, DialogPort& port, std::string tableDirectory, std::string dataDirectory,
                         std::string programDirectory)
    : edition_(edition),
      texts_(editionTexts(edition)),
      port_(port),
      tableDirectory_(std::move(tableDirectory)),
      dataDirectory_(std::move(dataDirectory)),
      programDirectory_(std::move(programDirectory)) {}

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
    request.stylesheetPath = isWebPageFormat(edition_, choices.sourceFormat) ? askForStylesheet() : "null";
    request.tableDirectory = tableDirectory_;
    request.edition = edition_;
    const StatusCode status = port_.convert(request);
    // The engine's status message stays as it is; the reason, when a file
    // was the cause, follows it.
    std::string text = statusMessage(status, edition_);
    if (!isConversionDone(status)) {
        const std::string reason = port_.lastFailureReason();
        if (!reason.empty()) text += "\n\n" + reason;
    }
    // A source without text of its encoding is a warning: nothing was written.
    port_.showMessage(text, texts_.resultCaption,
                      status == kNothingConverted ? MessageIcon::Exclamation : MessageIcon::None);
    return status;
}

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

std::string DialogLogic::browseSource(const std::string& formatText, const std::string& currentName) {
    const std::optional<std::string> path = port_.chooseFileToOpen(fileFilter(edition_, formatText));
    if (!path) return currentName;
    enterFolderOf(*path);
    if (canOpenForReading(*path)) return *path;
    port_.showMessage(texts_.sourceMissing, texts_.browseCaption, MessageIcon::Exclamation);
    return currentName;
}

std::string DialogLogic::browseTarget(const std::string& formatText, const std::string& currentName) {
    const std::optional<std::string> path = port_.chooseFileToSave(fileFilter(edition_, formatText));
    if (!path) return currentName;
    enterFolderOf(*path);
    auto keepIfConfirmed = [&](const std::string& name) {
        return port_.askYesNo(texts_.overwriteQuestion, texts_.browseCaption) ? name : std::string();
    };
    if (canOpenForReading(*path)) return keepIfConfirmed(*path);
    const std::string named = withTargetExtension(edition_, formatText, *path);
    // The extension can turn a new name into the name of an existing file;
    // that file would be overwritten without a word, so ask about it as well.
    if (named != *path && canOpenForReading(named)) return keepIfConfirmed(named);
    return named;
}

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

void DialogLogic::enterFolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (::chdir(folder.c_str()) != 0) {
        // The folder stays the one it was; nothing depends on the move but Help.
    }
}

}  // namespace brellin::ui
