// SPDX-License-Identifier: Apache-2.0
/* Converts Unicode Tibetan (UTF-8) given as the argument, or a default
 * phrase, into THDL Wylie through libbrellin's C interface.
 *   cc convert.c $(pkg-config --cflags --libs brellin) -o convert-c */
#include <brellin/brellin.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* text = argc > 1 ? argv[1] : "\xe0\xbd\x96\xe0\xbd\x80\xe0\xbe\xb2\xe0\xbc\x8b\xe0\xbd\xa4\xe0\xbd\xb2\xe0\xbd\xa6";
    brellin_context* ctx = brellin_context_new();
    if (ctx == NULL) return 1;
    void* out = NULL;
    size_t size = 0;
    int status = brellin_convert_buffer(ctx, text, strlen(text), "Unicode", "THDLWylie", "utf8", &out, &size);
    if (!brellin_status_is_success(status)) {
        fprintf(stderr, "brellin: %s\n", brellin_last_error(ctx));
        brellin_context_free(ctx);
        return 1;
    }
    fwrite(out, 1, size, stdout);
    putchar('\n');
    brellin_free(out);
    brellin_context_free(ctx);
    return 0;
}
