// SPDX-License-Identifier: Apache-2.0
// The compiled part of the Python module `brellin` (imported as
// brellin._brellin): the C interface of libbrellin, with the GIL released
// while a document converts. The Python package around it (brellin/__init__.py)
// turns a status that is not a success into brellin.Error.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "brellin/brellin.h"

namespace py = pybind11;

namespace {

using Context = std::unique_ptr<brellin_context, void (*)(brellin_context*)>;

// Options for one call of convert or convert_file. An empty optional makes contextFor skip that
// setter and keep the context's own value, while edition and the two switches are always set.
// inspect passes {} and so gets the defaults written here.
struct Settings {
    std::optional<std::string> tables;
    std::optional<std::string> stylesheet;
    int edition = BRELLIN_EDITION_ENGLISH;
    bool refuseNothingConverted = true;
    bool keepTshegBlanks = false;
    std::optional<std::string> unicodeFont;
};

// A fresh context per call: calls on different threads share nothing.
Context contextFor(const Settings& s) {
    // The unique_ptr frees the context when the caller's function returns, and also when
    // contextFor throws part way through.
    Context ctx(brellin_context_new(), brellin_context_free);
    if (!ctx) throw std::bad_alloc();
    // Tables and stylesheet are set only when the caller gave them; the statuses of these setters
    // and of the three below are not checked.
    if (s.tables) brellin_set_table_directory(ctx.get(), s.tables->c_str());
    if (s.stylesheet) brellin_set_stylesheet(ctx.get(), s.stylesheet->c_str());
    brellin_set_edition(ctx.get(), s.edition);
    brellin_set_refuse_nothing_converted(ctx.get(), s.refuseNothingConverted ? 1 : 0);
    brellin_set_keep_tsheg_blanks(ctx.get(), s.keepTshegBlanks ? 1 : 0);
    // Only the font setter's status is checked. A rejected name becomes a Python ValueError before
    // any conversion runs.
    if (s.unicodeFont && brellin_set_unicode_font(ctx.get(), s.unicodeFont->c_str()) != BRELLIN_DONE)
        throw py::value_error("unicode_font: a font name RTF and web pages can hold as written "
                              "(printable ASCII without ; { } \\ \" ' < > &)");
    return ctx;
}

// Reads the counts of the last run on ctx into a 3-tuple in the order (replaced, invalid,
// converted). Each starts at 0, so a call that writes nothing leaves zeros.
py::tuple counts(const brellin_context* ctx) {
    int64_t replaced = 0, invalid = 0, converted = 0;
    brellin_last_counts(ctx, &replaced, &invalid, &converted);
    return py::make_tuple(replaced, invalid, converted);
}

// (status, target bytes or None, message, (replaced, invalid, converted))
py::tuple convert(py::bytes data, const std::string& from, const std::string& to, const std::string& format,
                  std::optional<std::string> tables, std::optional<std::string> stylesheet, int edition,
                  bool refuseNothingConverted, bool keepTshegBlanks, std::optional<std::string> unicodeFont) {
    Context ctx = contextFor({tables, stylesheet, edition, refuseNothingConverted, keepTshegBlanks, unicodeFont});
    char* source = nullptr;
    Py_ssize_t size = 0;
    // The pointer points into the bytes object's own buffer. A nonzero return means a Python error
    // is already set, and it is raised as it stands.
    if (PyBytes_AsStringAndSize(data.ptr(), &source, &size) != 0) throw py::error_already_set();
    void* out = nullptr;
    std::size_t outSize = 0;
    int status;
    {
        // `data` is immutable and referenced by the caller's frame for the whole call.
        py::gil_scoped_release unlocked;
        // The GIL is released only around the C call. `source` stays valid because the caller
        // still holds `data`.
        status = brellin_convert_buffer(ctx.get(), source, static_cast<std::size_t>(size), from.c_str(), to.c_str(),
                                        format.c_str(), &out, &outSize);
    }
    // Ownership of the output is taken before the status is examined, so the buffer is freed on
    // every path, including when building py::bytes throws.
    std::unique_ptr<void, void (*)(void*)> owned(out, brellin_free);
    py::object result = py::none();
    if (brellin_status_is_success(status))
        result = py::bytes(static_cast<const char*>(out ? out : ""), outSize);
    // The message is copied into a std::string while ctx is still alive; the context is freed when
    // this function returns.
    return py::make_tuple(status, result, std::string(brellin_last_error(ctx.get())), counts(ctx.get()));
}

py::tuple convertFile(const std::string& source, const std::string& target, const std::string& from,
                      const std::string& to, const std::string& format, std::optional<std::string> tables,
                      std::optional<std::string> stylesheet, int edition, bool refuseNothingConverted,
                      bool keepTshegBlanks, std::optional<std::string> unicodeFont) {
    Context ctx = contextFor({tables, stylesheet, edition, refuseNothingConverted, keepTshegBlanks, unicodeFont});
    int status;
    {
        py::gil_scoped_release unlocked;
        status = brellin_convert_file(ctx.get(), source.c_str(), target.c_str(), from.c_str(), to.c_str(),
                                      format.c_str());
    }
    // A file conversion returns no bytes, so slot 1 is None on every path, keeping the same
    // 4-tuple shape that convert returns.
    return py::make_tuple(status, py::none(), std::string(brellin_last_error(ctx.get())), counts(ctx.get()));
}

// Unlike convert, this keeps the GIL, returns a 3-tuple without counts, and gives None when the
// library returns no JSON.
py::tuple inspect(py::bytes data) {
    Context ctx = contextFor({});
    char* source = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(data.ptr(), &source, &size) != 0) throw py::error_already_set();
    char* json = nullptr;
    std::size_t jsonSize = 0;
    const int status = brellin_inspect(ctx.get(), source, static_cast<std::size_t>(size), &json, &jsonSize);
    std::unique_ptr<char, void (*)(void*)> owned(json, brellin_free);
    py::object result = json ? py::object(py::str(json, jsonSize)) : py::object(py::none());
    return py::make_tuple(status, result, std::string(brellin_last_error(ctx.get())));
}

// Collects name(0) up to name(count() - 1). count() is called again on each pass of the loop.
std::vector<std::string> names(std::size_t (*count)(), const char* (*name)(std::size_t)) {
    std::vector<std::string> list;
    for (std::size_t i = 0; i < count(); ++i) list.emplace_back(name(i));
    return list;
}

}  // namespace

PYBIND11_MODULE(_brellin, m) {
    m.doc() = "Brellin's C interface (use the brellin package)";
    // "from_" is used because from is a Python keyword. The defaults here are what contextFor
    // receives when the package leaves an argument out.
    m.def("convert", &convert, py::arg("data"), py::arg("from_"), py::arg("to"), py::arg("format"),
          py::arg("tables") = py::none(), py::arg("stylesheet") = py::none(), py::arg("edition") = 0,
          py::arg("refuse_nothing_converted") = true, py::arg("keep_tsheg_blanks") = false,
          py::arg("unicode_font") = py::none());
    m.def("convert_file", &convertFile, py::arg("source"), py::arg("target"), py::arg("from_"), py::arg("to"),
          py::arg("format"), py::arg("tables") = py::none(), py::arg("stylesheet") = py::none(),
          py::arg("edition") = 0, py::arg("refuse_nothing_converted") = true, py::arg("keep_tsheg_blanks") = false,
          py::arg("unicode_font") = py::none());
    // Inspection takes no settings, so it always runs with the defaults of Settings.
    m.def("inspect", &inspect, py::arg("data"));
    m.def("encodings", [] { return names(brellin_encoding_count, brellin_encoding_name); });
    m.def("formats", [] { return names(brellin_format_count, brellin_format_name); });
    m.def("status_message", [](int status, int edition) { return std::string(brellin_status_message(status, edition)); },
          py::arg("status"), py::arg("edition") = 0);
    // A format the library gives no extension for (a null return) comes back as None instead of a
    // string.
    m.def("format_extension", [](const std::string& format) -> py::object {
        const char* extension = brellin_format_extension(format.c_str());
        return extension ? py::object(py::str(extension)) : py::object(py::none());
    }, py::arg("format"));
    m.def("version", [] { return std::string(brellin_version()); });
}
