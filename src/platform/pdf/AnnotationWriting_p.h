#pragma once

// Internal to platform/pdf: the parts of Document::addAnnotation (AnnotationWriting.cpp), the plain
// appearances it draws (AppearanceContent.cpp) and the form fields it joins widgets to
// (FormFieldWriting.cpp).

#include "platform/pdf/Annotation.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pdf::detail {

constexpr int kPrintFlag = 1 << 2;

// ---- values as PDF objects ----
QPDFObjectHandle name(const QString &text);       // "/text"
QPDFObjectHandle textString(const QString &text);  // a text string (PDFDocEncoding or UTF-16)
QPDFObjectHandle real(double value);               // six decimals at most; 0 for a value that is not finite
QPDFObjectHandle rectangle(const QRectF &rect);    // [left bottom right top] of a y-up rectangle
QPDFObjectHandle colorArray(const QColor &color);  // [r g b]
// A colour that shows: present, valid and not fully transparent.
bool isVisible(const std::optional<QColor> &color);

// ---- appearance content, in the form's own space: (0, 0) is the rectangle's lower-left corner ----
struct Content {
    std::string ops;
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();

    Content &operator<<(const std::string &text);
    void moveTo(const QPointF &p);
    void lineTo(const QPointF &p);
    void curveTo(const QPointF &c1, const QPointF &c2, const QPointF &p);
    void ellipse(const QRectF &r);  // a closed path
    void rect(const QRectF &r);
    void strokeColor(const QColor &c);
    void fillColor(const QColor &c);
    void lineWidth(double w);
    // Transparency (and a blend mode) through a graphics state of the form's resources; nothing for an
    // opaque state without blend mode.
    void graphicsState(double strokeAlpha, double fillAlpha, const char *blendMode = nullptr);

private:
    void point(const QPointF &p);
};

// A form XObject of the content with /BBox [0 0 width height].
QPDFObjectHandle formStream(QPDF &qpdf, const QSizeF &size, const Content &content);
// The border width when positive and finite, else 0; `fallback` when there is none.
double borderWidth(const Annotation &a, double fallback);
// The quadrilaterals of a markup annotation (upper-left, upper-right, lower-left, lower-right); the
// rectangle itself when there are none.
std::vector<QPolygonF> markupQuads(const Annotation &a);
// The look of the kinds the writer draws itself: squares, circles, lines with their endings, ink,
// text markup, the background of free text; nothing for the rest.
Content plainAppearance(const Annotation &a);

// ---- form fields ----
// The document's interactive form, made when missing, with the standard fonts in its resources.
QPDFObjectHandle acroForm(QPDF &qpdf);
// A /DA string naming one of the standard fonts of acroForm's resources.
std::string daString(const DefaultAppearance &da);
// The forms of a check box's or radio button's on and off states, made from the caller's drawings.
struct StateForms {
    QPDFObjectHandle on;
    QPDFObjectHandle off;
};
// Joins the widget annotation (already filled with the common entries) to the form: the field of its
// full name, made when missing, its /MK, state and appearances. `hasDrawing`: the widget's /AP holds
// the caller's drawing, which check boxes and radio buttons do not take: they get their two states,
// `states` when given, else drawn here.
void addWidget(QPDF &qpdf, QPDFObjectHandle widget, const Annotation &a, bool hasDrawing,
               const std::optional<StateForms> &states);

}  // namespace pdf::detail
