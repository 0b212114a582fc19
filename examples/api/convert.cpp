// SPDX-License-Identifier: Apache-2.0
// Converts a file's Unicode Tibetan (or a default phrase) into Wylie with the
// C++ layer of libbrellin.
//   cmake -S . -B build && cmake --build build   (find_package(Brellin))
#include <brellin/brellin.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    std::string text = "\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66";
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    try {
        brellin::Converter converter;
        std::cout << converter.convert(std::string_view(text), "Unicode", "THDLWylie", "utf8") << "\n";
    } catch (const brellin::Error& e) {
        std::cerr << "brellin: " << e.what() << " (status " << e.status() << ")\n";
        return 1;
    }
    return 0;
}
