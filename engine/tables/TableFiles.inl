// SPDX-License-Identifier: Apache-2.0
#pragma once

namespace brellin {

inline bool isTableSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

template <typename Fn>
void forEachDecimalToken(std::string_view text, Fn fn) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && isTableSpace(text[i])) ++i;
        std::size_t start = i;
        while (i < n && !isTableSpace(text[i])) ++i;
        if (start == i) break;
        std::string_view token = text.substr(start, i - start);
        std::size_t k = 0;
        bool negative = false;
        if (token[0] == '-' || token[0] == '+') {
            negative = token[0] == '-';
            k = 1;
        }
        if (k == token.size()) continue;
        long value = 0;
        bool valid = true;
        for (; k < token.size(); ++k) {
            char ch = token[k];
            if (ch < '0' || ch > '9') {
                valid = false;
                break;
            }
            if (value < 100000000000L) value = value * 10 + (ch - '0');
        }
        if (valid) fn(negative ? -value : value);
    }
}

}  // namespace brellin
