// SPDX-License-Identifier: Apache-2.0
#include "ui/wx/MessageBox.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/wx/Look.h"
#include "ui/wx/MixedText.h"
#include "ui/wx/TestLog.h"

namespace brellin::ui {

namespace {

// True when the UTF-8 text holds a character of U+0F00-U+0FFF (E0 BC 80 - E0 BF BF).
bool hasTibetan(const std::string& text) {
    // The scan reads byte pairs, so it stops one byte before the end; a lead byte E0 followed by
    // BC to BF starts a three-byte sequence in that block, e.g. U+0F40 is E0 BD 80, where a is E0
    // and b is BD.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
        if (a == 0xE0 && b >= 0xBC && b <= 0xBF) return true;
    }
    return false;
}

// A modal box built entirely in its constructor; ShowModal returns the id of the button that ended
// it.
class EditionMessageBox : public wxDialog {
public:
    EditionMessageBox(wxWindow* parent, const EditionTexts& texts, const std::string& text,
                      const std::string& caption, MessageIcon icon, bool yesNo)
        : wxDialog(parent, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxCLOSE_BOX) {
        SetFont(editionFont(texts));
        auto* body = new wxBoxSizer(wxHORIZONTAL);
        // Only the exclamation icon draws a picture; every other icon leaves the message alone in
        // the row.
        if (icon == MessageIcon::Exclamation) {
            body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
                      0, wxRIGHT | wxALIGN_TOP, 16);
        }
        auto* message = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
        // A message without Tibetan (a summary of files, a system reason) is
        // Latin text: the desktop's font, not the Tibetan font's oversized Latin.
        if (texts.edition == Edition::Tibetan && !hasTibetan(text)) message->SetFont(desktopFont());
        body->Add(message, 1, wxALIGN_CENTER_VERTICAL);

        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        // Tibetan texts on the buttons have their ink centred, all at one height.
        auto button = [&](wxWindowID id, const char* text) -> wxButton* {
            if (texts.edition != Edition::Tibetan) return new wxButton(this, id, wxString::FromUTF8(text));
            return newMixedButton(this, id, wxString::FromUTF8(text), editionFont(texts), desktopFont(),
                                  {wxString::FromUTF8(texts.yesButton), wxString::FromUTF8(texts.noButton),
                                   wxString::FromUTF8(texts.okButton)});
        };
        wxButton* first = nullptr;
        // No sits left of Yes, while Yes gets the default and the focus, and Escape answers No.
        if (yesNo) {
            first = button(wxID_YES, texts.yesButton);
            auto* no = button(wxID_NO, texts.noButton);
            buttons->Add(no, 0, wxRIGHT, 8);
            buttons->Add(first);
            SetEscapeId(wxID_NO);
        } else {
            first = button(wxID_OK, texts.okButton);
            buttons->Add(first);
            SetEscapeId(wxID_OK);
        }
        first->SetDefault();
        first->SetFocus();
        // Any button ends the box with its own id, so ShowModal yields wxID_YES, wxID_NO or
        // wxID_OK.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { EndModal(e.GetId()); });
        // The close box ends the box as Escape would: No for a question, OK for a message.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(GetEscapeId()); });

        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(body, 1, wxEXPAND | wxALL, 18);
        top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
        SetSizerAndFit(top);
        // The box is at least 320 wide, e.g. a fitted width of 250 becomes 320; the second Fit
        // applies this minimum to the window.
        SetMinSize(wxSize(std::max(GetSize().x, 320), GetSize().y));
        Fit();
        CentreOnParent();
    }
};

}  // namespace

void showEditionMessage(wxWindow* parent, const EditionTexts& texts, const std::string& text,
                        const std::string& caption, MessageIcon icon) {
    // The message is logged before the box blocks, so the log holds it even while the box is open.
    testLog("message", {caption, text});
    EditionMessageBox box(parent, texts, text, caption, icon, false);
    box.ShowModal();
}

bool askEditionYesNo(wxWindow* parent, const EditionTexts& texts, const std::string& text,
                     const std::string& caption) {
    testLog("question", {caption, text});
    EditionMessageBox box(parent, texts, text, caption, MessageIcon::None, true);
    // Any answer other than Yes gives false.
    return box.ShowModal() == wxID_YES;
}

}  // namespace brellin::ui
