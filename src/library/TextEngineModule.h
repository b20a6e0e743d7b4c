#pragma once

// The text recognition engine as a module of its own, loaded the first time a page is recognised:
// Tesseract and the libraries it pulls in (about twenty) would otherwise be loaded and initialised at
// every start of the programs. A plain C table, so that the programs and the module agree on nothing
// but these few functions.

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever the table changes; a module of another version is not used.
#define INKWARDEN_TEXT_ENGINE_VERSION 1
// The module's file, and the function that hands out its table.
#define INKWARDEN_TEXT_ENGINE_FILE "libinkwarden_textengine.so"
#define INKWARDEN_TEXT_ENGINE_ENTRY "inkwarden_text_engine"

typedef struct InkwardenTextEngine {
    int version;
    // 1 when the engine and its English data are installed.
    int (*available)(void);
    // The English text of an 8-bit grey image, as UTF-8 that `release` frees; null when the engine or
    // its data is missing, recognition failed, or `cancelled(cancelData)` answered non-zero.
    char *(*recognize)(const unsigned char *pixels, int width, int height, int bytesPerLine, int resolution,
                       int (*cancelled)(void *), void *cancelData);
    void (*release)(char *text);
} InkwardenTextEngine;

typedef const InkwardenTextEngine *(*InkwardenTextEngineEntry)(void);

#ifdef __cplusplus
}
#endif
