#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace forms::builder {

// Where the note's view scrolls so that a form field being edited is not hidden.
struct FieldScrollInput {
    QRectF field;         // the field in note coordinates
    QRectF fieldInView;   // the same rectangle in the view's coordinates
    double scale = 1;     // the view's zoom
    QSizeF viewSize;      // the view's bounds
    QMarginsF insets;     // the content insets
    double contentHeight = 0;  // the content's height at the zoom
    double keyboardHeight = 0; // the on-screen keyboard's height at its last showing (0 without one)
    double offsetX = 0;   // the view's horizontal offset, kept
};

// None when the field lies within the view above the keyboard (its top at 0 or below, its bottom above
// the keyboard); otherwise the offset that puts the field's middle in the middle of the part of the view
// above the keyboard, no further than the content's end nor before its start.
std::optional<QPointF> fieldScrollOffset(const FieldScrollInput &in);

}  // namespace forms::builder
