#pragma once

#include "annotations/FormFieldLook.h"

#include <QRectF>

class QPainter;

namespace annotations {

// How a form field looks, painted from its FormFieldLook into its own rectangle R. The live field views
// on the canvas and drawInContext (page pictures, rendered pictures, export) both paint through here.

// The space between a field's border and its text: a quarter of the font size, at least 2 points.
double fieldTextInset(const FormFieldLook &look);

// A text field's caption on the left and its box after a gap (forms::captionedFieldLayout); without a
// shown caption the box is all of R.
struct TextFieldFrames {
    QRectF caption;  // empty without a shown caption
    QRectF box;
};
TextFieldFrames textFieldFrames(const FormFieldLook &look, const QRectF &R);
// Where a single line of text sits in a box: inset from its sides, centred vertically.
QRectF fieldLineRect(const FormFieldLook &look, const QRectF &box);
// The size of a combo box's arrow: it grows with the field's height.
double comboArrowSize(const FormFieldLook &look, const QRectF &R);

// The first row a list box of the given height shows: its top index (kept within the list), else the
// top of the list, scrolled just enough to show its chosen row.
int firstShownListRow(const FormFieldLook &look, double height);

// The box: the background, and the border (inside the rectangle) when the field has one.
void paintFieldBox(QPainter &painter, const FormFieldLook &look, const QRectF &box);
// A text field's caption and the underline of an underlined field.
void paintTextFieldCaption(QPainter &painter, const FormFieldLook &look, const TextFieldFrames &frames);
// The text of a text field in its box: wrapped when multiline, one character per cell in a comb field
// (whose cells are marked), otherwise one line in the field's alignment.
void paintTextFieldText(QPainter &painter, const FormFieldLook &look, const QRectF &box, const QString &shown);

// The whole field as it is shown when nobody edits it. With `liveFields` the parts a live widget shows
// in an exported document are left out: text fields keep their caption (and underline), radio buttons and
// check boxes their caption, push buttons nothing; choice fields are painted whole. A list box is clipped
// to R, starts at its top index (else scrolls just enough to show its chosen row), and marks its chosen
// rows when `markChosen` is set. Line
// breaks in a multi-line value (LF, CR or CR LF) are drawn as breaks; a field without background is
// not filled.
void paintFormField(QPainter &painter, const FormFieldLook &look, const QRectF &R, bool liveFields,
                    bool markChosen);

}  // namespace annotations
