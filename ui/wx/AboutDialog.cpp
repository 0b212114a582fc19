// SPDX-License-Identifier: Apache-2.0
#include "ui/wx/AboutDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/wx/Look.h"
#include "ui/wx/MixedText.h"

namespace brellin::ui {

// The caption, all lines and the button text are taken from the edition's texts as UTF-8; the
// edition font is set first so the texts created after it inherit it.
CAboutDlg::CAboutDlg(wxWindow* parent, const EditionTexts& texts)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(texts.aboutCaption)) {
    SetFont(editionFont(texts));
    auto* lines = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxStaticText(this, wxID_ANY,
                                  wxString::FromUTF8(texts.productName) + "    " + wxString::FromUTF8(texts.version));
    name->SetFont(bannerFont(texts));
    lines->Add(name, 0, wxBOTTOM, 10);
    // Each of the five credit, rights and contact lines is its own static text, 4 pixels above the
    // next.
    for (const char* line : {texts.creditProgrammer, texts.creditResearch, texts.aboutRights, texts.aboutContact,
                             texts.aboutOnline}) {
        lines->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(line)), 0, wxBOTTOM, 4);
    }

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, brellinPicture(96)), 0, wxRIGHT | wxALIGN_TOP, 18);
    body->Add(lines, 1, wxEXPAND);

    // A Tibetan text on the button has its ink centred.
    const wxString okText = wxString::FromUTF8(texts.aboutOk);
    // Only the Tibetan edition uses the mixed button, with the edition font for Tibetan and the
    // desktop font for Latin.
    wxButton* ok = texts.edition == Edition::Tibetan
                       ? newMixedButton(this, wxID_OK, okText, editionFont(texts), desktopFont())
                       : new wxButton(this, wxID_OK, okText);
    ok->SetDefault();
    ok->SetFocus();
    // Escape maps to OK, so it closes the box like the button.
    SetEscapeId(wxID_OK);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND | wxALL, 18);
    top->Add(ok, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 12);
    // The dialog is sized to its content, so a longer translation widens the box.
    SetSizerAndFit(top);
    CentreOnParent();
}

}  // namespace brellin::ui
