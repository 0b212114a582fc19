// SPDX-License-Identifier: Apache-2.0
// libzip and libxml2, loaded when the first Word or OpenDocument package is
// opened rather than at every start of the program. Only packages use them,
// and linking them (with libcrypto, which libzip brings) cost every run about
// 1.5 ms of dynamic linking. They are loaded by their fixed library names
// (libzip.so.4, libxml2.so.2), once per process and from any thread; the
// functions the package readers and writers call are reached through the
// tables below. The headers give the types and the signatures.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <string>
#include <zip.h>

namespace brellin {

#define BRELLIN_LIBZIP_FUNCTIONS(X)                                                                                  \
    X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_error_strerror) X(zip_fclose)            \
        X(zip_file_add) X(zip_file_set_mtime) X(zip_file_strerror) X(zip_fopen_index) X(zip_fread)                 \
            X(zip_get_num_entries) X(zip_open_from_source) X(zip_set_file_compression) X(zip_source_buffer)        \
                X(zip_source_buffer_create) X(zip_source_close) X(zip_source_file) X(zip_source_free)              \
                    X(zip_source_keep) X(zip_source_open) X(zip_source_read) X(zip_source_zip) X(zip_stat_index)   \
                        X(zip_stat_init) X(zip_strerror)

#define BRELLIN_LIBXML2_FUNCTIONS(X)                                                                                 \
    X(xmlCreatePushParserCtxt) X(xmlCtxtUseOptions) X(xmlFreeDoc) X(xmlFreeParserCtxt) X(xmlFreeTextReader)        \
        X(xmlInitParser) X(xmlParseChunk) X(xmlReaderForIO) X(xmlReaderForMemory) X(xmlTextReaderConstName)        \
            X(xmlTextReaderConstValue) X(xmlTextReaderDepth) X(xmlTextReaderIsEmptyElement)                        \
                X(xmlTextReaderMoveToElement) X(xmlTextReaderMoveToNextAttribute) X(xmlTextReaderNodeType)         \
                    X(xmlTextReaderRead) X(xmlTextReaderSetStructuredErrorHandler) X(xmlTextReaderStandalone)

#define BRELLIN_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
struct LibzipFunctions {
    BRELLIN_LIBZIP_FUNCTIONS(BRELLIN_LIBRARY_POINTER)
};
struct Libxml2Functions {
    BRELLIN_LIBXML2_FUNCTIONS(BRELLIN_LIBRARY_POINTER)
};
#undef BRELLIN_LIBRARY_POINTER

// Loads both libraries, once per process (the first caller loads, the others
// wait for it). False when one cannot be loaded or lacks a function, with
// `problem` naming the library and what the loader said; the result is kept,
// so every later package is refused with the same message.
bool loadPackageLibraries(std::string& problem);

// The functions; valid only after loadPackageLibraries returned true on the
// calling thread (or on one whose work this thread follows).
const LibzipFunctions& libzip();
const Libxml2Functions& libxml2();

// For tests only: load from these library names from now on (nullptr: the
// real ones) and forget the earlier result. Not safe while another thread
// uses packages.
void usePackageLibraryNamesForTesting(const char* libzipName, const char* libxml2Name);

}  // namespace brellin
