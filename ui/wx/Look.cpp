// SPDX-License-Identifier: Apache-2.0
#include "ui/wx/Look.h"

#include <algorithm>
#include <memory>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>

namespace brellin::ui {

// Starts from the desktop's GUI font; only when the edition names a face are the face and point
// size replaced, so an empty fontFace keeps the desktop font.
wxFont editionFont(const EditionTexts& texts) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (texts.fontFace[0] != '\0') {
        font.SetFaceName(wxString::FromUTF8(texts.fontFace));
        font.SetPointSize(texts.fontPoints);
    }
    return font;
}

wxFont desktopFont() {
    const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A new font is built from the system font's face and fractional size rather than handing back
    // the system font object.
    return wxFont(wxFontInfo(system.GetFractionalPointSize()).FaceName(system.GetFaceName()));
}

wxFont bannerFont(const EditionTexts& texts) {
    wxFont font = editionFont(texts);
    // Three points above the edition font: a 10-point edition font gives a 13-point bold banner.
    font.SetPointSize(font.GetPointSize() + 3);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

wxBitmap brellinPicture(int size) {
    // A 32-bit bitmap with alpha, cleared to transparent, so everything outside the rounded tile
    // stays see-through.
    wxBitmap bitmap(size, size, 32);
    bitmap.UseAlpha();
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxTRANSPARENT_BRUSH);
    dc.Clear();
    // When no graphics context can be made, the transparent bitmap is returned without the tile.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc) {
        gc->SetBrush(wxBrush(wxColour(0x80, 0x1c, 0x1c)));
        // The pen scales with the size but is at least 1 pixel: at 16, 16/24 is 0 so 1 is used; at
        // 96 it is 4.
        gc->SetPen(wxPen(wxColour(0xd4, 0xa0, 0x17), std::max(1, size / 24)));
        const double inset = size / 24.0;
        gc->DrawRoundedRectangle(inset, inset, size - 2 * inset, size - 2 * inset, size / 6.0);
        // The letter's size is 62 percent of the picture's, about 59.5 at 96 pixels.
        wxFont letter(wxFontInfo(size * 0.62).FaceName("Tibetan Machine Uni"));
        gc->SetFont(letter, wxColour(0xf5, 0xd0, 0x5a));
        const wxString ba = wxString::FromUTF8("བ");
        double w = 0, h = 0;
        gc->GetTextExtent(ba, &w, &h);
        // The Tibetan font's line box is tall below the letters: centre the letter, not the box.
        gc->DrawText(ba, (size - w) / 2, (size - h) / 2 + size / 8.0);
    }
    // The bitmap is deselected from the memory DC before it is returned, which finishes the
    // drawing into it.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxIconBundle brellinIcons() {
    wxIconBundle icons;
    // Four sizes are drawn from the same picture so the desktop can pick the one that fits.
    for (int size : {16, 32, 48, 64}) {
        wxIcon icon;
        icon.CopyFromBitmap(brellinPicture(size));
        icons.AddIcon(icon);
    }
    return icons;
}

}  // namespace brellin::ui
