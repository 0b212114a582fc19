// SPDX-License-Identifier: Apache-2.0
#include "ui/wx/MainDialog.h"

#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/fileconf.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "engine/core/InstallPaths.h"
#include "ui/wx/AboutDialog.h"
#include "ui/wx/Look.h"
#include "ui/wx/MessageBox.h"
#include "ui/wx/MixedText.h"
#include "ui/wx/TestLog.h"

namespace brellin::ui {

namespace {

// Two overloads convert between UTF-8 and wxString: C text into a wxString, and a wxString back
// into a std::string.
wxString utf8(const char* text) { return wxString::FromUTF8(text); }
std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The directory of the running executable, cut at its last slash; empty when the path holds no
// slash.
std::string programDirectory() {
    wxString exe = wxStandardPaths::Get().GetExecutablePath();
    const int slash = exe.Find('/', true);
    return slash == wxNOT_FOUND ? std::string() : utf8(exe.Left(slash));
}

// The items stay in the edition's order; no item is chosen at start.
EditionList* makeList(wxWindow* parent, int id, const EditionTexts& texts, const std::vector<std::string>& items) {
    return new EditionList(parent, id, texts, items);
}

// The installed data directory the help documents are looked for in: the
// installation the program belongs to first (so a package unpacked under
// another prefix finds its own documents), then the compiled-in one.
std::string helpDataDirectory() {
    // The first candidate that exists on disk wins; when none exists the last one is returned
    // anyway, and the result is empty only when there are no candidates.
    const std::vector<std::string> candidates = installedDataDirectories();
    for (const std::string& dir : candidates)
        if (wxDirExists(wxString::FromUTF8(dir))) return dir;
    return candidates.empty() ? std::string() : candidates.back();
}

// The text of the chosen item, or an empty string when nothing is chosen.
std::string textOf(const EditionList* list) {
    const int at = list->GetSelection();
    return at == wxNOT_FOUND ? std::string() : utf8(list->GetString(static_cast<unsigned int>(at)));
}

// Shows the items in a list and chooses `selection` ("" : none).
void fillList(EditionList* list, const std::vector<std::string>& items, const std::string& selection) {
    list->setItems(items, selection);
}

// A bare name lies in the current directory; "/tmp/a.txt" gives "/tmp" and "/a.txt" gives "/"
// rather than an empty folder.
std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return currentDirectory();
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The part after the last slash, or the whole path when it has none: "/tmp/a.txt" gives "a.txt".
std::string fileNameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The edition's settings file: $XDG_CONFIG_HOME/brellin/dialog-<edition>.ini
// (~/.config when XDG_CONFIG_HOME is not set).
wxString settingsPath(const EditionTexts& texts) {
    std::string base;
    // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise a non-empty HOME with
    // "/.config" is used, and with neither the path is empty and settings are neither read nor
    // written.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') base = std::string(home) + "/.config";
    if (base.empty()) return {};
    const std::string folder = base + "/brellin";
    ::mkdir(base.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    // The mkdir calls create each level with mode 0700 and their results are not checked. The file
    // name carries the language code, so each edition keeps its own settings.
    return wxString::FromUTF8(folder + "/dialog-" + texts.languageCode + ".ini");
}

// A button of the dialog; in the Tibetan edition its text is drawn with
// its ink centred on the button, all of the dialog's buttons at one height.
wxButton* newButton(wxWindow* parent, int id, const char* text, const EditionTexts& texts) {
    // Other editions get a plain wxButton with the edition's text.
    if (texts.edition != Edition::Tibetan) return new wxButton(parent, id, wxString::FromUTF8(text));
    // All eight button texts of the dialog are handed to newMixedButton as the set this button is
    // made alike with, which gives every button one height.
    std::vector<wxString> alike;
    for (const char* t : {texts.sourceBrowse, texts.targetBrowse, texts.aboutButton, texts.helpButton,
                          texts.convertButton, texts.work.openButton, texts.work.showFolderButton,
                          texts.work.cancelButton})
        alike.push_back(wxString::FromUTF8(t));
    return newMixedButton(parent, id, wxString::FromUTF8(text), editionFont(texts), desktopFont(), alike);
}

// Sources dropped on the dialog: files and folders alike.
class SourceDropTarget : public wxFileDropTarget {
public:
    explicit SourceDropTarget(CFontConversionDlg* dialog) : dialog_(dialog) {}
    // Every dropped name is passed on as UTF-8; the drop is accepted even when takeSources ignores
    // it, as it does during a run.
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        std::vector<std::string> paths;
        for (const wxString& name : names) paths.push_back(utf8(name));
        dialog_->takeSources(paths);
        return true;
    }

private:
    // Not owned; the drop target is installed on this same dialog, which outlives it.
    CFontConversionDlg* dialog_;
};

}  // namespace

// ---- Port ------------------------------------------------------------------

void WxDialogPort::showMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
    showEditionMessage(parent_, texts_, text, caption, icon);
}

bool WxDialogPort::askYesNo(const std::string& text, const std::string& caption) {
    return askEditionYesNo(parent_, texts_, text, caption);
}

std::optional<std::string> WxDialogPort::chooseFile(const std::string& windowsFilter, bool save) {
    // No default extension and no initial name; the dialog opens in the
    // current directory, which follows the folder of the last file chosen.
    // The overwrite question is the dialog's own, so GTK's is not asked.
    // With several files allowed (the source Browse), all of them are kept
    // for the dialog and the first is the answer.
    const std::string wildcard = gtkWildcard(windowsFilter);
    // The log records which kind of file dialog opened and its GTK wildcard.
    testLog(save ? "save-dialog" : "open-dialog", {wildcard});
    // allowMany_ is a one-shot flag read and cleared here, so only the Browse that set it can pick
    // several files, and a save dialog never does.
    const bool many = !save && allowMany_;
    allowMany_ = false;
    // Cleared on every call, so after a cancel or a single pick nothing from an earlier dialog is
    // left in lastChosen_.
    lastChosen_.clear();
    const std::string& folder = save ? saveFolder : openFolder;
    // The dialog starts in the side's remembered folder while it still is a folder, otherwise in
    // the current directory; an empty wildcard falls back to wx's all-files pattern.
    wxFileDialog dialog(parent_, utf8(save ? texts_.saveTitle : texts_.openTitle),
                        wxString::FromUTF8(folder.empty() || !isFolder(folder) ? currentDirectory() : folder),
                        wxEmptyString,
                        wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wxString::FromUTF8(wildcard),
                        save ? wxFD_SAVE : (many ? wxFD_OPEN | wxFD_MULTIPLE : wxFD_OPEN));
    // Cancel gives no value, and lastChosen_ stays empty.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    if (many) {
        wxArrayString paths;
        dialog.GetPaths(paths);
        for (const wxString& p : paths) lastChosen_.push_back(utf8(p));
        // With multiple selection the first path is the answer and all stay in lastChosen_; if
        // GetPaths gives none, the single path is asked for instead.
        if (!lastChosen_.empty()) return lastChosen_.front();
    }
    return utf8(dialog.GetPath());
}

std::optional<std::string> WxDialogPort::chooseFileToOpen(const std::string& windowsFilter) {
    return chooseFile(windowsFilter, false);
}

std::optional<std::string> WxDialogPort::chooseFileToSave(const std::string& windowsFilter) {
    return chooseFile(windowsFilter, true);
}

namespace {

// Runs `work` on a thread of its own while the dialog keeps drawing itself;
// returns when the work is done.
template <typename Work>
void runOffTheDialogThread(Work work) {
    // A nested event loop keeps the dialog repainting while the worker runs. The worker ends it
    // through CallAfter, so Exit runs on the GUI thread; Run then returns and join waits for the
    // thread. Capturing by reference holds because nothing here returns before join.
    wxGUIEventLoop loop;
    std::thread worker([&] {
        work();
        wxTheApp->CallAfter([&loop] { loop.Exit(); });
    });
    loop.Run();
    worker.join();
}

}  // namespace

StatusCode WxDialogPort::convert(const ConversionRequest& request) {
    // One conversion, on a thread of its own: the dialog stays drawn but
    // takes no input until it is done.
    wxBusyCursor busy;
    // All top-level windows are disabled and the busy cursor is shown for this scope; both are
    // undone when convert returns.
    wxWindowDisabler disabled;
    // The worker overwrites this default; status and lastFailureReason_ are written only by the
    // worker and read here after join.
    StatusCode status = kConversionDone;
    // running() reports true for the length of the run, so takeSources ignores drops and closing
    // cancels instead of ending.
    running_ = true;
    runOffTheDialogThread([&] { status = brellin::convert(request, lastFailureReason_); });
    running_ = false;
    testLog("convert", {request.sourcePath, request.targetPath, request.sourceEncoding, request.targetEncoding,
                        request.targetFormat, request.stylesheetPath, std::to_string(status)});
    return status;
}

ManyFilesOutcome WxDialogPort::convertMany(const std::vector<brellin::cli::BatchJob>& jobs,
                                           const ConversionRequest& request) {
    // Reset for each run; Cancel and the close box set it through port_.cancel(), and runManyFiles
    // is given it to stop after the current file.
    cancel_ = false;
    running_ = true;
    // No window disabler here: progressBegin disables the controls itself and leaves Cancel
    // usable.
    if (progress_ != nullptr) progress_->progressBegin(jobs.size());
    ManyFilesOutcome outcome;
    runOffTheDialogThread([&] {
        // Progress arrives on the worker thread, so each report is posted to the GUI thread with
        // its own copies of n, total and the file name; progress_ is checked again where it runs.
        outcome = runManyFiles(jobs, request, cancel_, [this](std::size_t n, std::size_t total, const std::string& s) {
            wxTheApp->CallAfter([this, n, total, s] {
                if (progress_ != nullptr) progress_->progressFile(n, total, s);
            });
        });
    });
    running_ = false;
    // progressEnd gives the controls back after the batch, then the outcome is logged.
    if (progress_ != nullptr) progress_->progressEnd();
    testLog("many-done", {std::to_string(outcome.converted), std::to_string(outcome.failures.size()),
                          std::to_string(outcome.notStarted), outcome.cancelled ? "cancelled" : "finished"});
    return outcome;
}

void WxDialogPort::openDocument(const std::string& path) {
    testLog("open-document", {path});
    // The desktop's handler opens the document; the path is one argument of
    // xdg-open, never part of a shell command line. Its outcome is not shown.
    const wxCharBuffer argument = path.c_str();
    // The argument array ends with nullptr as wxExecute requires; with wxEXEC_ASYNC the dialog
    // does not wait for the handler.
    const char* argv[] = {"xdg-open", argument.data(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
}

// ---- Dialog ----------------------------------------------------------------

CFontConversionDlg::CFontConversionDlg(Edition edition)
    : wxDialog(nullptr, wxID_ANY, utf8(editionTexts(edition).caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
      texts_(editionTexts(edition)),
      port_(this, texts_),
      logic_(edition, port_, startupTableDirectory(), helpDataDirectory(), programDirectory()) {
    // The font is set before createControls so every control made there inherits it.
    SetFont(editionFont(texts_));
    SetIcons(brellinIcons());
    createControls();
    // The progress view is set only after createControls, since progressBegin and progressFile use
    // the gauge, label and buttons made there.
    port_.setProgressView(this);
    SetDropTarget(new SourceDropTarget(this));
    // restoreChoices selects items in the lists built by createControls, so it must follow it.
    restoreChoices();

    // Open and Show Folder act on resultDocument_ and resultFolder_, which setResult records.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onConvert(); }, kIdConvert);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowseSource(); }, kIdBrowseSource);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowseTarget(); }, kIdBrowseTarget);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { showAbout(); }, kIdAbout);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onHelp(); }, kIdHelp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        testLog("cancel");
        // The request goes to the running batch, and the button is disabled at once so it cannot
        // be pressed again in that run.
        port_.cancel();
        cancel_->Disable();
    }, kIdCancel);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { port_.openDocument(resultDocument_); }, kIdOpen);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { port_.openDocument(resultFolder_); }, kIdShowFolder);
    // Choosing an encoding rebuilds the format list of the same side.
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { onEncodingChosen(FormatSide::Source); }, kIdSourceEncoding);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { onEncodingChosen(FormatSide::Target); }, kIdTargetEncoding);
    // A name typed into the source box replaces several chosen sources.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { sources_.clear(); }, kIdSourceFileName);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { showAbout(); }, kIdAboutMenu);
    Bind(wxEVT_CONTEXT_MENU, &CFontConversionDlg::onContextMenu, this);
    // The close box and Escape end the dialog, and with it the program; while
    // files are being converted they stop the run after the current file first.
    auto end = [this] {
        // During a run, closing only asks the batch to stop and the dialog stays open; otherwise
        // the choices are saved before the modal loop ends.
        if (port_.running()) {
            port_.cancel();
            return;
        }
        saveChoices();
        EndModal(wxID_CANCEL);
    };
    Bind(wxEVT_CLOSE_WINDOW, [end](wxCloseEvent&) { end(); });
    Bind(wxEVT_CHAR_HOOK, [this, end](wxKeyEvent& e) {
        // Only Escape with no modifiers is handled here; every other key is passed on with Skip.
        if (e.GetKeyCode() == WXK_ESCAPE && e.GetModifiers() == wxMOD_NONE) {
            // Escape in an open list closes the list only.
            for (EditionList* list : {sourceEncoding_, targetEncoding_, sourceFormat_, targetFormat_}) {
                // An open popup takes Escape first, so Escape closes the list instead of the
                // dialog.
                if (list->IsPopupShown()) {
                    list->Dismiss();
                    return;
                }
            }
            end();
            return;
        }
        e.Skip();
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        // Skip lets the default init-dialog handling run as well.
        e.Skip();
        // The places are recorded once the window has its final layout.
        if (testLogEnabled()) {
            // The timer fires once, 400 ms after the dialog is set up, and only when the test log
            // is on.
            auto* timer = new wxTimer(this);
            Bind(wxEVT_TIMER, [this](wxTimerEvent&) { logPlaces(); });
            timer->StartOnce(400);
        }
    });
    testLog("table-directory", {logic_.tableDirectory()});
}

void CFontConversionDlg::createControls() {
    // Banner: product name and version, the credits and where updates are.
    // The banner's frame has no title; GTK's frame keeps room for an empty
    // one, as high as the Tibetan font's tall line box in the Tibetan edition,
    // which then has a frame of its own with no such room.
    wxSizer* bannerBox = nullptr;
    wxWindow* bannerFrame = nullptr;
    // Tibetan edition: banner_ is the TitledFrame window, and bannerFrame records that the frame
    // itself, not a sizer, goes into the top sizer.
    if (logic_.edition() == Edition::Tibetan) {
        auto* frame = new TitledFrame(this, wxEmptyString, editionFont(texts_), desktopFont());
        bannerBox = frame->content();
        banner_ = frame;
        bannerFrame = frame;
    } else {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
        bannerBox = box;
        // Other editions: banner_ is the static box, which is the parent of the banner's labels.
        banner_ = box->GetStaticBox();
    }
    // In the Tibetan edition the Latin words of these lines ("Brellin") are
    // in the desktop's font, not in the Tibetan font's oversized Latin.
    const bool tibetan = logic_.edition() == Edition::Tibetan;
    const wxFont desktop = desktopFont();
    // Each banner line is made with banner_ as parent; the latin font is used only by the Tibetan
    // MixedLabel, while a static text takes the given font alone.
    auto line = [&](const char* text, const wxFont& font, const wxFont& latin) -> wxWindow* {
        if (tibetan) return new MixedLabel(banner_, utf8(text), font, latin);
        auto* label = new wxStaticText(banner_, wxID_ANY, utf8(text));
        label->SetFont(font);
        return label;
    };
    wxFont creditLatin = desktop;
    // Credit Latin is the desktop size plus 2, banner Latin plus 4 and bold: from a 10-point
    // desktop font, 12 and 14 points.
    creditLatin.SetPointSize(desktop.GetPointSize() + 2);
    wxFont bannerLatin = desktop;
    bannerLatin.SetPointSize(desktop.GetPointSize() + 4);
    bannerLatin.SetWeight(wxFONTWEIGHT_BOLD);
    // Product name and version are joined by eight spaces.
    const std::string titleText = std::string(texts_.productName) + "        " + texts_.version;
    wxWindow* title = line(titleText.c_str(), bannerFont(texts_), bannerLatin);
    auto* credits = new wxBoxSizer(wxVERTICAL);
    credits->Add(line(texts_.creditProgrammer, editionFont(texts_), creditLatin), 0, wxBOTTOM, 2);
    credits->Add(line(texts_.creditResearch, editionFont(texts_), creditLatin));
    auto* creditRow = new wxBoxSizer(wxHORIZONTAL);
    creditRow->Add(credits, 1, wxRIGHT, 24);
    // The update line sits right of the credits, aligned to the column's bottom; the credits take
    // the spare width, 24 pixels from it.
    creditRow->Add(line(texts_.updateLine, editionFont(texts_), creditLatin), 0, wxALIGN_BOTTOM);
    bannerBox->Add(title, 0, wxALL, 8);
    bannerBox->Add(creditRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    // One side of the conversion: encoding, format, file name and Browse.
    auto makeSide = [this](const char* caption, int encodingId, int formatId, int nameId, int browseId,
                           const char* browseText, EditionList*& encoding, EditionList*& format, wxTextCtrl*& name,
                           wxButton*& browse) {
        const wxFont desktop = desktopFont();
        const bool tibetan = logic_.edition() == Edition::Tibetan;
        // The Tibetan edition's frame has its title on its line by the
        // title's ink (see TitledFrame).
        wxWindow* panel = nullptr;
        wxSizer* inner = nullptr;
        wxSizer* side = nullptr;
        // Tibetan edition: the TitledFrame is given both group captions besides its own and is
        // wrapped in a vertical sizer that is returned as the side.
        if (tibetan) {
            auto* frame = new TitledFrame(this, utf8(caption), editionFont(texts_), desktop,
                                          {utf8(texts_.sourceGroup), utf8(texts_.targetGroup)});
            panel = frame;
            inner = frame->content();
            side = new wxBoxSizer(wxVERTICAL);
            side->Add(frame, 1, wxEXPAND);
            // frames_ and titles_ get one entry per side, source first, as logPlaces reads them;
            // outside Tibetan the frame and its title are the same static box.
            frames_.push_back(frame);
            titles_.push_back(frame->title());
        } else {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, this, utf8(caption));
            panel = box->GetStaticBox();
            inner = box;
            side = box;
            frames_.push_back(panel);
            titles_.push_back(panel);
        }
        // Two columns 12 pixels apart and rows 8 apart; column 1, the controls, takes all spare
        // width.
        auto* grid = new wxFlexGridSizer(2, wxSize(12, 8));
        // Tibetan edition: Tibetan runs in the edition font and Latin in the desktop's; elsewhere
        // the Tibetan font is wxNullFont and everything is in the edition font.
        const wxFont labelTibetan = tibetan ? editionFont(texts_) : wxNullFont;
        const wxFont labelLatin = tibetan ? desktop : editionFont(texts_);
        grid->AddGrowableCol(1, 1);
        // Both lists hold the edition's full items with the panel as parent and nothing chosen.
        encoding = makeList(panel, encodingId, texts_, encodingListItems(logic_.edition()));
        format = makeList(panel, formatId, texts_, formatListItems(logic_.edition()));
        // FromDIP scales the 240-pixel width to the display's resolution.
        name = new wxTextCtrl(panel, nameId, wxEmptyString, wxDefaultPosition,
                              wxSize(FromDIP(240), -1));
        // File names are Latin text: the desktop's font.
        name->SetFont(desktopFont());
        browse = newButton(panel, browseId, browseText, texts_);
        // Each row adds a label and its control; labels_ gets the source's three labels, then the
        // target's three, in the order logPlaces names them.
        auto addRow = [&](const char* label, wxWindow* control) {
            // The label's ink centred on its control.
            auto* text = new MixedLabel(panel, utf8(label), labelTibetan, labelLatin);
            grid->Add(text, 0, wxEXPAND);
            labels_.push_back(text);
            grid->Add(control, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        };
        addRow(texts_.encodingLabel, encoding);
        addRow(texts_.formatLabel, format);
        addRow(texts_.fileNameLabel, name);
        // An empty first cell puts Browse in the control column, right-aligned under the fields.
        grid->AddSpacer(0);
        grid->Add(browse, 0, wxALIGN_RIGHT);
        inner->Add(grid, 1, wxEXPAND | wxALL, 10);
        return side;
    };
    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    // Both sides have proportion 1 and share the width equally, with 6 pixels on each side of the
    // middle.
    sides->Add(makeSide(texts_.sourceGroup, kIdSourceEncoding, kIdSourceFormat, kIdSourceFileName, kIdBrowseSource,
                        texts_.sourceBrowse, sourceEncoding_, sourceFormat_, sourceFileName_, browseSource_),
               1, wxEXPAND | wxRIGHT, 6);
    sides->Add(makeSide(texts_.targetGroup, kIdTargetEncoding, kIdTargetFormat, kIdTargetFileName, kIdBrowseTarget,
                        texts_.targetBrowse, targetEncoding_, targetFormat_, targetFileName_, browseTarget_),
               1, wxEXPAND | wxLEFT, 6);

    // The status line: why a list changed, what a chosen source is.
    // Both lines hold display names and file names: Tibetan runs in the
    // edition's font, Latin text in the desktop's.
    const bool tibetanEdition = logic_.edition() == Edition::Tibetan;
    const wxFont lineTibetan = tibetanEdition ? editionFont(texts_) : wxNullFont;
    const wxFont lineLatin = tibetanEdition ? desktopFont() : editionFont(texts_);
    const std::vector<wxString> sample{wxString::FromUTF8("\u0F66\u0F92\u0FB2\u0F7C\u0F0B Hg")};
    status_ = new MixedLabel(this, wxEmptyString, lineTibetan, lineLatin, sample);

    // Progress of many files: bar, count and current file, Cancel.
    auto* progress = new wxBoxSizer(wxHORIZONTAL);
    // Range 1 until progressBegin sets the number of files.
    gauge_ = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxSize(FromDIP(200), -1));
    progressText_ = new MixedLabel(this, wxEmptyString, lineTibetan, lineLatin, sample);
    cancel_ = newButton(this, kIdCancel, texts_.work.cancelButton, texts_);
    progress->Add(gauge_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    progress->Add(progressText_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    progress->Add(cancel_, 0, wxALIGN_CENTER_VERTICAL);
    progressRow_ = progress;

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    about_ = newButton(this, kIdAbout, texts_.aboutButton, texts_);
    help_ = newButton(this, kIdHelp, texts_.helpButton, texts_);
    open_ = newButton(this, kIdOpen, texts_.work.openButton, texts_);
    showFolder_ = newButton(this, kIdShowFolder, texts_.work.showFolderButton, texts_);
    convert_ = newButton(this, kIdConvert, texts_.convertButton, texts_);
    // Open and Show Folder stay disabled until setResult records a result.
    open_->Disable();
    showFolder_->Disable();
    buttons->Add(about_, 0, wxRIGHT, 8);
    buttons->Add(help_);
    buttons->AddStretchSpacer();
    buttons->Add(open_, 0, wxRIGHT, 8);
    buttons->Add(showFolder_, 0, wxRIGHT, 8);
    buttons->Add(convert_);

    auto* top = new wxBoxSizer(wxVERTICAL);
    // Tibetan edition adds the frame window; the others add the static box sizer.
    if (bannerFrame != nullptr) top->Add(bannerFrame, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    else top->Add(bannerBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(sides, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(buttons, 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    // The progress row stays in place (the dialog never reflows); Cancel is
    // usable only while files are converted.
    cancel_->Disable();
    Centre();
}

// The four lists give their chosen display text, empty where none is chosen, and the two fields
// their text as UTF-8.
DialogChoices CFontConversionDlg::readChoices() const {
    DialogChoices choices;
    choices.sourceEncoding = textOf(sourceEncoding_);
    choices.targetEncoding = textOf(targetEncoding_);
    choices.sourceFormat = textOf(sourceFormat_);
    choices.targetFormat = textOf(targetFormat_);
    choices.sourceFileName = utf8(sourceFileName_->GetValue());
    choices.targetFileName = utf8(targetFileName_->GetValue());
    return choices;
}

void CFontConversionDlg::setStatus(const std::string& text) {
    status_->setText(wxString::FromUTF8(text));
    // The tooltip repeats the line so text too long for the label can still be read.
    status_->SetToolTip(wxString::FromUTF8(text));
    testLog("status", {text});
}

void CFontConversionDlg::onEncodingChosen(FormatSide side) {
    EditionList* encoding = side == FormatSide::Source ? sourceEncoding_ : targetEncoding_;
    EditionList* format = side == FormatSide::Source ? sourceFormat_ : targetFormat_;
    // The current encoding and format texts go to formatListFor; its items and selection replace
    // the list's, and its status is shown only when non-empty, so an empty one keeps the previous
    // line.
    const FormatList list = formatListFor(logic_.edition(), side, textOf(encoding), textOf(format));
    fillList(format, list.items, list.selection);
    testLog("format-list", {side == FormatSide::Source ? "source" : "target", textOf(encoding),
                            [&] {
                                std::string joined;
                                // Items are joined with "|" for the log: "a", "b", "c" gives
                                // "a|b|c".
                                for (const std::string& item : list.items) joined += (joined.empty() ? "" : "|") + item;
                                return joined;
                            }(),
                            list.selection});
    if (!list.status.empty()) setStatus(list.status);
}

bool CFontConversionDlg::manyFilesChosen() const {
    // Several sources, or a source field that names a folder, make a batch.
    return sources_.size() > 1 || isFolder(utf8(sourceFileName_->GetValue()));
}

void CFontConversionDlg::onConvert() {
    DialogChoices choices = readChoices();
    const bool many = manyFilesChosen();
    if (many) {
        // Several chosen sources are converted as they are; a folder name is passed as a one-item
        // list.
        const std::vector<std::string> sources =
            sources_.size() > 1 ? sources_ : std::vector<std::string>{choices.sourceFileName};
        const std::optional<ManyFilesOutcome> outcome = logic_.convertMany(choices, sources);
        // For a batch both Open and Show Folder point at the target field, which names a folder,
        // and only when at least one file was converted.
        if (outcome && outcome->converted > 0) setResult(choices.targetFileName, choices.targetFileName);
    } else {
        const std::optional<StatusCode> status = logic_.convert(choices);
        // A single conversion opens the target file and shows its folder; choices are saved after
        // either branch, whatever its outcome.
        if (status && isConversionDone(*status))
            setResult(choices.targetFileName, folderOf(choices.targetFileName));
    }
    saveChoices();
}

void CFontConversionDlg::setResult(const std::string& document, const std::string& folder) {
    resultDocument_ = document;
    resultFolder_ = folder;
    open_->Enable();
    showFolder_->Enable();
    testLog("result", {document, folder});
}

void CFontConversionDlg::takeSources(const std::vector<std::string>& paths) {
    // Drops during a run and empty drops are ignored.
    if (port_.running() || paths.empty()) return;
    testLog("sources", {std::to_string(paths.size()), paths.front()});
    // One file is taken as a single source with detection; one folder is shown as it is and
    // sources_ cleared, so manyFilesChosen relies on isFolder.
    if (paths.size() == 1 && !isFolder(paths.front())) {
        takeSingleSource(paths.front());
        return;
    }
    if (paths.size() == 1) {
        sourceFileName_->ChangeValue(wxString::FromUTF8(paths.front()));
        sources_.clear();
    } else {
        // Several paths: sources_ keeps them and the field shows the edition's text with "%N"
        // replaced by the count, such as 3.
        sources_ = paths;
        std::string shown = texts_.work.manySources;
        shown.replace(shown.find("%N"), 2, std::to_string(paths.size()));
        sourceFileName_->ChangeValue(wxString::FromUTF8(shown));
    }
    // The next open dialog starts in the folder of the first path, and the status line is cleared.
    port_.openFolder = folderOf(paths.front());
    setStatus("");
}

void CFontConversionDlg::takeSingleSource(const std::string& path) {
    sources_.clear();
    sourceFileName_->ChangeValue(wxString::FromUTF8(path));
    port_.openFolder = folderOf(path);
    // The encoding is chosen first and onEncodingChosen rebuilds the format list; only then is the
    // detected format chosen, which a later rebuild would drop.
    const DetectedSource found = detectSource(logic_.edition(), path);
    if (!found.encodingText.empty()) {
        sourceEncoding_->SetSelection(sourceEncoding_->FindString(wxString::FromUTF8(found.encodingText), true));
        onEncodingChosen(FormatSide::Source);
    }
    if (!found.formatText.empty()) {
        const int at = sourceFormat_->FindString(wxString::FromUTF8(found.formatText), true);
        // The format is chosen only when the rebuilt list holds it.
        if (at != wxNOT_FOUND) sourceFormat_->SetSelection(at);
    }
    testLog("detected", {path, found.formatText, found.encodingText});
    if (!found.status.empty()) setStatus(found.status);
}

void CFontConversionDlg::onBrowseSource() {
    const std::string current = utf8(sourceFileName_->GetValue());
    // Allows several files for this one dialog; chooseFile clears the flag.
    port_.allowManyFiles(true);
    const std::string chosen = logic_.browseSource(textOf(sourceFormat_), current);
    const std::vector<std::string> all = port_.lastChosenFiles();
    // Several picks are taken as if dropped; a single name equal to the current one leaves the
    // field and lists as they are.
    if (all.size() > 1) {
        takeSources(all);
        return;
    }
    if (chosen != current) takeSingleSource(chosen);
}

void CFontConversionDlg::onBrowseTarget() {
    // Several sources need a folder: the folder dialog starts in the field's folder if it is one,
    // else in the remembered save folder.
    if (manyFilesChosen()) {
        // Several sources go into a folder.
        const std::string current = utf8(targetFileName_->GetValue());
        testLog("folder-dialog");
        wxDirDialog dialog(this, utf8(texts_.work.chooseFolderTitle),
                           wxString::FromUTF8(isFolder(current) ? current : port_.saveFolder));
        if (dialog.ShowModal() != wxID_OK) return;
        targetFileName_->ChangeValue(dialog.GetPath());
        port_.saveFolder = utf8(dialog.GetPath());
        return;
    }
    const std::string current = utf8(targetFileName_->GetValue());
    const std::string chosen = logic_.browseTarget(textOf(targetFormat_), current);
    if (chosen != current) targetFileName_->ChangeValue(wxString::FromUTF8(chosen));
    // The save folder is remembered only for a non-empty name.
    if (!chosen.empty()) port_.saveFolder = folderOf(chosen);
}

// The last encodings, formats and folders of this edition, by the engine's
// names (so that a changed display text does not lose them).
void CFontConversionDlg::restoreChoices() {
    // Without a settings path nothing is restored and the lists stay unchosen.
    const wxString path = settingsPath(texts_);
    if (path.empty()) return;
    wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    const int e = static_cast<int>(logic_.edition());
    auto restoreSide = [&](FormatSide side, const char* encodingKey, const char* formatKey) {
        EditionList* encoding = side == FormatSide::Source ? sourceEncoding_ : targetEncoding_;
        EditionList* format = side == FormatSide::Source ? sourceFormat_ : targetFormat_;
        // Stored values are engine names; the found id selects the edition's display text, indexed
        // by the edition's number.
        const EncodingId id = findEncoding(utf8(config.Read(encodingKey, wxEmptyString)).c_str());
        if (id != EncodingId::None) {
            encoding->SetSelection(encoding->FindString(wxString::FromUTF8(kEncodings[static_cast<int>(id)].displayName[e]), true));
            // The format list is rebuilt for the restored encoding before the stored format is
            // looked up, so a format it no longer offers stays unchosen.
            onEncodingChosen(side);
        }
        const FileFormat f = findFileFormat(utf8(config.Read(formatKey, wxEmptyString)).c_str());
        if (f != FileFormat::None) {
            const int at = format->FindString(wxString::FromUTF8(kFileFormats[static_cast<int>(f)].displayName[e]), true);
            if (at != wxNOT_FOUND) format->SetSelection(at);
        }
    };
    restoreSide(FormatSide::Source, "SourceEncoding", "SourceFormat");
    restoreSide(FormatSide::Target, "TargetEncoding", "TargetFormat");
    // Folders are read as stored; chooseFile checks they still exist before using one.
    port_.openFolder = utf8(config.Read("SourceFolder", wxEmptyString));
    port_.saveFolder = utf8(config.Read("TargetFolder", wxEmptyString));
    testLog("restored", {textOf(sourceEncoding_), textOf(sourceFormat_), textOf(targetEncoding_),
                         textOf(targetFormat_), port_.openFolder, port_.saveFolder});
}

void CFontConversionDlg::saveChoices() {
    const wxString path = settingsPath(texts_);
    if (path.empty()) return;
    wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    const Edition edition = logic_.edition();
    auto encodingName = [&](EditionList* list) {
        // A list with no choice, or a text with no encoding, is written as an empty value.
        const EncodingId id = encodingOfDisplayText(edition, textOf(list));
        return id == EncodingId::None ? std::string() : std::string(kEncodings[static_cast<int>(id)].shortName);
    };
    auto formatName = [&](EditionList* list) {
        const FileFormat f = formatOfDisplayText(edition, textOf(list));
        return f == FileFormat::None ? std::string() : std::string(kFileFormats[static_cast<int>(f)].engineName);
    };
    config.Write("SourceEncoding", wxString::FromUTF8(encodingName(sourceEncoding_)));
    config.Write("TargetEncoding", wxString::FromUTF8(encodingName(targetEncoding_)));
    config.Write("SourceFormat", wxString::FromUTF8(formatName(sourceFormat_)));
    config.Write("TargetFormat", wxString::FromUTF8(formatName(targetFormat_)));
    config.Write("SourceFolder", wxString::FromUTF8(port_.openFolder));
    config.Write("TargetFolder", wxString::FromUTF8(port_.saveFolder));
    // Flush writes the file now instead of when the config object goes away.
    config.Flush();
}

void CFontConversionDlg::progressBegin(std::size_t total) {
    // Every input and button but Cancel is disabled for the batch.
    for (wxWindow* w : std::initializer_list<wxWindow*>{sourceEncoding_, targetEncoding_, sourceFormat_, targetFormat_,
                                                        sourceFileName_, targetFileName_, browseSource_, browseTarget_,
                                                        convert_, about_, help_, open_, showFolder_})
        w->Disable();
    // The range is at least 1, so an empty job list still gives the gauge a range.
    gauge_->SetRange(static_cast<int>(std::max<std::size_t>(total, 1)));
    gauge_->SetValue(0);
    progressText_->setText(wxEmptyString);
    cancel_->Enable();
    testLogPlace("cancel", cancel_);
}

void CFontConversionDlg::progressFile(std::size_t number, std::size_t total, const std::string& source) {
    std::string text = texts_.work.progress;
    // "%N", "%T" and "%S" become number, total and the bare file name: file 2 of 5 from "/d/b.txt"
    // gives 2, 5 and "b.txt".
    text.replace(text.find("%N"), 2, std::to_string(number));
    text.replace(text.find("%T"), 2, std::to_string(total));
    text.replace(text.find("%S"), 2, fileNameOf(source));
    // Numbers count from 1, so the gauge shows the files finished before this one: at file 2 of 5
    // it stands at 1.
    gauge_->SetValue(static_cast<int>(number - 1));
    progressText_->setText(wxString::FromUTF8(text));
    testLog("progress", {std::to_string(number), std::to_string(total), source});
}

void CFontConversionDlg::progressEnd() {
    // The gauge is shown full at the end, also after a cancel.
    gauge_->SetValue(gauge_->GetRange());
    // Open and Show Folder are left out here; they come back below only where a result is
    // recorded.
    for (wxWindow* w : std::initializer_list<wxWindow*>{sourceEncoding_, targetEncoding_, sourceFormat_, targetFormat_,
                                                        sourceFileName_, targetFileName_, browseSource_, browseTarget_,
                                                        convert_, about_, help_})
        w->Enable();
    // The keyboard goes back to Convert before Cancel is disabled.
    convert_->SetFocus();
    cancel_->Disable();
    open_->Enable(!resultDocument_.empty());
    showFolder_->Enable(!resultFolder_.empty());
}

void CFontConversionDlg::onHelp() {
    // help() gives the opened path or an empty string; only the missing case is logged, with the
    // current directory.
    const std::string opened = logic_.help();
    if (opened.empty()) testLog("help-missing", {currentDirectory()});
}

void CFontConversionDlg::showAbout() {
    testLog("about", {texts_.aboutCaption});
    CAboutDlg about(this, texts_);
    // The About box is modal and lives on the stack, so it is gone when showAbout returns.
    about.ShowModal();
}

// The window menu of the desktop takes no items of a program, so the About
// entry sits in the dialog's own menu, opened with the right mouse button (or
// the menu key) anywhere on the dialog outside its fields.
void CFontConversionDlg::onContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    // The item's id is bound to showAbout in the constructor.
    menu.Append(kIdAboutMenu, utf8(texts_.aboutMenuItem));
    PopupMenu(&menu);
}

void CFontConversionDlg::logPlaces() {
    testLogPlace("dialog", this);
    testLogPlace("banner", banner_);
    testLogPlace("source-encoding", sourceEncoding_);
    testLogPlace("source-format", sourceFormat_);
    testLogPlace("source-name", sourceFileName_);
    testLogPlace("source-browse", browseSource_);
    testLogPlace("target-encoding", targetEncoding_);
    testLogPlace("target-format", targetFormat_);
    testLogPlace("target-name", targetFileName_);
    testLogPlace("target-browse", browseTarget_);
    testLogPlace("convert", convert_);
    testLogPlace("about", about_);
    testLogPlace("help", help_);
    testLogPlace("open", open_);
    testLogPlace("show-folder", showFolder_);
    testLogPlace("status", status_);
    const char* labelNames[] = {"source-encoding-label", "source-format-label", "source-name-label",
                                "target-encoding-label", "target-format-label", "target-name-label"};
    // Both bounds hold: no more labels than were made, and no more than the six names.
    for (std::size_t i = 0; i < labels_.size() && i < 6; ++i) testLogPlace(labelNames[i], labels_[i]);
    const char* sideNames[] = {"source", "target"};
    for (std::size_t i = 0; i < frames_.size() && i < 2; ++i) {
        testLogPlace(std::string(sideNames[i]) + "-frame", frames_[i]);
        testLogPlace(std::string(sideNames[i]) + "-title", titles_[i]);
    }
    // The source encoding list's item height and item count are logged with the places.
    testLog("list-item-height", {std::to_string(sourceEncoding_->itemHeight()),
                                 std::to_string(sourceEncoding_->GetCount())});
    // "ready" is logged last, after every place.
    testLog("ready", {texts_.languageCode});
}

}  // namespace brellin::ui
