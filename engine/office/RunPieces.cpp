// SPDX-License-Identifier: Apache-2.0
#include "engine/office/RunPieces.h"

namespace brellin {

namespace {

bool isBlank(int code) { return code == ' ' || code == 0xA0 || code == '\t'; }

void appendText(std::vector<RunSegment>& segments, int font, int slot, const std::string& text) {
    if (text.empty()) return;
    if (segments.empty() || segments.back().font != font) segments.push_back({font, {}});
    std::vector<SegmentItem>& items = segments.back().items;
    if (!items.empty() && items.back().isText && items.back().textSlot == slot) {
        items.back().text += text;
        return;
    }
    SegmentItem item;
    item.textSlot = slot;
    item.text = text;
    items.push_back(std::move(item));
}

}  // namespace

bool hasUnits(const std::vector<RunPiece>& pieces) {
    for (const RunPiece& p : pieces)
        if (p.kind == RunPiece::Kind::Unit) return true;
    return false;
}

bool convertRunPieces(RunConverter& converter, Direction direction, const std::vector<RunPiece>& pieces,
                      std::vector<RunSegment>& segments) {
    bool ok = true;
    int pendingSlot = 0;
    auto flush = [&]() {
        if (!converter.pending()) return;
        std::vector<ConvertedPiece> converted;
        ok = converter.convert(converted) && ok;
        for (const ConvertedPiece& piece : converted)
            appendText(segments, direction == Direction::LegacyToUnicode ? kUnicodeSegment : piece.fontIndex,
                       pendingSlot, piece.text);
    };
    for (const RunPiece& p : pieces) {
        switch (p.kind) {
            case RunPiece::Kind::Unit:
                if (converter.pending() && p.textSlot != pendingSlot) flush();
                pendingSlot = p.textSlot;
                if (direction == Direction::LegacyToUnicode) converter.addGlyph(p.code, p.font);
                else converter.addCodePoint(p.code);
                break;
            case RunPiece::Kind::Char: {
                flush();
                std::string text;
                appendUtf8(text, static_cast<char32_t>(p.code));
                const int font = isBlank(p.code) && !segments.empty() ? segments.back().font : kOriginalSegment;
                appendText(segments, font, p.textSlot, text);
                break;
            }
            case RunPiece::Kind::Node: {
                flush();
                if (segments.empty()) segments.push_back({kOriginalSegment, {}});
                SegmentItem item;
                item.isText = false;
                item.node = *p.node;
                segments.back().items.push_back(std::move(item));
                break;
            }
        }
    }
    flush();
    return ok;
}

void keepSyllablesWhole(std::vector<std::vector<RunPiece>*>& runs) {
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        std::vector<RunPiece>& here = *runs[i];
        if (here.empty() || here.back().kind != RunPiece::Kind::Unit || endsUnicodeSyllable(here.back().code)) continue;
        // The next run that holds anything continues the syllable when it
        // starts with letters or signs; they come over until a boundary.
        for (std::size_t j = i + 1; j < runs.size(); ++j) {
            std::vector<RunPiece>& next = *runs[j];
            std::size_t moved = 0;
            while (moved < next.size() && next[moved].kind == RunPiece::Kind::Unit &&
                   !endsUnicodeSyllable(next[moved].code))
                ++moved;
            for (std::size_t k = 0; k < moved; ++k) {
                RunPiece p = next[k];
                p.textSlot = here.back().textSlot;
                here.push_back(p);
            }
            next.erase(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(moved));
            if (!next.empty()) break;
        }
    }
}

}  // namespace brellin
