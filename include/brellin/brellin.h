// SPDX-License-Identifier: Apache-2.0
/*
 * Brellin: converts Tibetan documents between encodings and file formats.
 *
 * The C interface of libbrellin (soname libbrellin.so.1). Every function and
 * type here keeps its meaning and binary layout for as long as the soname
 * stays 1; new functions may be added, none is changed or removed.
 *
 * Use:
 *   brellin_context* ctx = brellin_context_new();
 *   void* out = NULL; size_t out_size = 0;
 *   int status = brellin_convert_buffer(ctx, src, src_size, "Unicode", "THDLWylie", "utf8", &out, &out_size);
 *   if (brellin_status_is_success(status)) { ...use out... }
 *   else fprintf(stderr, "%s\n", brellin_last_error(ctx));
 *   brellin_free(out);
 *   brellin_context_free(ctx);
 *
 * Threads: a context is used by one thread at a time; contexts on different
 * threads convert side by side (the engine has no mutable global state).
 *
 * Memory: every buffer a function returns through an out-parameter belongs to
 * the caller and is freed with brellin_free (and nothing else). Strings
 * returned as `const char*` belong to the library: status messages live as
 * long as the process, context strings until the next call on that context.
 *
 * Names: encodings are the short names of brellin_encoding_name ("Unicode",
 * "TMW", "Wylie", "THDLWylie", ...), formats the names of brellin_format_name
 * ("txt", "rtf", "UnicodeTXT", "webpage", "utf8"); both compared exactly.
 */
#ifndef BRELLIN_BRELLIN_H
#define BRELLIN_BRELLIN_H

#include <stddef.h>
#include <stdint.h>

/* The library is built with every other symbol hidden; these are its interface. */
#if defined(__GNUC__)
#define BRELLIN_API __attribute__((visibility("default")))
#else
#define BRELLIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version of this header; brellin_abi_version() of the library
 * it runs with is the same number or higher. */
#define BRELLIN_ABI_VERSION 1

/* Status codes. Every conversion returns exactly one; the numbers are fixed.
 * Success is BRELLIN_DONE or BRELLIN_DONE_WITH_REPLACEMENTS
 * (brellin_status_is_success). The others that a caller meets: */
enum brellin_status {
    BRELLIN_FAILED = 17,                 /* the run failed (a read, write or table problem) */
    BRELLIN_DONE = 18,                   /* converted */
    BRELLIN_NO_SOURCE = 19,              /* the source file cannot be read */
    BRELLIN_NO_TARGET = 20,              /* the target cannot be written */
    BRELLIN_WRONG_SOURCE_ENCODING = 21,  /* unknown source encoding name */
    BRELLIN_WRONG_TARGET_ENCODING = 22,  /* unknown target encoding name */
    BRELLIN_WRONG_TARGET_FORMAT = 25,    /* unknown target format name */
    BRELLIN_SAME_ENCODING = 27,          /* source and target encodings are the same */
    BRELLIN_NO_TABLE = 30,               /* a table file is missing */
    BRELLIN_EMPTY_SOURCE = 32,           /* the source holds nothing */
    BRELLIN_NOT_ENOUGH_MEMORY = 33,
    BRELLIN_WRONG_SOURCE_FORMAT = 37,    /* the source encoding cannot be in the source's format */
    BRELLIN_WRONG_TARGET_FORMAT_FOR_ENCODING = 38, /* the target encoding cannot be written in that format */
    BRELLIN_DONE_WITH_REPLACEMENTS = 68, /* converted; some characters written as "?" or read as U+FFFD */
    BRELLIN_NOTHING_CONVERTED = 69,      /* no text of the source encoding found; nothing written */
    BRELLIN_INVALID_ARGUMENT = 100       /* a null context or pointer, or an unknown option value */
};

enum brellin_edition { BRELLIN_EDITION_ENGLISH = 0, BRELLIN_EDITION_CHINESE = 1, BRELLIN_EDITION_TIBETAN = 2 };

typedef struct brellin_context brellin_context;

/* The library's version ("3.0.0") and interface version (BRELLIN_ABI_VERSION
 * of the header it was built with). */
BRELLIN_API const char* brellin_version(void);
BRELLIN_API int brellin_abi_version(void);

/* A context holds the settings of conversions (table folder, edition,
 * stylesheet) and what the last one reported. NULL when out of memory. */
BRELLIN_API brellin_context* brellin_context_new(void);
BRELLIN_API void brellin_context_free(brellin_context* ctx);

/* The folder that holds the table files. NULL or "" restores the default
 * search: the BRELLIN_TABLES environment variable, then the data folder of
 * the installation the library belongs to, then the one compiled in, then
 * the current folder. brellin_table_directory gives the folder in use,
 * ending with "/". */
BRELLIN_API int brellin_set_table_directory(brellin_context* ctx, const char* folder);
BRELLIN_API const char* brellin_table_directory(const brellin_context* ctx);
/* The edition of status messages and of the few conversion rules that
 * depend on it. */
BRELLIN_API int brellin_set_edition(brellin_context* ctx, int edition);
/* An external stylesheet for web-page sources (NULL or "": none). */
BRELLIN_API int brellin_set_stylesheet(brellin_context* ctx, const char* path);
/* Whether a source without any text of its encoding is refused with
 * BRELLIN_NOTHING_CONVERTED (1, the default) or copied through as it is (0). */
BRELLIN_API int brellin_set_refuse_nothing_converted(brellin_context* ctx, int refuse);
/* In conversions to Unicode, a single blank typed after a tsheg inside a
 * Tibetan run (for the line breaking of word processors before Unicode) is
 * dropped (0, the default) or kept (1). */
BRELLIN_API int brellin_set_keep_tsheg_blanks(brellin_context* ctx, int keep);
/* The font of Unicode Tibetan in RTF and web-page targets (NULL or "":
 * "Microsoft Himalaya"). A name RTF or HTML cannot hold as written (not
 * printable ASCII, or one of ; { } \ " ' < > &) is refused with
 * BRELLIN_INVALID_ARGUMENT. */
BRELLIN_API int brellin_set_unicode_font(brellin_context* ctx, const char* name);

/* Converts the `source_size` bytes at `source` (a whole document of any
 * format the source encoding is read from) into a new document of
 * `target_format`. On success *target holds the bytes (free them with
 * brellin_free; NULL when the result is empty) and *target_size their
 * number; otherwise *target is NULL and *target_size 0. No file is read or
 * written besides the tables and the stylesheet. */
BRELLIN_API int brellin_convert_buffer(brellin_context* ctx, const void* source, size_t source_size,
                                       const char* source_encoding, const char* target_encoding,
                                       const char* target_format, void** target, size_t* target_size);

/* Converts a file into a file ("-": standard input or output). The target is
 * written beside its place and renamed over it only on success: a failed run
 * leaves an existing target as it was. */
BRELLIN_API int brellin_convert_file(brellin_context* ctx, const char* source_path, const char* target_path,
                                     const char* source_encoding, const char* target_encoding,
                                     const char* target_format);

/* Looks at a document in memory and describes it as one JSON object (UTF-8,
 * NUL-terminated; free with brellin_free), the object `brellin inspect --json`
 * prints: "format", "characterSet", the "fonts" with their "encoding" and
 * "characters", "unicodeTibetan", the transliteration "schemes" with their
 * "acceptedWords", and "encoding", the source encoding a conversion should
 * use (null when it cannot tell; "candidates" then lists those seen). */
BRELLIN_API int brellin_inspect(brellin_context* ctx, const void* data, size_t size, char** json,
                                size_t* json_size);

/* What the context's last conversion reported: the status message followed
 * by the reason in the system's words, e.g. "... (cannot read the source
 * a.rtf: No such file or directory)"; "" before the first conversion. */
BRELLIN_API const char* brellin_last_error(const brellin_context* ctx);
/* The counts of the last conversion: characters written as "?" because the
 * target could not hold them, ill-formed source sequences read as U+FFFD,
 * and units of the source encoding converted. Any pointer may be NULL. */
BRELLIN_API int brellin_last_counts(const brellin_context* ctx, int64_t* replaced_characters,
                                    int64_t* invalid_source_sequences, int64_t* converted_units);
/* Blanks after tshegs the last conversion dropped (see
 * brellin_set_keep_tsheg_blanks); -1 for a NULL context. */
BRELLIN_API int64_t brellin_last_dropped_tsheg_blanks(const brellin_context* ctx);

/* The message of a status in an edition (UTF-8; "" for an unknown number). */
BRELLIN_API const char* brellin_status_message(int status, int edition);
/* 1 for BRELLIN_DONE and BRELLIN_DONE_WITH_REPLACEMENTS, else 0. */
BRELLIN_API int brellin_status_is_success(int status);

/* The encodings and target formats by index, 0 .. count-1 (NULL beyond). */
BRELLIN_API size_t brellin_encoding_count(void);
BRELLIN_API const char* brellin_encoding_name(size_t index);
BRELLIN_API size_t brellin_format_count(void);
BRELLIN_API const char* brellin_format_name(size_t index);
/* The extension a new target of a format gets (".txt", ".rtf", ".html"), as
 * the brellin program's batch mode gives it; NULL for an unknown name. */
BRELLIN_API const char* brellin_format_extension(const char* format);

/* Frees a buffer the library returned (NULL is ignored). */
BRELLIN_API void brellin_free(void* buffer);

#ifdef __cplusplus
}
#endif

#endif /* BRELLIN_BRELLIN_H */
