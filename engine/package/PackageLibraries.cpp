// SPDX-License-Identifier: Apache-2.0
#include "engine/package/PackageLibraries.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace brellin {

namespace {

// Names carrying the library's major version, as dlopen finds them on the loader's search path;
// usePackageLibraryNamesForTesting can swap in others.
constexpr const char* kLibzipName = "libzip.so.4";
constexpr const char* kLibxml2Name = "libxml2.so.2";

// As globals these start zeroed; a table is overwritten only once its library has resolved every
// function.
LibzipFunctions zipFunctions;
Libxml2Functions xmlFunctions;

// 0: not tried, 1: loaded, 2: refused (failure holds why).
std::atomic<int> state{0};
// Guards the load, the failure text and the library names; state is also read without it for the
// fast path.
std::mutex loading;
std::string failure;
const char* libzipName = kLibzipName;
const char* libxml2Name = kLibxml2Name;

// dlerror reports and clears the loader's last error, or gives null when there is none.
std::string loaderMessage() {
    const char* why = dlerror();
    return why != nullptr ? why : "unknown error";
}

// Opens `name` and fills `table` with its functions; false with `problem` set.
template <typename Table>
bool loadLibrary(const char* kind, const char* name, Table& table, void (*fill)(void*, Table&, const char*&),
                 std::string& problem) {
    // The handle is kept for the life of the process: the functions are used
    // by any later package, and a library like libxml2 keeps global state.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        problem = std::string("the ") + kind + " " + name + " cannot be loaded (" + loaderMessage() +
                  "); Word and OpenDocument files need it";
        return false;
    }
    // Resolving into a local table keeps a library with a missing function from leaving a
    // half-filled shared table.
    Table loaded;
    const char* missing = nullptr;
    fill(handle, loaded, missing);
    if (missing != nullptr) {
        problem = std::string("the ") + kind + " " + name + " lacks the function " + missing +
                  "; Word and OpenDocument files need it";
        return false;
    }
    table = loaded;
    return true;
}

// Every function is still looked up after one fails, but only the first missing name is kept for
// the message.
#define BRELLIN_RESOLVE(fn)                                                           \
    table.fn = reinterpret_cast<decltype(table.fn)>(dlsym(handle, #fn));              \
    if (table.fn == nullptr && missing == nullptr) missing = #fn;

void fillLibzip(void* handle, LibzipFunctions& table, const char*& missing) { BRELLIN_LIBZIP_FUNCTIONS(BRELLIN_RESOLVE) }
void fillLibxml2(void* handle, Libxml2Functions& table, const char*& missing) {
    BRELLIN_LIBXML2_FUNCTIONS(BRELLIN_RESOLVE)
}
#undef BRELLIN_RESOLVE

}  // namespace

bool loadPackageLibraries(std::string& problem) {
    // The acquire load pairs with the release stores below, so a caller that sees 1 also sees the
    // filled tables.
    if (state.load(std::memory_order_acquire) == 1) return true;
    std::lock_guard<std::mutex> lock(loading);
    // Only the first caller under the lock tries; a refusal is remembered, and later calls return
    // it without retrying.
    if (state.load(std::memory_order_relaxed) == 0) {
        std::string why;
        if (loadLibrary("ZIP library", libzipName, zipFunctions, fillLibzip, why) &&
            loadLibrary("XML library", libxml2Name, xmlFunctions, fillLibxml2, why)) {
            // The parser is set up once, after both libraries load and before other threads can
            // see state 1.
            xmlFunctions.xmlInitParser();
            state.store(1, std::memory_order_release);
            return true;
        }
        failure = why;
        state.store(2, std::memory_order_release);
    }
    if (state.load(std::memory_order_relaxed) == 1) return true;
    problem = failure;
    return false;
}

const LibzipFunctions& libzip() { return zipFunctions; }
const Libxml2Functions& libxml2() { return xmlFunctions; }

// Putting state back to 0 makes the next call load again from these names; null restores the
// default name.
void usePackageLibraryNamesForTesting(const char* libzipNameForTest, const char* libxml2NameForTest) {
    std::lock_guard<std::mutex> lock(loading);
    libzipName = libzipNameForTest != nullptr ? libzipNameForTest : kLibzipName;
    libxml2Name = libxml2NameForTest != nullptr ? libxml2NameForTest : kLibxml2Name;
    failure.clear();
    state.store(0, std::memory_order_release);
}

}  // namespace brellin
