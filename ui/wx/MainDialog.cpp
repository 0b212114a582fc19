// SPDX-License-Identifier: Apache-2.0
#include "ui/wx/MainDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "engine/core/InstallPaths.h"
#include "ui/wx/AboutDialog.h"
#include "ui/wx/Look.h"
#include "ui/wx/MessageBox.h"
#include "ui/wx/TestLog.h"

namespace brellin::ui {

namespace {

wxString utf8(const char* text) { return wxString::FromUTF8(text); }
std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

std::string programDirectory() {
    wxString exe = wxStandardPaths::Get().GetExecutablePath();
    const int slash = exe.Find('/', true);
    return slash == wxNOT_FOUND ? std::string() : utf8(exe.Left(slash));
}

wxChoice* makeList(wxWindow* parent, int id, const std::vector<std::string>& items) {
    wxArrayString texts;
    for (const std::string& item : items) texts.Add(wxString::FromUTF8(item));
    // The items stay in the edition's order; no item is chosen at start.
    auto* list = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, texts);
    list->SetSelection(wxNOT_FOUND);
    return list;
}

// The installed data directory the help documents are looked for in: the
// installation the program belongs to first (so a package unpacked under
// another prefix finds its own documents), then the compiled-in one.
std::string helpDataDirectory() {
    const std::vector<std::string> candidates = installedDataDirectories();
    for (const std::string& dir : candidates)
        if (wxDirExists(wxString::FromUTF8(dir))) return dir;
    return candidates.empty() ? std::string() : candidates.back();
}

std::string textOf(const wxChoice* list) { return utf8(list->GetStringSelection()); }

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
    const std::string wildcard = gtkWildcard(windowsFilter);
    testLog(save ? "save-dialog" : "open-dialog", {wildcard});
    wxFileDialog dialog(parent_, utf8(save ? texts_.saveTitle : texts_.openTitle),
                        wxString::FromUTF8(currentDirectory()), wxEmptyString,
                        wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wxString::FromUTF8(wildcard),
                        save ? wxFD_SAVE : wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return utf8(dialog.GetPath());
}

std::optional<std::string> WxDialogPort::chooseFileToOpen(const std::string& windowsFilter) {
    return chooseFile(windowsFilter, false);
}

std::optional<std::string> WxDialogPort::chooseFileToSave(const std::string& windowsFilter) {
    return chooseFile(windowsFilter, true);
}

StatusCode WxDialogPort::convert(const ConversionRequest& request) {
    // One conversion, on this thread: the dialog waits for it.
    wxBusyCursor busy;
    const StatusCode status = brellin::convert(request, lastFailureReason_);
    testLog("convert", {request.sourcePath, request.targetPath, request.sourceEncoding, request.targetEncoding,
                        request.targetFormat, request.stylesheetPath, std::to_string(status)});
    return status;
}

void WxDialogPort::openDocument(const std::string& path) {
    testLog("open-document", {path});
    // The desktop's handler opens the document; the path is one argument of
    // xdg-open, never part of a shell command line. Its outcome is not shown.
    const wxCharBuffer argument = path.c_str();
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
    SetFont(editionFont(texts_));
    SetIcons(brellinIcons());
    createControls();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onConvert(); }, kIdConvert);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowseSource(); }, kIdBrowseSource);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowseTarget(); }, kIdBrowseTarget);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { showAbout(); }, kIdAbout);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onHelp(); }, kIdHelp);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { showAbout(); }, kIdAboutMenu);
    Bind(wxEVT_CONTEXT_MENU, &CFontConversionDlg::onContextMenu, this);
    // The close box and Escape end the dialog, and with it the program.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE && e.GetModifiers() == wxMOD_NONE) {
            EndModal(wxID_CANCEL);
            return;
        }
        e.Skip();
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        e.Skip();
        if (testLogEnabled()) CallAfter([this] { logPlaces(); });
    });
    testLog("table-directory", {logic_.tableDirectory()});
}

void CFontConversionDlg::createControls() {
    // Banner: product name and version, the credits and where updates are.
    auto* bannerBox = new wxStaticBoxSizer(wxVERTICAL, this);
    banner_ = bannerBox->GetStaticBox();
    auto* title = new wxStaticText(banner_, wxID_ANY,
                                   utf8(texts_.productName) + wxString("        ") + utf8(texts_.version));
    title->SetFont(bannerFont(texts_));
    auto* credits = new wxBoxSizer(wxVERTICAL);
    credits->Add(new wxStaticText(banner_, wxID_ANY, utf8(texts_.creditProgrammer)), 0, wxBOTTOM, 2);
    credits->Add(new wxStaticText(banner_, wxID_ANY, utf8(texts_.creditResearch)));
    auto* creditRow = new wxBoxSizer(wxHORIZONTAL);
    creditRow->Add(credits, 1, wxRIGHT, 24);
    creditRow->Add(new wxStaticText(banner_, wxID_ANY, utf8(texts_.updateLine)), 0, wxALIGN_BOTTOM);
    bannerBox->Add(title, 0, wxALL, 8);
    bannerBox->Add(creditRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    // One side of the conversion: encoding, format, file name and Browse.
    auto makeSide = [this](const char* caption, int encodingId, int formatId, int nameId, int browseId,
                           const char* browseText, wxChoice*& encoding, wxChoice*& format, wxTextCtrl*& name,
                           wxButton*& browse) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, utf8(caption));
        wxWindow* panel = box->GetStaticBox();
        auto* grid = new wxFlexGridSizer(2, wxSize(12, 8));
        grid->AddGrowableCol(1, 1);
        encoding = makeList(panel, encodingId, encodingListItems(logic_.edition()));
        format = makeList(panel, formatId, formatListItems(logic_.edition()));
        name = new wxTextCtrl(panel, nameId, wxEmptyString, wxDefaultPosition,
                              wxSize(FromDIP(260), -1));
        browse = new wxButton(panel, browseId, utf8(browseText));
        auto addRow = [&](const char* label, wxWindow* control) {
            grid->Add(new wxStaticText(panel, wxID_ANY, utf8(label)), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(control, 1, wxEXPAND);
        };
        addRow(texts_.encodingLabel, encoding);
        addRow(texts_.formatLabel, format);
        addRow(texts_.fileNameLabel, name);
        grid->AddSpacer(0);
        grid->Add(browse, 0, wxALIGN_RIGHT);
        box->Add(grid, 1, wxEXPAND | wxALL, 10);
        return box;
    };
    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    sides->Add(makeSide(texts_.sourceGroup, kIdSourceEncoding, kIdSourceFormat, kIdSourceFileName, kIdBrowseSource,
                        texts_.sourceBrowse, sourceEncoding_, sourceFormat_, sourceFileName_, browseSource_),
               1, wxEXPAND | wxRIGHT, 6);
    sides->Add(makeSide(texts_.targetGroup, kIdTargetEncoding, kIdTargetFormat, kIdTargetFileName, kIdBrowseTarget,
                        texts_.targetBrowse, targetEncoding_, targetFormat_, targetFileName_, browseTarget_),
               1, wxEXPAND | wxLEFT, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    about_ = new wxButton(this, kIdAbout, utf8(texts_.aboutButton));
    help_ = new wxButton(this, kIdHelp, utf8(texts_.helpButton));
    convert_ = new wxButton(this, kIdConvert, utf8(texts_.convertButton));
    buttons->Add(about_, 0, wxRIGHT, 8);
    buttons->Add(help_);
    buttons->AddStretchSpacer();
    buttons->Add(convert_);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(bannerBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(sides, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    Centre();
}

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

void CFontConversionDlg::onConvert() { logic_.convert(readChoices()); }

void CFontConversionDlg::onBrowseSource() {
    const std::string current = utf8(sourceFileName_->GetValue());
    const std::string chosen = logic_.browseSource(textOf(sourceFormat_), current);
    if (chosen != current) sourceFileName_->ChangeValue(wxString::FromUTF8(chosen));
}

void CFontConversionDlg::onBrowseTarget() {
    const std::string current = utf8(targetFileName_->GetValue());
    const std::string chosen = logic_.browseTarget(textOf(targetFormat_), current);
    if (chosen != current) targetFileName_->ChangeValue(wxString::FromUTF8(chosen));
}

void CFontConversionDlg::onHelp() {
    const std::string opened = logic_.help();
    if (opened.empty()) testLog("help-missing", {currentDirectory()});
}

void CFontConversionDlg::showAbout() {
    testLog("about", {texts_.aboutCaption});
    CAboutDlg about(this, texts_);
    about.ShowModal();
}

// The window menu of the desktop takes no items of a program, so the About
// entry sits in the dialog's own menu, opened with the right mouse button (or
// the menu key) anywhere on the dialog outside its fields.
void CFontConversionDlg::onContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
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
    testLog("ready", {texts_.languageCode});
}

}  // namespace brellin::ui
