// SPDX-License-Identifier: Apache-2.0
// Text of the Tibetan edition in two fonts: Tibetan runs (U+0F00-U+0FFF) in
// the edition's Tibetan font, everything else (names, formats, file names) in
// the desktop's font, on one baseline. Tibetan fonts have a line box much
// taller than their letters, so heights and vertical centring go by the ink
// the texts actually cover, measured once by drawing them.
#pragma once

#include <vector>

#include <wx/font.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/window.h>

#include "ui/Editions.h"

class wxButton;
class wxSizer;
class wxDC;

namespace brellin::ui {

class MixedTextPainter {
public:
    // `tibetan` is used for Tibetan runs when it is Ok(), `latin` for the rest.
    MixedTextPainter(const wxFont& tibetan, const wxFont& latin, int padding);

    // Measures the ink of the texts; height() then holds each of them. With
    // `latinRoom`, the band also holds Latin capitals and descenders.
    void measure(const std::vector<wxString>& texts, bool latinRoom = true);
    int height() const { return inkBottom_ - inkTop_ + 2 * padding_; }
    int width(const wxString& text) const;
    // Draws the text from x, its ink centred vertically in the rectangle.
    void draw(wxDC& dc, const wxString& text, const wxRect& rect, int x) const;

private:
    struct Run {
        wxString text;
        bool tibetan;
    };
    std::vector<Run> runs(const wxString& text) const;
    const wxFont& fontOf(bool tibetan) const { return tibetan ? tibetan_ : latin_; }
    int ascent(bool tibetan, const wxString& text) const;

    wxFont tibetan_;
    wxFont latin_;
    int padding_;
    int inkTop_ = 0;     // relative to the baseline (negative: above it)
    int inkBottom_ = 0;
};

// The fonts of an edition's painter: Tibetan runs in the edition's font only
// in the Tibetan edition; elsewhere the edition's font for everything.
MixedTextPainter editionPainter(const EditionTexts& texts, int padding);

// A drop-down list drawn with a MixedTextPainter: items as high as their ink
// and a little room, so that all encodings fit on a small screen.
class EditionList : public wxOwnerDrawnComboBox {
public:
    EditionList(wxWindow* parent, int id, const EditionTexts& texts, const std::vector<std::string>& items);
    void setItems(const std::vector<std::string>& items, const std::string& selection);
    int itemHeight() const { return painter_.height(); }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    wxSize DoGetBestSize() const override;

private:
    MixedTextPainter painter_;
};

// A label drawn with a MixedTextPainter, its ink centred in its height.
class MixedLabel : public wxWindow {
public:
    // `alike`: texts whose labels should have the same height as this one.
    MixedLabel(wxWindow* parent, const wxString& text, const wxFont& tibetan, const wxFont& latin,
               const std::vector<wxString>& alike = {});
    // Shows another text; the height stays (it was measured with `alike`).
    void setText(const wxString& text) {
        text_ = text;
        Refresh();
    }

protected:
    wxSize DoGetBestSize() const override;

private:
    wxString text_;
    MixedTextPainter painter_;
};

// A frame with its title standing on its top line, the line left out behind
// the title. GTK lays a frame's text title by the font's line box, which for
// the Tibetan font is tall below the letters: the line runs through them, and
// an empty title still takes that height above the frame. An empty `title`:
// a frame without one.
class TitledFrame : public wxPanel {
public:
    TitledFrame(wxWindow* parent, const wxString& title, const wxFont& tibetan, const wxFont& latin,
                const std::vector<wxString>& alike = {});
    // Where the frame's content goes, below the title.
    wxSizer* content() const { return content_; }
    wxWindow* title() const { return title_; }

private:
    MixedLabel* title_ = nullptr;  // none for a frame without a title
    wxSizer* content_;
};

// A button whose text is a picture drawn by a MixedTextPainter, its ink
// centred: GTK centres a text label by its line box, and the Tibetan font's
// line box is tall below its letters, so such a label sits high on its
// button. `alike`: the texts of buttons that should be as high as this one.
wxButton* newMixedButton(wxWindow* parent, wxWindowID id, const wxString& text, const wxFont& tibetan,
                         const wxFont& latin, const std::vector<wxString>& alike = {});

}  // namespace brellin::ui
