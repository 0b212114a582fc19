// SPDX-License-Identifier: Apache-2.0
// What the main dialog decides, without a display: the checks of Convert, the
// mapping of displayed names to the engine's names, the stylesheet question,
// the file filters, the target-name extension, the overwrite question, and
// where Help looks for its document.
//
// The wx dialog only reads its controls, calls DialogLogic and shows what it
// is told through a DialogPort; unit tests drive the same logic with a
// scripted port.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/BatchPlan.h"
#include "cli/BatchRunner.h"
#include "engine/core/Converter.h"
#include "ui/Editions.h"

namespace brellin::ui {

// ---- Plain rules ---------------------------------------------------------

// The six texts of the dialog, as read from its controls.
struct DialogChoices {
    std::string sourceFormat;
    std::string targetFormat;
    std::string sourceEncoding;
    std::string targetEncoding;
    std::string sourceFileName;
    std::string targetFileName;
};

const std::string& choiceText(const DialogChoices& choices, Choice choice);

// The first check of the edition that fails, or nullptr when every checked
// choice is given. Only empty texts fail: names are not trimmed, so a name of
// blanks passes.
const ValidationRule* firstFailedCheck(Edition edition, const DialogChoices& choices);

// The short name of an encoding's display name (exact comparison with the
// edition's names); a text that matches none is passed on unchanged.
std::string encodingShortName(Edition edition, const std::string& displayText);

// The engine's format name of a format's display name ("rtf", "txt",
// "webpage", "utf8", ... as the engine's format table names them), and
// "UnicodeTXT" for any other text.
std::string targetFormatName(Edition edition, const std::string& displayText);

// The encoding / format whose display name in the edition is exactly the
// text; None when none is.
EncodingId encodingOfDisplayText(Edition edition, const std::string& text);
FileFormat formatOfDisplayText(Edition edition, const std::string& text);

// ---- Lists that follow the encodings ---------------------------------------

// A format list as it should now be: its items, the item chosen ("" for
// none) and, when the chosen format had to be cleared, the status line that
// says why.
struct FormatList {
    std::vector<std::string> items;
    std::string selection;
    std::string status;
};

// The format list of one side for the chosen encoding text: the formats the
// engine can read that encoding from (Source) or write it in (Target), or
// every format when no encoding is chosen. The current choice stays when it
// is still possible.
FormatList formatListFor(Edition edition, FormatSide side, const std::string& encodingText,
                         const std::string& currentFormatText);

// ---- Detected source -------------------------------------------------------

// What the dialog fills in after a source file was chosen: the format's and
// the encoding's display texts ("" when not told) and the status line.
struct DetectedSource {
    std::string formatText;
    std::string encodingText;
    std::string status;
};

// Looks at the document with the engine's inspection: its format as the
// converters sniff it, its encoding from the fonts that carry its text, its
// Unicode Tibetan or the transliteration scheme it is written in. Nothing for
// a file that cannot be read.
DetectedSource detectSource(Edition edition, const std::string& path);

// ---- Many files ------------------------------------------------------------

struct ManyFilesOutcome {
    std::size_t converted = 0;
    std::vector<brellin::cli::BatchFailure> failures;  // refused and failed files, in plan order
    std::size_t notStarted = 0;                        // left out by Cancel
    bool cancelled = false;
};

// Called before each file: its number (from 1), the number of files and its source.
using FileStartCallback = std::function<void(std::size_t number, std::size_t total, const std::string& source)>;

// Converts the planned files one after another with the settings of
// `request` (its paths are ignored). `cancel` is looked at between files: a
// file that has started is finished (or fails) as a whole, the ones after it
// are not started, so no target is ever left half written.
ManyFilesOutcome runManyFiles(const std::vector<brellin::cli::BatchJob>& jobs, const ConversionRequest& request,
                              const std::atomic<bool>& cancel, const FileStartCallback& onStart);

// The summary box's text: the batch command's summary, then one line per
// failed file, then a word when Cancel stopped the run.
std::string manyFilesSummary(const EditionTexts& texts, const ManyFilesOutcome& outcome);

// True when the path names a folder.
bool isFolder(const std::string& path);

// True when the format text is the edition's web-page display name.
bool isWebPageFormat(Edition edition, const std::string& displayText);

// The Browse filter of a format text, in Windows notation
// ("description|pattern|...|", as the dialogs of the original platform take it).
std::string fileFilter(Edition edition, const std::string& formatText);

// One entry of a file dialog's filter list.
struct FilterEntry {
    std::string description;  // shown unchanged
    std::string pattern;      // GTK glob; ';' separates several
};

// Translates the Windows notation for GTK's file chooser: empty entries (the
// closing "|", a doubled "||") are dropped; "*.*" becomes "*" (GTK's "*.*"
// would miss names without a dot); every letter of an extension pattern
// matches both cases ("*.rtf" -> "*.[rR][tT][fF]"), since GTK matches
// patterns case-sensitively and Windows does not.
std::vector<FilterEntry> gtkFilterEntries(const std::string& windowsFilter);
// The same as a wxWidgets wildcard ("description|pattern|description|pattern").
std::string gtkWildcard(const std::string& windowsFilter);

// The name a new target file gets: the format's extension appended, also when
// the name already ends with it; nothing for a format text that is none of
// the four.
std::string withTargetExtension(Edition edition, const std::string& formatText, const std::string& name);

// What a failed conversion's box says after the status message: the engine's
// reason (which names the file it could not read or write); for a source
// without text of its encoding, the source and what it holds instead; for
// another status about the source's content, the source's name; else nothing.
std::string failureCause(Edition edition, StatusCode status, const std::string& reason,
                         const ConversionRequest& request);

// True when the path can be opened for reading (the test the Browse handlers
// and the stylesheet question make).
bool canOpenForReading(const std::string& path);

// Where Help looks for the edition's document, in order: the current
// directory at the moment of the click, then the installed data directory,
// then the program's own directory. Empty directories are skipped.
std::vector<std::string> helpDocumentCandidates(Edition edition, const std::string& currentDirectory,
                                                const std::string& dataDirectory,
                                                const std::string& programDirectory);

// The process's current directory ("" when it cannot be read).
std::string currentDirectory();

// The table directory, fixed once when the dialog starts: BRELLIN_TABLES, the
// installed data directory when it holds the tables, else the current
// directory at start, made absolute so that a later change of directory (a
// Browse moves into the folder it chose) does not move it. Ends with "/".
std::string startupTableDirectory();

// ---- The dialog's handlers -------------------------------------------------

enum class MessageIcon : int { None, Exclamation };

// What the handlers need from the screen and the desktop.
class DialogPort {
public:
    virtual ~DialogPort() = default;
    // A message box with an OK button.
    virtual void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // A message box with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // The open-file and save-file dialogs, given the filter in Windows
    // notation ("" for none); nothing when the user cancels.
    virtual std::optional<std::string> chooseFileToOpen(const std::string& windowsFilter) = 0;
    virtual std::optional<std::string> chooseFileToSave(const std::string& windowsFilter) = 0;
    // One conversion.
    virtual brellin::StatusCode convert(const brellin::ConversionRequest& request) = 0;
    // What went wrong with a file in the last conversion, in the system's
    // words ("cannot write the target t.txt: No space left on device"), or "".
    virtual std::string lastFailureReason() const { return {}; }
    // Hands a document to the desktop's handler for it.
    virtual void openDocument(const std::string& path) = 0;
    // Converts many files; the screen's port does it off the dialog's thread
    // with a progress bar and Cancel. By default: at once, without Cancel.
    virtual ManyFilesOutcome convertMany(const std::vector<brellin::cli::BatchJob>& jobs,
                                         const ConversionRequest& request) {
        const std::atomic<bool> never{false};
        return runManyFiles(jobs, request, never, {});
    }
};

class DialogLogic {
public:
    DialogLogic(Edition edition, DialogPort& port, std::string tableDirectory, std::string dataDirectory = {},
                std::string programDirectory = {});

    Edition edition() const { return edition_; }
    const EditionTexts& texts() const { return texts_; }
    const std::string& tableDirectory() const { return tableDirectory_; }

    // Convert: checks, maps the names, asks for a stylesheet when the source
    // is a web page, converts once and shows the status message. Returns the
    // status, or nothing when a check stopped it.
    std::optional<brellin::StatusCode> convert(const DialogChoices& choices);

    // Convert for several sources (files, or folders whose files are all
    // converted) into the folder `choices.targetFileName`; the source name of
    // `choices` is what the box shows. Returns the outcome, or nothing when
    // a check stopped it.
    std::optional<ManyFilesOutcome> convertMany(const DialogChoices& choices, const std::vector<std::string>& sources);

    // The stylesheet question: ends only with a path that opens, or "null".
    std::string askForStylesheet();

    // Browse for the source file: the new text of the source name box.
    std::string browseSource(const std::string& formatText, const std::string& currentName);
    // Browse for the target file: the new text of the target name box
    // (possibly empty when the user declined to overwrite).
    std::string browseTarget(const std::string& formatText, const std::string& currentName);

    // Help: the first candidate document that exists is handed to the desktop;
    // when none exists nothing happens. Returns the path handed over, or "".
    std::string help();

private:
    // A file dialog moves the process into the folder of the file the user
    // confirmed, as the original platform's file dialogs do; Help and names
    // typed without a folder then refer to that folder.
    static void enterFolderOf(const std::string& path);

    Edition edition_;
    const EditionTexts& texts_;
    DialogPort& port_;
    std::string tableDirectory_;
    std::string dataDirectory_;
    std::string programDirectory_;
};

}  // namespace brellin::ui
