#pragma once

#include "pdfcontent/editing/ParagraphAtPoint.h"
#include "pdfcontent/engine/EmbeddedFonts.h"
#include "pdfcontent/engine/OnePageEdit.h"
#include "pdfcontent/engine/PageTextEdit.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/Result.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <optional>

namespace pdfcontent {

// The PDF content edit that is open in one note editor: the paragraph or the image, where it lies, and
// what finishing it writes. Plain state and decisions, driven by the editor's screens and by tests.
struct PDFEditVariables {
    enum class Kind { None, Text, Image };
    Kind kind = Kind::None;
    int pageIndex = 0;
    // The box of the edited paragraph or image in note coordinates (the image's is its unturned box).
    QRectF bound;
    double rotationAngle = 0;  // degrees, images only
    bool boundChanged = false;
    // Text: the paragraph's words as they were, its look, and the page it was cut out of.
    QString contents;
    std::optional<PageParagraph> paragraph;
    std::optional<ParagraphCut> cut;
    // The look the user gave the paragraph (font, colour, alignment for all its words); none: the cut's.
    std::optional<ParagraphRestyle> restyle;
    std::optional<Qt::Alignment> restyledAlignment;
    // The line height (points) the words were shown with while typed in; none: the font's own spacing.
    std::optional<double> lineHeight;
    // Image: the page's content as scanned, the image, and the picture standing in for it (replace).
    QByteArray tempPageData;  // the page alone, as it was
    int imageIndex = -1;
    QTransform imageCtm;      // unit square -> user space of the page, as drawn
    QRectF originalBound;     // note coordinates, where the image was
    QImage image;
    std::optional<QImage> replacement;
};

// What finishing an edit writes: nothing (unchanged), or the edited page as a one-page PDF.
struct FinishedEdit {
    bool changed = false;
    int pageIndex = 0;
    QByteArray page;
};

class PDFEditSession {
public:
    const PDFEditVariables &state() const { return m_state; }
    PDFEditVariables &state() { return m_state; }
    bool isOpen() const { return m_state.kind != PDFEditVariables::Kind::None; }
    bool isImageOpen() const { return m_state.kind == PDFEditVariables::Kind::Image; }
    bool isTextOpen() const { return m_state.kind == PDFEditVariables::Kind::Text; }

    // The fonts of the note's document, registered while the note is open.
    void resetFonts() { m_fonts = std::make_unique<EmbeddedFontRegistry>(); }

    // Opens the smallest image under notePoint. False when there is none (or the page cannot be read);
    // an error only for a page the editor cannot read at all.
    pdf::Result<bool> openImageAt(const pdf::Document &document, const pdf::NoteLayout &layout, const QPointF &notePoint);
    // Opens the paragraph under notePoint: its runs are cut out of a copy of the page. False when no
    // paragraph is there; the engine's refusals as errors ("Cannot edit this text." and the others).
    pdf::Result<bool> openParagraphAt(const pdf::Document &document, const pdf::NoteLayout &layout, const QPointF &notePoint);

    // The box moved or resized (note coordinates), turned (images).
    void setBound(const QRectF &bound, double rotationAngle);
    // The open paragraph's alignment: the user's, else the one it had on the page.
    Qt::Alignment textAlignment() const;
    // Image actions.
    void replaceImage(const QImage &picture);

    // Ends the edit: the edited page, or nothing when neither the words nor the box changed. An empty
    // text deletes the paragraph; deleteImage takes the image off the page.
    pdf::Result<FinishedEdit> finishText(const QString &text, const pdf::NoteLayout &layout);
    pdf::Result<FinishedEdit> finishImage(const pdf::NoteLayout &layout, bool deleteImage = false);
    // Drops the edit without writing anything.
    void close() { m_state = PDFEditVariables(); }

    // The page with the paragraph cut out, shown while its words are edited.
    QByteArray cutPage() const { return m_state.cut ? m_state.cut->cutPage : QByteArray(); }

private:
    PDFEditVariables m_state;
    std::unique_ptr<EmbeddedFontRegistry> m_fonts = std::make_unique<EmbeddedFontRegistry>();
};

}  // namespace pdfcontent
