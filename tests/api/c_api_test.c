// SPDX-License-Identifier: Apache-2.0
/* The C interface as a C program uses it: bytes and statuses of conversions
 * in memory, the same bytes as a conversion between files (one pass and two),
 * refusals with a NULL result, arguments that are wrong, inspection, the
 * lists. Usage: c_api_test TABLES_DIR SCRATCH_DIR */
#include <brellin/brellin.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// Counts the CHECKs that failed. main exits with 1 when this is nonzero.
static int failures = 0;

// A failed CHECK does not stop the program: it prints the file, the line, the condition's text and
// printf-style details, then counts the failure. The do/while(0) makes the macro one statement, so
// it can sit under an if without braces, as it does further down.
#define CHECK(cond, ...)                                          \
    do {                                                          \
        if (!(cond)) {                                            \
            fprintf(stderr, "%s:%d: FAIL %s: ", __FILE__, __LINE__, #cond); \
            fprintf(stderr, __VA_ARGS__);                         \
            fputc('\n', stderr);                                  \
            ++failures;                                           \
        }                                                         \
    } while (0)

/* "bkra shis" in Unicode Tibetan, UTF-8. */
static const char kTashi[] = "\xe0\xbd\x96\xe0\xbd\x80\xe0\xbe\xb2\xe0\xbc\x8b\xe0\xbd\xa4\xe0\xbd\xb2\xe0\xbd\xa6";

// Reads a whole file into a heap buffer that starts at 4096 bytes and doubles when full. For
// example, a 10000-byte file fills 4096 bytes, grows to 8192, then to 16384. It returns NULL only
// when the file cannot be opened; an empty file gives a buffer with size 0. The caller frees the
// result with free().
static char* readAll(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (f == NULL) return NULL;
    char* data = NULL;
    size_t used = 0, capacity = 0;
    for (;;) {
        if (used == capacity) {
            capacity = capacity ? capacity * 2 : 4096;
            data = realloc(data, capacity);
        }
        size_t n = fread(data + used, 1, capacity - used, f);
        if (n == 0) break;
        used += n;
    }
    fclose(f);
    *size = used;
    return data;
}

/* Whether the `size` bytes at `bytes` (not NUL-terminated) hold `text`. */
static int holds(const void* bytes, size_t size, const char* text) {
    // Slides a window of strlen(text) bytes across the buffer. A NULL buffer, or a text longer
    // than size, gives 0 without reading anything.
    const size_t n = strlen(text);
    for (size_t i = 0; bytes != NULL && i + n <= size; ++i)
        if (memcmp((const char*)bytes + i, text, n) == 0) return 1;
    return 0;
}

// Success needs every byte written and fclose to succeed, because buffered data can first fail at
// close.
static int writeAll(const char* path, const void* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (f == NULL) return 0;
    int ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

/* A conversion in memory writes the bytes the same conversion between files writes. */
static void sameAsFiles(brellin_context* ctx, const char* scratch, const void* source, size_t size,
                        const char* from, const char* to, const char* format) {
    // The source path depends only on from and to, so it is overwritten by each call with the same
    // pair. The target path also carries the format.
    char in[4096], out[4096];
    snprintf(in, sizeof in, "%s/source-%s-%s", scratch, from, to);
    snprintf(out, sizeof out, "%s/target-%s-%s.%s", scratch, from, to, format);
    CHECK(writeAll(in, source, size), "cannot write %s", in);
    // The file run goes first, so the in-memory result can be compared with the target on disk.
    // The two statuses must be equal, not merely both successes.
    int fileStatus = brellin_convert_file(ctx, in, out, from, to, format);
    CHECK(brellin_status_is_success(fileStatus), "%s to %s %s between files: %d %s", from, to, format, fileStatus,
          brellin_last_error(ctx));
    void* bytes = NULL;
    size_t bytesSize = 0;
    int status = brellin_convert_buffer(ctx, source, size, from, to, format, &bytes, &bytesSize);
    CHECK(status == fileStatus, "%s to %s %s in memory: status %d, between files %d", from, to, format, status,
          fileStatus);
    size_t expectedSize = 0;
    char* expected = readAll(out, &expectedSize);
    // The memcmp is skipped when the result is empty, where the pointer may be NULL.
    CHECK(expected != NULL && expectedSize == bytesSize && (bytesSize == 0 || memcmp(expected, bytes, bytesSize) == 0),
          "%s to %s %s: %zu bytes in memory, %zu in the file", from, to, format, bytesSize, expectedSize);
    free(expected);
    brellin_free(bytes);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: c_api_test TABLES_DIR SCRATCH_DIR\n");
        return 2;
    }
    const char* scratch = argv[2];
    // The result is ignored, so a scratch folder left from an earlier run is reused.
    mkdir(scratch, 0777);
    // Compares the interface version the library reports with the one in the header the test was
    // built against.
    CHECK(brellin_abi_version() == BRELLIN_ABI_VERSION, "abi %d", brellin_abi_version());
    CHECK(strlen(brellin_version()) > 0, "no version");

    brellin_context* ctx = brellin_context_new();
    CHECK(ctx != NULL, "no context");
    CHECK(brellin_set_table_directory(ctx, argv[1]) == BRELLIN_DONE, "table folder");
    // Only a prefix is compared, so a reported folder that starts with the given path passes.
    CHECK(strncmp(brellin_table_directory(ctx), argv[1], strlen(argv[1])) == 0, "table folder in use: %s",
          brellin_table_directory(ctx));

    /* Unicode (UTF-8) to THDL Wylie in UTF-8. */
    void* out = NULL;
    size_t size = 0;
    // strlen leaves out the terminating NUL, so only the text itself is converted.
    int status = brellin_convert_buffer(ctx, kTashi, strlen(kTashi), "Unicode", "THDLWylie", "utf8", &out, &size);
    CHECK(status == BRELLIN_DONE, "status %d: %s", status, brellin_last_error(ctx));
    CHECK(size == 9 && out != NULL && memcmp(out, "bkra shis", 9) == 0, "got %zu bytes: %.*s", size, (int)size,
          out ? (const char*)out : "");
    // replaced and invalid start at -1, so a call that does not write them fails the zero check
    // below.
    int64_t replaced = -1, invalid = -1, converted = 0;
    CHECK(brellin_last_counts(ctx, &replaced, &invalid, &converted) == BRELLIN_DONE, "counts");
    CHECK(replaced == 0 && invalid == 0 && converted > 0, "counts %lld %lld %lld", (long long)replaced,
          (long long)invalid, (long long)converted);
    brellin_free(out);

    /* Ill-formed UTF-8 is read as U+FFFD and said so: a success with a warning. */
    static const char kBroken[] = "\xe0\xbd\x96\xe0\xbd\x80\xff\xe0\xbc\x8b";
    // sizeof minus 1 drops the literal's NUL from the source.
    status = brellin_convert_buffer(ctx, kBroken, sizeof kBroken - 1, "Unicode", "Wylie", "utf8", &out, &size);
    CHECK(status == BRELLIN_DONE_WITH_REPLACEMENTS, "status %d: %s", status, brellin_last_error(ctx));
    CHECK(brellin_status_is_success(status) && out != NULL, "no bytes");
    // NULL is passed for the counts that are not wanted; only the invalid count is read.
    brellin_last_counts(ctx, NULL, &invalid, NULL);
    CHECK(invalid == 1, "invalid sequences %lld", (long long)invalid);
    brellin_free(out);

    /* Refusals: a status, its message with the reason, and no bytes. */
    struct {
        const char *from, *to, *format, *source;
        int status;
    } refused[] = {
        {"Unicode", "Nonesuch", "utf8", kTashi, BRELLIN_WRONG_TARGET_ENCODING},
        {"Nonesuch", "Wylie", "utf8", kTashi, BRELLIN_WRONG_SOURCE_ENCODING},
        {"Unicode", "Wylie", "docbook", kTashi, BRELLIN_WRONG_TARGET_FORMAT},
        {"Unicode", "TMW", "txt", kTashi, BRELLIN_WRONG_TARGET_FORMAT_FOR_ENCODING},
        {"Unicode", "Wylie", "utf8", "plain English, nothing Tibetan", BRELLIN_NOTHING_CONVERTED},
        {"Unicode", "Wylie", "utf8", "", BRELLIN_EMPTY_SOURCE},
    };
    // out and size are preset to non-zero values before each call, so the check that follows
    // proves a refusal clears them, not just that it leaves them alone.
    for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
        out = (void*)1;
        size = 99;
        status = brellin_convert_buffer(ctx, refused[i].source, strlen(refused[i].source), refused[i].from,
                                        refused[i].to, refused[i].format, &out, &size);
        CHECK(status == refused[i].status, "case %zu: status %d, expected %d (%s)", i, status, refused[i].status,
              brellin_last_error(ctx));
        CHECK(out == NULL && size == 0, "case %zu: bytes returned with a refusal", i);
        CHECK(strlen(brellin_last_error(ctx)) > 0, "case %zu: no message", i);
    }

    /* Missing tables: the status of the missing table and the file named. */
    brellin_context* noTables = brellin_context_new();
    // The scratch folder holds no tables, so the TMW run must fail and its reason must name that
    // folder.
    brellin_set_table_directory(noTables, scratch);
    status = brellin_convert_buffer(noTables, kTashi, strlen(kTashi), "Unicode", "TMW", "rtf", &out, &size);
    CHECK(!brellin_status_is_success(status) && out == NULL, "status %d without tables", status);
    CHECK(strstr(brellin_last_error(noTables), scratch) != NULL, "the reason lacks the folder: %s",
          brellin_last_error(noTables));
    brellin_context_free(noTables);

    /* Wrong arguments. */
    CHECK(brellin_convert_buffer(NULL, kTashi, 3, "Unicode", "Wylie", "utf8", &out, &size) == BRELLIN_INVALID_ARGUMENT,
          "null context");
    // Each of these calls passes NULL in exactly one required argument, with a length of 3, and
    // expects BRELLIN_INVALID_ARGUMENT back instead of a crash.
    CHECK(brellin_convert_buffer(ctx, NULL, 3, "Unicode", "Wylie", "utf8", &out, &size) == BRELLIN_INVALID_ARGUMENT,
          "null source");
    CHECK(brellin_convert_buffer(ctx, kTashi, 3, "Unicode", NULL, "utf8", &out, &size) == BRELLIN_INVALID_ARGUMENT,
          "null name");
    CHECK(brellin_convert_buffer(ctx, kTashi, 3, "Unicode", "Wylie", "utf8", NULL, &size) == BRELLIN_INVALID_ARGUMENT,
          "null result");
    // An edition number outside the accepted ones is refused.
    CHECK(brellin_set_edition(ctx, 7) == BRELLIN_INVALID_ARGUMENT, "edition 7");
    CHECK(brellin_convert_file(ctx, NULL, "x", "Unicode", "Wylie", "utf8") == BRELLIN_INVALID_ARGUMENT, "null path");
    CHECK(strlen(brellin_status_message(BRELLIN_INVALID_ARGUMENT, 0)) > 0, "message of invalid argument");
    // A status the library does not know gets an empty message rather than NULL, so it can be
    // printed without a check.
    CHECK(strcmp(brellin_status_message(12345, 0), "") == 0, "message of an unknown status");

    /* The request's switches: blanks typed after tshegs dropped or kept, and
     * the font of Unicode Tibetan in page targets. */
    {
        // Each case below runs on a fresh context, so the blank and font settings of one case
        // cannot carry into the next.
        static const char page[] =
            "<html><body><font face=TibetanMachineWeb>0Y- 0v- / 0v</font></body></html>";
        struct {
            int keep;
            const char* font;
            int64_t dropped;
            const char* holds;
        } switches[] = {
            {0, NULL, 2, "&#3851;&#3926;&#3956;&#3851;&#3925;"},
            {1, "Noto Serif Tibetan", 0, "face=\"Noto Serif Tibetan\""},
        };
        for (size_t i = 0; i < sizeof switches / sizeof switches[0]; ++i) {
            brellin_context* c = brellin_context_new();
            brellin_set_table_directory(c, argv[1]);
            CHECK(brellin_set_keep_tsheg_blanks(c, switches[i].keep) == BRELLIN_DONE, "keep %d", switches[i].keep);
            CHECK(brellin_set_unicode_font(c, switches[i].font) == BRELLIN_DONE, "font %zu", i);
            status = brellin_convert_buffer(c, page, sizeof page - 1, "TMW", "Unicode", "webpage", &out, &size);
            CHECK(status == BRELLIN_DONE, "switches %zu: status %d %s", i, status, brellin_last_error(c));
            CHECK(brellin_last_dropped_tsheg_blanks(c) == switches[i].dropped, "switches %zu: dropped %lld", i,
                  (long long)brellin_last_dropped_tsheg_blanks(c));
            CHECK(holds(out, size, switches[i].holds), "switches %zu: %.*s", i,
                  (int)size, out ? (const char*)out : "");
            // Only when blanks are kept does the output have to keep the blank between the two
            // references.
            if (switches[i].keep)
                CHECK(holds(out, size, "&#3851; &#3926;"), "blank not kept: %.*s",
                      (int)size, out ? (const char*)out : "");
            brellin_free(out);
            // out is reset after being freed, so later code never sees a pointer that was already
            // released.
            out = NULL;
            brellin_context_free(c);
        }
        // A semicolon is one of the characters an RTF font name cannot hold, so it is refused on
        // the shared context. The empty name that follows resets the font to its default.
        CHECK(brellin_set_unicode_font(ctx, "a;b") == BRELLIN_INVALID_ARGUMENT, "a font name RTF cannot hold");
        CHECK(brellin_set_unicode_font(ctx, "") == BRELLIN_DONE, "the default font");
        // A NULL context yields -1 instead of a count.
        CHECK(brellin_last_dropped_tsheg_blanks(NULL) == -1, "dropped blanks of no context");
    }

    /* A file that cannot be read: the reason names it. */
    char missing[4096];
    snprintf(missing, sizeof missing, "%s/no-such-file.txt", scratch);
    // The target is relative and is never written, because reading the source fails first.
    status = brellin_convert_file(ctx, missing, "unused.txt", "Unicode", "Wylie", "utf8");
    CHECK(status == BRELLIN_NO_SOURCE, "status %d", status);
    CHECK(strstr(brellin_last_error(ctx), "no-such-file.txt") != NULL, "reason: %s", brellin_last_error(ctx));

    /* Memory and files agree: one pass, RTF targets, and two passes (legacy to
     * legacy) whose intermediate stays in memory. */
    size_t corpusSize = 0;
    char corpusPath[4096];
    // The corpus is found relative to the table folder, one level up in examples.
    snprintf(corpusPath, sizeof corpusPath, "%s/../examples/kangyur-excerpt.unicode.txt", argv[1]);
    char* corpus = readAll(corpusPath, &corpusSize);
    CHECK(corpus != NULL, "cannot read %s", corpusPath);
    if (corpus != NULL) {
        sameAsFiles(ctx, scratch, corpus, corpusSize, "Unicode", "TMW", "rtf");
        sameAsFiles(ctx, scratch, corpus, corpusSize, "Unicode", "Wylie", "txt");
        sameAsFiles(ctx, scratch, corpus, corpusSize, "Unicode", "Ty", "webpage");
        void* tmw = NULL;
        size_t tmwSize = 0;
        // The TMW bytes made here are fed back as a source, so the two-pass conversions from TMW
        // to another legacy encoding are compared between memory and files.
        status = brellin_convert_buffer(ctx, corpus, corpusSize, "Unicode", "TMW", "rtf", &tmw, &tmwSize);
        CHECK(status == BRELLIN_DONE, "to TMW: %d", status);
        sameAsFiles(ctx, scratch, tmw, tmwSize, "TMW", "Jamyang", "rtf");
        sameAsFiles(ctx, scratch, tmw, tmwSize, "TMW", "ACIP", "txt");
        brellin_free(tmw);
        free(corpus);
    }

    /* Packages: a Word document converts in memory to the bytes of the run
     * between files, both ways and through two passes. */
    size_t docxSize = 0;
    char docxPath[4096];
    snprintf(docxPath, sizeof docxPath, "%s/../tests/fixtures/office/unicode-runs.docx", argv[1]);
    char* docx = readAll(docxPath, &docxSize);
    CHECK(docx != NULL, "cannot read %s", docxPath);
    if (docx != NULL) {
        sameAsFiles(ctx, scratch, docx, docxSize, "Unicode", "TMW", "docx");
        void* tmw = NULL;
        size_t tmwSize = 0;
        status = brellin_convert_buffer(ctx, docx, docxSize, "Unicode", "TMW", "docx", &tmw, &tmwSize);
        // The result must begin with "PK\3\4", the signature at the start of a ZIP archive, which
        // a docx package is.
        CHECK(status == BRELLIN_DONE && tmwSize > 4 && memcmp(tmw, "PK\3\4", 4) == 0, "docx to TMW: %d %s", status,
              brellin_last_error(ctx));
        sameAsFiles(ctx, scratch, tmw, tmwSize, "TMW", "Unicode", "docx");
        sameAsFiles(ctx, scratch, tmw, tmwSize, "TMW", "TM", "docx");
        brellin_free(tmw);
        /* A damaged package is refused with no bytes. */
        tmw = NULL;
        tmwSize = 0;
        // Only the first half of the package is passed, so the archive is cut short. The refusal
        // must leave no bytes and its reason must mention ZIP.
        status = brellin_convert_buffer(ctx, docx, docxSize / 2, "Unicode", "TMW", "docx", &tmw, &tmwSize);
        CHECK(!brellin_status_is_success(status) && tmw == NULL && tmwSize == 0, "half a docx: %d", status);
        CHECK(strstr(brellin_last_error(ctx), "ZIP") != NULL, "reason: %s", brellin_last_error(ctx));
        free(docx);
    }

    /* Inspection. */
    char* json = NULL;
    size_t jsonSize = 0;
    status = brellin_inspect(ctx, kTashi, strlen(kTashi), &json, &jsonSize);
    CHECK(status == BRELLIN_DONE && json != NULL, "inspect %d", status);
    // The JSON is NUL-terminated, and jsonSize counts the text without that terminator.
    CHECK(json && strstr(json, "\"encoding\": \"Unicode\"") != NULL && strlen(json) == jsonSize, "json %s",
          json ? json : "");
    brellin_free(json);
    // The literal is 11 bytes once its escaped backslash is read. It is expected to be recognised
    // as RTF with a null encoding.
    status = brellin_inspect(ctx, "{\\rtf1 abc}", 11, &json, &jsonSize);
    CHECK(json && strstr(json, "\"format\": \"rtf\"") && strstr(json, "\"encoding\": null"), "json %s", json ? json : "");
    brellin_free(json);

    /* The lists. */
    CHECK(brellin_encoding_count() == 17, "%zu encodings", brellin_encoding_count());
    CHECK(strcmp(brellin_encoding_name(0), "Unicode") == 0 && brellin_encoding_name(17) == NULL, "names");
    CHECK(brellin_format_count() >= 5 && brellin_format_name(brellin_format_count()) == NULL, "formats");
    CHECK(strcmp(brellin_format_extension("webpage"), ".html") == 0 && brellin_format_extension("x") == NULL,
          "extension");

    // Freeing NULL and freeing a NULL context are called only to show that they return without
    // harm.
    brellin_free(NULL);
    brellin_context_free(ctx);
    brellin_context_free(NULL);
    if (failures) fprintf(stderr, "%d failure(s)\n", failures);
    else printf("the C interface converts, refuses and reports as documented\n");
    // The exit status is 1 when any CHECK failed and 0 otherwise.
    return failures ? 1 : 0;
}
