// SPDX-License-Identifier: Apache-2.0
// The main dialog: six choices, Browse, Convert, About and Help; the format
// lists follow the chosen encodings, a chosen source fills in what it is,
// several files or a folder convert into a folder with progress and Cancel,
// and the result can be opened. It reads its controls, lets DialogLogic
// decide, and shows what it is told.
#pragma once

#include <atomic>
#include <vector>

#include <wx/dialog.h>

#include "ui/DialogLogic.h"

class wxButton;
class wxGauge;
class wxStaticText;
class wxTextCtrl;
class wxContextMenuEvent;
class wxSizer;

namespace brellin::ui {

class EditionList;
class MixedLabel;

// What the port tells the dialog while many files are converted.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void progressBegin(std::size_t total) = 0;
    virtual void progressFile(std::size_t number, std::size_t total, const std::string& source) = 0;
    virtual void progressEnd() = 0;
};

// Message boxes, file dialogs, the conversion and the desktop's document
// handler, as the dialog's handlers use them.
class WxDialogPort : public DialogPort {
public:
    WxDialogPort(wxWindow* parent, const EditionTexts& texts) : parent_(parent), texts_(texts) {}
    void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> chooseFileToOpen(const std::string& windowsFilter) override;
    std::optional<std::string> chooseFileToSave(const std::string& windowsFilter) override;
    StatusCode convert(const ConversionRequest& request) override;
    std::string lastFailureReason() const override { return lastFailureReason_; }
    void openDocument(const std::string& path) override;
    ManyFilesOutcome convertMany(const std::vector<brellin::cli::BatchJob>& jobs,
                                 const ConversionRequest& request) override;

    // Several files chosen at once in the last open-file dialog ("" entries never).
    const std::vector<std::string>& lastChosenFiles() const { return lastChosen_; }
    void allowManyFiles(bool allow) { allowMany_ = allow; }
    // The folders the file dialogs open in ("" : the current directory).
    std::string openFolder;
    std::string saveFolder;
    void setProgressView(ProgressView* view) { progress_ = view; }
    void cancel() { cancel_ = true; }
    bool running() const { return running_; }

private:
    std::optional<std::string> chooseFile(const std::string& windowsFilter, bool save);
    wxWindow* parent_;
    const EditionTexts& texts_;
    std::string lastFailureReason_;
    std::vector<std::string> lastChosen_;
    bool allowMany_ = false;
    ProgressView* progress_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
};

class CFontConversionDlg : public wxDialog, private ProgressView {
public:
    // Control identifiers, as the dialog has always numbered them.
    enum : int {
        kIdConvert = 1001,
        kIdSourceFormat = 1007,
        kIdTargetFormat = 1008,
        kIdSourceEncoding = 1009,
        kIdTargetEncoding = 1010,
        kIdSourceFileName = 1011,
        kIdTargetFileName = 1013,
        kIdBrowseSource = 1012,
        kIdBrowseTarget = 1014,
        kIdAbout = 1015,
        kIdHelp = 1016,
        kIdCancel = 1020,
        kIdOpen = 1021,
        kIdShowFolder = 1022,
        kIdAboutMenu = 16,
    };

    explicit CFontConversionDlg(Edition edition);

    DialogChoices readChoices() const;
    // Takes several sources (files or folders) as the dialog's source.
    void takeSources(const std::vector<std::string>& paths);

private:
    void createControls();
    void onConvert();
    void onBrowseSource();
    void onBrowseTarget();
    void onHelp();
    void showAbout();
    void onContextMenu(wxContextMenuEvent& event);
    void logPlaces();
    void onEncodingChosen(FormatSide side);
    void takeSingleSource(const std::string& path);
    void setStatus(const std::string& text);
    void setResult(const std::string& document, const std::string& folder);
    bool manyFilesChosen() const;
    void restoreChoices();
    void saveChoices();
    void progressBegin(std::size_t total) override;
    void progressFile(std::size_t number, std::size_t total, const std::string& source) override;
    void progressEnd() override;

    const EditionTexts& texts_;
    WxDialogPort port_;
    DialogLogic logic_;
    std::vector<std::string> sources_;  // several sources; empty: the source box names one
    std::string resultDocument_;
    std::string resultFolder_;

    EditionList* sourceEncoding_ = nullptr;
    EditionList* targetEncoding_ = nullptr;
    EditionList* sourceFormat_ = nullptr;
    EditionList* targetFormat_ = nullptr;
    wxTextCtrl* sourceFileName_ = nullptr;
    wxTextCtrl* targetFileName_ = nullptr;
    wxButton* browseSource_ = nullptr;
    wxButton* browseTarget_ = nullptr;
    wxButton* convert_ = nullptr;
    wxButton* about_ = nullptr;
    wxButton* help_ = nullptr;
    wxButton* open_ = nullptr;
    wxButton* showFolder_ = nullptr;
    wxButton* cancel_ = nullptr;
    wxGauge* gauge_ = nullptr;
    MixedLabel* progressText_ = nullptr;
    MixedLabel* status_ = nullptr;
    wxSizer* progressRow_ = nullptr;
    wxWindow* banner_ = nullptr;
    std::vector<wxWindow*> labels_;  // the row labels, source side first
    std::vector<wxWindow*> frames_;  // the frames of the source and target sides
    std::vector<wxWindow*> titles_;  // their titles (the frame itself where the title is on it)
    wxWindow* sidesPanel_ = nullptr;
};

}  // namespace brellin::ui
