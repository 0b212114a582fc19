// SPDX-License-Identifier: Apache-2.0
// The charset a web page declares, found as browsers find it before they
// parse: a <meta charset=...> or <meta http-equiv="Content-Type"
// content="...; charset=..."> among the page's first bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin {

struct PageCharset {
    bool declared = false;  // the page names a charset
    int codePage = 0;       // its code page (kCodePageUtf8 for UTF-8); 0 when Brellin does not know it
};

PageCharset findDeclaredCharset(const uint8_t* data, std::size_t size);

}  // namespace brellin
