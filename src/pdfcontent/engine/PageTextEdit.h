#pragma once

#include "pdfcontent/engine/EmbeddedFonts.h"
#include "pdfcontent/engine/OnePageEdit.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace pdfcontent {

// A paragraph cut out of a page, waiting for its new words: the page without the paragraph (a one-page
// PDF), where the paragraph was and the look its new text gets.
struct ParagraphCut {
    QByteArray cutPage;
    QByteArray originalPage;  // the page as it was, to put back unchanged
    QRectF pageRect;          // page space, y up
    QRectF displayedRect;     // the page as shown: top-left origin, y down, rotation applied
    QSizeF displayedSize;
    CutParagraph look;
    FontChoice font;
    // How far below displayedRect's top the paragraph's first line stands on its baseline (points): the
    // new words are set on it, whatever the ascent of the font they are drawn in.
    std::optional<double> firstBaselineBelowTop;
};

// Cuts the paragraph at pageRect (page space) out of page pageIndex of document. The document is left
// as it is; the refusals of OnePageEdit::cutParagraph come back as they are.
pdf::Result<ParagraphCut> cutParagraphOfPage(const pdf::Document &document, int pageIndex, const QRectF &pageRect,
                                             EmbeddedFontRegistry &fonts, const QString &text);

// How the lines of a drawn paragraph follow each other: the font's own spacing, or baselines
// lineHeight points apart (the line height the words were edited with).
struct LinePitch {
    std::optional<double> lineHeight;
};

// A one-page PDF of size pageSize (points) that draws text in rect (top-left origin) with font, colour
// and alignment, word-wrapped; fonts are embedded with their text, so readers find the words. With
// firstBaseline, the first line's baseline lies that far below rect's top; else the line's top is there.
QByteArray drawParagraph(const QString &text, const QFont &font, const QColor &color, Qt::Alignment alignment,
                         const QSizeF &pageSize, const QRectF &rect, std::optional<double> firstBaseline = {},
                         LinePitch pitch = {});

// A look the user gave the whole paragraph in place of the cut's: one font (family, size, weight, slant,
// underline, strike-out) and one colour for all its words.
struct ParagraphRestyle {
    QFont font;
    QColor color;
};

// The cut page with text drawn where the paragraph was (nothing drawn for an empty text: the paragraph
// is deleted), as a one-page PDF; in the cut's font and colour, or in restyle's.
pdf::Result<QByteArray> writeParagraph(const ParagraphCut &cut, const QString &text, const QRectF &displayedRect,
                                       Qt::Alignment alignment = Qt::AlignLeft,
                                       const std::optional<ParagraphRestyle> &restyle = std::nullopt,
                                       LinePitch pitch = {});

// Puts the only page of onePagePdf in place of page pageIndex of document.
pdf::Result<void> replacePage(pdf::Document &document, int pageIndex, const QByteArray &onePagePdf);

}  // namespace pdfcontent
