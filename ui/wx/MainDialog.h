// SPDX-License-Identifier: Apache-2.0
// The main dialog: six choices, Browse, Convert, About and Help. It reads its
// controls, lets DialogLogic decide, and shows what it is told.
#pragma once

#include <wx/dialog.h>

#include "ui/DialogLogic.h"

class wxButton;
class wxChoice;
class wxTextCtrl;
class wxContextMenuEvent;

namespace brellin::ui {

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

private:
    std::optional<std::string> chooseFile(const std::string& windowsFilter, bool save);
    wxWindow* parent_;
    const EditionTexts& texts_;
    std::string lastFailureReason_;
};

class CFontConversionDlg : public wxDialog {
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
        kIdAboutMenu = 16,
    };

    explicit CFontConversionDlg(Edition edition);

    DialogChoices readChoices() const;

private:
    void createControls();
    void onConvert();
    void onBrowseSource();
    void onBrowseTarget();
    void onHelp();
    void showAbout();
    void onContextMenu(wxContextMenuEvent& event);
    void logPlaces();

    const EditionTexts& texts_;
    WxDialogPort port_;
    DialogLogic logic_;

    wxChoice* sourceEncoding_ = nullptr;
    wxChoice* targetEncoding_ = nullptr;
    wxChoice* sourceFormat_ = nullptr;
    wxChoice* targetFormat_ = nullptr;
    wxTextCtrl* sourceFileName_ = nullptr;
    wxTextCtrl* targetFileName_ = nullptr;
    wxButton* browseSource_ = nullptr;
    wxButton* browseTarget_ = nullptr;
    wxButton* convert_ = nullptr;
    wxButton* about_ = nullptr;
    wxButton* help_ = nullptr;
    wxWindow* banner_ = nullptr;
};

}  // namespace brellin::ui
