#pragma once

#include <QByteArray>
#include <QRectF>
#include <QStringList>

#include <optional>

namespace persistence {
class Annotation;
}

namespace annotations {

// The appearance a form field had in its file (borders, comb dividers, the embedded font), as the
// bytes of a one-page PDF whose media box is the field's rectangle, for as long as the field shows
// what the file showed: its record still holds the copy of its widget made on import (pdfAnnotData)
// and neither its value, nor its state (check boxes, radio buttons), nor its caption (push buttons),
// nor its size changed since. Nothing otherwise.
std::optional<QByteArray> keptWidgetAppearance(const persistence::Annotation &record);

// The appearances of a check box's or radio button's two states in its file, each as
// keptWidgetAppearance gives one, for as long as the field shows what its file showed (the same test).
// Nothing when the file does not draw both states.
struct KeptStateAppearances {
    QByteArray on;
    QByteArray off;
};
std::optional<KeptStateAppearances> keptStateAppearances(const persistence::Annotation &record);

// Whether a push button's label is no longer the one of its file, whose picture (made on import) shows
// the old one. False without the copy of its widget.
bool pushButtonLabelChanged(const persistence::Annotation &record);

// The appearance a stamp had in its file, kept on import when it paints with a blend mode (a picture
// cannot), for as long as the stamp keeps its size and is not turned. Nothing otherwise.
std::optional<QByteArray> keptStampAppearance(const persistence::Annotation &record);

// A file's appearance and where it is drawn, in note space.
struct KeptAppearance {
    QByteArray drawing;  // a one-page PDF whose media box is the file's annotation rectangle
    QRectF rect;
};

// The appearance an ink stroke had in its file, kept on import when it paints with a blend mode (a
// highlighter's Multiply, which the record's own drawing cannot do), for as long as the stroke is as
// it came in: the only path of its annotation, with its points, colour and width, its size and not
// turned. Drawn where the file's rectangle lies around the stroke's box, which may be larger.
// Nothing otherwise.
std::optional<KeptAppearance> keptInkAppearance(const persistence::Annotation &record);

// Whether an ink stroke paints with the Multiply blend mode, as its file's appearance did (a
// highlighter's ink): read from the copy of its annotation made on import, so it holds for every path
// of an annotation of several and after the stroke changed. Drawn by drawInContext with
// DrawOptions::multiply where keptInkAppearance gives nothing.
bool paintsWithMultiply(const persistence::Annotation &record);

// The rows a list box had chosen in its file when it had several, from the copy of its widget made on
// import, for as long as its value is the file's (the record keeps the first of them as its value).
// Empty otherwise.
QStringList fileListSelection(const persistence::Annotation &record);

// The first row a list box showed in its file (/TI), from the copy of its widget made on import; kept
// after its value changed, as a viewer keeps a list's scroll position when a row is picked.
std::optional<int> fileListTopIndex(const persistence::Annotation &record);

}  // namespace annotations
