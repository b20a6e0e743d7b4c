#pragma once

#include "annotations/MyCustomShape.h"

#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/Annotation.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/VectorDrawing.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace annotations {

// The PDF annotations the system draws itself. Each holds the values a PDF annotation is written
// with (`values`, its rectangle the bounds in the page's PDF space, y upwards) and draws its own
// look with QPainter; that drawing, made into a one-page PDF, becomes the annotation's appearance
// stream when it is written (`appearanceDrawing`).
//
// Painters handed to `drawWithBox` are in PDF space (y upwards) of the page as it is shown; those that
// draw run on any thread, one annotation at a time.
class IMyAnnotation {
public:
    // A new annotation of the subtype (without slash) on the bounds, on no page.
    IMyAnnotation(const QRectF &bounds, const QString &subtype);
    virtual ~IMyAnnotation();

    IMyAnnotation(const IMyAnnotation &) = delete;
    IMyAnnotation &operator=(const IMyAnnotation &) = delete;

    QRectF bounds() const { return values.rect; }
    void setBounds(const QRectF &bounds) { values.rect = bounds; }

    // What the annotation is written with; the drawing is added by pdfAnnotation().
    pdf::Annotation values;
    // The record the annotation stands for: a stamp draws its thumbnail.
    std::shared_ptr<const persistence::Annotation> annotation;
    // Drawn at alpha 0.2.
    bool isTempAnnotation = false;
    // Becomes the bounds right after the next drawing, then returns to the null rectangle.
    QRectF tempBound;
    // The page the annotation is on, nothing while on no page.
    std::optional<pdf::PageGeometry> page;

    // Turns the painter from the page as shown (PDF space) into the page's own space: for a page turned
    // by 90 degrees rotate by -90 and move by (-width, 0); by 180, rotate by 180 and move by (-width,
    // -height); by 270, rotate by 90 and move by (0, -height); then move by the box's (-x, -y). Nothing
    // on no page.
    void applyPageRotation(pdf::PageBox box, QPainter &painter) const;

    // Draws the annotation: the page turn, the page's box as clip, the class's drawing, the pending
    // tempBound; the painter's state is as before afterwards.
    void drawWithBox(pdf::PageBox box, QPainter &painter);

    // The annotation's own drawing as a one-page PDF whose page is the bounds (shown upright on a turned
    // page); empty for a class without a drawing of its own, which the writer then draws for its kind.
    QByteArray appearanceDrawing();
    // The values with the appearance drawing.
    pdf::Annotation pdfAnnotation();

protected:
    // The class's drawing of its content into `frame` (PDF space, y upwards). The base class draws
    // nothing of its own (the writer draws it for its kind); off a page it gives a border of width 0 or
    // less the width 1.
    virtual void draw(QPainter &painter, const QRectF &frame);
    // Classes without a drawing of their own draw nothing on a page.
    virtual bool hasOwnDrawing() const { return false; }

private:
    QRectF pageBounds(pdf::PageBox box) const;
};

// An image, or a drawing of vectors, filling the bounds.
class IStampAnnotation : public IMyAnnotation {
public:
    using IMyAnnotation::IMyAnnotation;

    QImage image;
    // Drawn instead of the image when set: the frame in PDF space, y upwards. Keeps vectors vectors.
    std::function<void(QPainter &, const QRectF &frame)> drawing;

protected:
    void draw(QPainter &painter, const QRectF &frame) override;
    bool hasOwnDrawing() const override { return true; }
};

// A shape model drawn from the annotation's contents (base64 text of the shape archive), in the
// annotation's colours, inset by the stroke size.
class IShapeAnnotation : public IMyAnnotation {
public:
    using IMyAnnotation::IMyAnnotation;

    // Nothing for missing or empty contents, or contents that are not base64 text of a shape archive.
    std::optional<MyCustomShape> decodedShape() const;

protected:
    void draw(QPainter &painter, const QRectF &frame) override;
    bool hasOwnDrawing() const override { return true; }
};

// An ink path filled in the annotation's colour, or while a stroke is drawn (or the annotation is
// temporary) its picture.
class IBeautifulDrawingAnnotation : public IMyAnnotation {
public:
    using IMyAnnotation::IMyAnnotation;

    // In the frame's space with the frame's origin at (0, 0), y upwards.
    std::optional<QPainterPath> mergedBezierPath;
    QImage image;
    // Whether a pen stroke is being drawn in the application right now; set by the caller from the pen
    // input's state.
    bool strokeInProgress = false;

protected:
    void draw(QPainter &painter, const QRectF &frame) override;
    bool hasOwnDrawing() const override { return true; }
};

// The contents as text over the background colour, in the default appearance's font and colour (12 pt
// of the default family when it names none), aligned by the quadding.
class IFreeTextAnnotation : public IMyAnnotation {
public:
    using IMyAnnotation::IMyAnnotation;

protected:
    void draw(QPainter &painter, const QRectF &frame) override;
    bool hasOwnDrawing() const override { return true; }
};

// A one-page PDF of the size (points) with the painter in points, y downwards; empty for a size that is
// not finite and positive. Paths in solid colours are written directly (pdf::VectorDrawing); a drawing
// with anything else is drawn a second time with QPdfWriter, so `draw` must draw the same each time.
// QPdfWriter's pages are whole points: there the drawing is stretched by less than a point so that
// `size` fills the page, and the writer maps the page back onto the annotation's rectangle.
QByteArray onePageDrawing(const QSizeF &size, const std::function<void(QPainter &)> &draw);

// The same drawing with its last step left to finish(): packing the content of a vector drawing (writing
// its paths' numbers and compressing them), most of its cost, which any thread may do (a plain value,
// finished once). The drawing itself is made here.
class PendingDrawing {
public:
    QByteArray finish() const;
    // Packs the content now (any thread), so that overlay has only to lay it in.
    void pack();
    // Lays the drawing over the whole page, as overlayPage with finish() would; a vector drawing goes in
    // without being written out and read back.
    pdf::Result<void> overlay(pdf::Document &document, int pageIndex) const;
    // The same on a page whose geometry the caller has read already.
    pdf::Result<void> overlay(pdf::Document &document, int pageIndex, const pdf::PageGeometry &geometry) const;
    // The drawing's vectors, for whoever lays them in otherwise; null for a drawing made with QPdfWriter.
    const pdf::VectorDrawingParts *vectors() const { return m_vectors ? &*m_vectors : nullptr; }

private:
    friend PendingDrawing pendingOnePageDrawing(const QSizeF &, const std::function<void(QPainter &)> &);
    std::optional<pdf::VectorDrawingParts> m_vectors;
    QByteArray m_finished;  // drawn with QPdfWriter, or nothing
};
PendingDrawing pendingOnePageDrawing(const QSizeF &size, const std::function<void(QPainter &)> &draw);

}  // namespace annotations
