#pragma once

// The text recognition engine as a module of its own, loaded the first time a page is recognised:
// Tesseract and the libraries it pulls in (about twenty) would otherwise be loaded and initialised at
// every start of the programs. A plain C table, so that the programs and the module agree on nothing
// but these few functions and structures.

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever the table changes; a module of another version is not used.
#define INKWARDEN_TEXT_ENGINE_VERSION 2
// The module's file, and the function that hands out its table.
#define INKWARDEN_TEXT_ENGINE_FILE "libinkwarden_textengine.so"
#define INKWARDEN_TEXT_ENGINE_ENTRY "inkwarden_text_engine"

// What one call does: find the text lines only (no words, fast), read them word by word, or read them
// word by word after finding how the page is turned (the words read upright, their boxes still in
// the image as given, `turn` saying how far it is turned).
#define INKWARDEN_TEXT_PASS_LINES 0
#define INKWARDEN_TEXT_PASS_WORDS 1
#define INKWARDEN_TEXT_PASS_WORDS_UPRIGHT 2
// Added to a word pass: the page also carries the lines of its layout analysis as found before any
// word is read (the fast pass's lines, at no cost of their own: the reading goes on from that analysis).
#define INKWARDEN_TEXT_WITH_LAYOUT_LINES 4

// A rectangle in pixels of the image handed over, origin at its top-left corner.
typedef struct InkwardenTextBox {
    int left, top, width, height;
} InkwardenTextBox;

typedef struct InkwardenTextWord {
    InkwardenTextBox box;
    float confidence;  // 0 to 1
    const char *text;  // UTF-8, owned by the page
} InkwardenTextWord;

typedef struct InkwardenTextLine {
    InkwardenTextBox box;
    float confidence;  // 0 to 1; the mean of its words', 0 without words
    int firstWord;     // index into the page's words
    int wordCount;
} InkwardenTextLine;

// The lines of one image in the engine's order of its layout, each with its words left to right.
typedef struct InkwardenTextPage {
    int lineCount;
    const InkwardenTextLine *lines;
    int wordCount;
    const InkwardenTextWord *words;
    int layoutLineCount;  // with INKWARDEN_TEXT_WITH_LAYOUT_LINES: lines without words
    const InkwardenTextLine *layoutLines;
    int turn;        // the quarter turns clockwise (0, 90, 180 or 270) that make the image upright
    void *internal;  // the module's own
} InkwardenTextPage;

// Callbacks of one call, all optional: `cancelled(data)` answering non-zero stops the call, which then
// gives nothing; `progress(data, percent)` hears how far the word pass has come.
typedef struct InkwardenTextCallbacks {
    int (*cancelled)(void *data);
    void (*progress)(void *data, int percent);
    void *data;
} InkwardenTextCallbacks;

typedef struct InkwardenTextEngine {
    int version;
    // 1 when the engine and its English data are installed.
    int (*available)(void);
    // The lines (and with INKWARDEN_TEXT_PASS_WORDS their words) of an 8-bit grey image at `resolution`
    // dots per inch, to be freed with `release`; null when the engine or its data is missing, the call
    // failed or it was cancelled. Each thread keeps its own engine, so calls on several threads at once
    // share nothing.
    InkwardenTextPage *(*recognize)(const unsigned char *pixels, int width, int height, int bytesPerLine,
                                    int resolution, int pass, const InkwardenTextCallbacks *callbacks);
    void (*release)(InkwardenTextPage *page);
} InkwardenTextEngine;

typedef const InkwardenTextEngine *(*InkwardenTextEngineEntry)(void);

#ifdef __cplusplus
}
#endif
