// SPDX-License-Identifier: Apache-2.0
#include "ui/wx/MixedText.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "ui/wx/Look.h"

namespace brellin::ui {

namespace {

bool isTibetan(wxUniChar ch) { return ch.GetValue() >= 0x0F00 && ch.GetValue() <= 0x0FFF; }

// The first and last rows the text inks when drawn at the top of a bitmap,
// and the font's ascent; nothing inked gives the whole line box.
void inkRows(const wxFont& font, const wxString& text, int& first, int& last, int& ascent) {
    wxMemoryDC measuring;
    measuring.SetFont(font);
    wxCoord w = 0, h = 0, descent = 0;
    measuring.GetTextExtent(text, &w, &h, &descent);
    ascent = h - descent;
    first = 0;
    last = h - 1;
    if (w <= 0 || h <= 0) return;
    wxBitmap bitmap(w + 4, h);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, 2, 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    int top = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) < 160) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    if (top >= 0) {
        first = top;
        last = bottom;
    }
}

}  // namespace

MixedTextPainter::MixedTextPainter(const wxFont& tibetan, const wxFont& latin, int padding)
    : tibetan_(tibetan), latin_(latin), padding_(padding) {}

std::vector<MixedTextPainter::Run> MixedTextPainter::runs(const wxString& text) const {
    std::vector<Run> out;
    const bool twoFonts = tibetan_.IsOk();
    for (wxUniChar ch : text) {
        // A blank stays with the run it follows.
        const bool tibetan = twoFonts && (isTibetan(ch) || (ch == ' ' && !out.empty() && out.back().tibetan));
        if (out.empty() || out.back().tibetan != tibetan) out.push_back({wxString(), tibetan});
        out.back().text += ch;
    }
    return out;
}

// The ascent of the line box the text is laid out in (it depends on the
// fonts the text's characters come from).
int MixedTextPainter::ascent(bool tibetan, const wxString& text) const {
    wxMemoryDC dc;
    dc.SetFont(fontOf(tibetan));
    wxCoord w = 0, h = 0, descent = 0;
    dc.GetTextExtent(text, &w, &h, &descent);
    return h - descent;
}

void MixedTextPainter::measure(const std::vector<wxString>& texts, bool latinRoom) {
    wxString samples[2];
    for (const wxString& text : texts)
        for (const Run& run : runs(text)) samples[run.tibetan ? 1 : 0] += run.text;
    // Latin text always has room for capitals and descenders, so that lists
    // of different items keep one height.
    if (latinRoom) samples[0] += "Hg";
    bool any = false;
    for (int tibetan = 0; tibetan < 2; ++tibetan) {
        if (samples[tibetan].empty()) continue;
        int first = 0, last = 0, a = 0;
        inkRows(fontOf(tibetan == 1), samples[tibetan], first, last, a);
        const int top = first - a, bottom = last - a + 1;
        inkTop_ = any ? std::min(inkTop_, top) : top;
        inkBottom_ = any ? std::max(inkBottom_, bottom) : bottom;
        any = true;
    }
}

int MixedTextPainter::width(const wxString& text) const {
    wxMemoryDC dc;
    int total = 0;
    for (const Run& run : runs(text)) {
        dc.SetFont(fontOf(run.tibetan));
        total += dc.GetTextExtent(run.text).GetWidth();
    }
    return total;
}

void MixedTextPainter::draw(wxDC& dc, const wxString& text, const wxRect& rect, int x) const {
    // The baseline that puts the ink band in the middle of the rectangle.
    const int band = inkBottom_ - inkTop_;
    const int baseline = rect.y + (rect.height - band) / 2 - inkTop_;
    for (const Run& run : runs(text)) {
        dc.SetFont(fontOf(run.tibetan));
        dc.DrawText(run.text, x, baseline - ascent(run.tibetan, run.text));
        x += dc.GetTextExtent(run.text).GetWidth();
    }
}

MixedTextPainter editionPainter(const EditionTexts& texts, int padding) {
    const wxFont desktop = desktopFont();
    if (texts.edition == Edition::Tibetan) return MixedTextPainter(editionFont(texts), desktop, padding);
    return MixedTextPainter(wxNullFont, editionFont(texts), padding);
}

// ---- EditionList -----------------------------------------------------------

EditionList::EditionList(wxWindow* parent, int id, const EditionTexts& texts, const std::vector<std::string>& items)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY),
      painter_(editionPainter(texts, 4)) {
    setItems(items, "");
    SetMinSize(wxSize(FromDIP(200), -1));
    // A list that was opened keeps the keyboard, as a native list does.
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
        SetFocus();
        e.Skip();
    });
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
        SetFocus();
        e.Skip();
    });
    SetInitialSize(wxSize(FromDIP(200), -1));
}

void EditionList::setItems(const std::vector<std::string>& items, const std::string& selection) {
    wxArrayString texts;
    for (const std::string& item : items) texts.Add(wxString::FromUTF8(item));
    std::vector<wxString> all(texts.begin(), texts.end());
    painter_.measure(all);
    Set(texts);
    SetSelection(selection.empty() ? wxNOT_FOUND : FindString(wxString::FromUTF8(selection), true));
    // Every item visible at once when the screen has room for them.
    SetPopupMaxHeight(static_cast<int>(items.size()) * painter_.height() + 4);
    // The box keeps a modest width; the open list is as wide as its widest item.
    int widest = 0;
    for (const wxString& text : all) widest = std::max(widest, painter_.width(text) + 24);
    SetPopupMinWidth(widest);
    InvalidateBestSize();
}

void EditionList::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item == wxNOT_FOUND) return;
    const int x = rect.x + ((flags & wxODCB_PAINTING_CONTROL) ? 2 : 6);
    painter_.draw(dc, GetString(static_cast<unsigned int>(item)), rect, x);
}

wxCoord EditionList::OnMeasureItem(size_t) const { return painter_.height(); }

wxCoord EditionList::OnMeasureItemWidth(size_t item) const {
    return painter_.width(GetString(static_cast<unsigned int>(item))) + 12;
}

wxSize EditionList::DoGetBestSize() const {
    wxSize size = wxOwnerDrawnComboBox::DoGetBestSize();
    size.x = std::min(size.x, FromDIP(220));
    return size;
}

// ---- MixedLabel ------------------------------------------------------------

MixedLabel::MixedLabel(wxWindow* parent, const wxString& text, const wxFont& tibetan, const wxFont& latin,
                       const std::vector<wxString>& alike)
    : wxWindow(parent, wxID_ANY), text_(text), painter_(tibetan, latin, 2) {
    std::vector<wxString> measured = alike;
    measured.push_back(text);
    painter_.measure(measured);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        dc.SetTextForeground(GetForegroundColour());
        painter_.draw(dc, text_, GetClientRect(), 0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh();
        e.Skip();
    });
}

wxSize MixedLabel::DoGetBestSize() const { return wxSize(painter_.width(text_) + 2, painter_.height()); }

// ---- TitledFrame -----------------------------------------------------------

TitledFrame::TitledFrame(wxWindow* parent, const wxString& title, const wxFont& tibetan, const wxFont& latin,
                         const std::vector<wxString>& alike)
    : wxPanel(parent, wxID_ANY) {
    // The parent's colour, which the title's label paints behind its text.
    SetBackgroundColour(parent->GetBackgroundColour());
    content_ = new wxBoxSizer(wxVERTICAL);
    if (!title.empty()) {
        title_ = new MixedLabel(this, title, tibetan, latin, alike);
        content_->Add(title_, 0, wxLEFT, 8);
    }
    SetSizer(content_);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetPen(*wxTRANSPARENT_PEN);
        // The desktop's frame colour; the line through the middle of the title's ink band.
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
        const wxSize size = GetClientSize();
        int top = 0;
        if (title_ != nullptr) {
            const wxRect t = title_->GetRect();
            top = t.y + t.height / 2;
            const int gapLeft = t.x - 3, gapRight = t.GetRight() + 4;
            dc.DrawRectangle(0, top, gapLeft, 1);
            dc.DrawRectangle(gapRight, top, size.x - gapRight, 1);
        } else {
            dc.DrawRectangle(0, 0, size.x, 1);
        }
        dc.DrawRectangle(0, top, 1, size.y - top);
        dc.DrawRectangle(size.x - 1, top, 1, size.y - top);
        dc.DrawRectangle(0, size.y - 1, size.x, 1);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh();
        e.Skip();
    });
}

// ---- Button labels ---------------------------------------------------------

namespace {

// The text in `colour` on a transparent picture `h` high, its ink centred:
// drawn black on white, the darkness of each pixel becomes its opacity.
wxBitmap labelPicture(const MixedTextPainter& painter, int h, const wxString& text, const wxColour& colour) {
    const int w = painter.width(text) + 2;
    wxBitmap drawn(w, h, 24);
    {
        wxMemoryDC dc(drawn);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        painter.draw(dc, text, wxRect(0, 0, w, h), 1);
    }
    wxImage image = drawn.ConvertToImage();
    image.InitAlpha();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int grey = (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
            image.SetAlpha(x, y, static_cast<unsigned char>(255 - grey));
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        }
    }
    return wxBitmap(image);
}

}  // namespace

wxButton* newMixedButton(wxWindow* parent, wxWindowID id, const wxString& text, const wxFont& tibetan,
                         const wxFont& latin, const std::vector<wxString>& alike) {
    // A button made without a text label holds only its picture (GTK then
    // gives it no label line of its own).
    auto* button = new wxButton(parent, id, text, wxDefaultPosition, wxDefaultSize, wxBU_NOTEXT);
    // The picture is as high as the band of all the texts; this text's own
    // ink is centred in it.
    MixedTextPainter all(tibetan, latin, 3);
    std::vector<wxString> measured = alike;
    measured.push_back(text);
    all.measure(measured);
    MixedTextPainter own(tibetan, latin, 3);
    own.measure({text}, false);
    const int h = all.height();
    // A disabled button's picture is dimmed by GTK, as its text would be.
    button->SetBitmap(labelPicture(own, h, text, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    return button;
}

}  // namespace brellin::ui
