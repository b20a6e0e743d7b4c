#pragma once

#include <QMarginsF>

class QTextDocument;

namespace components {

namespace textview {

// Where the text sits inside a text view. The view's document carries all of it as root frame margins:
// the content inset (extra scrollable space around the content), the text container inset, and the line
// fragment padding at both ends of every line.
struct TextViewInsets {
    QMarginsF contentInset;
    QMarginsF textContainerInset{0, 8, 0, 8};
    double lineFragmentPadding = 5;

    // Margins of the view's document (left, top, right, bottom).
    QMarginsF documentMargins() const;
    // Where a placeholder sits inside the view: content and container insets, plus the padding at the sides.
    QMarginsF placeholderInsets() const;
    // Width of the text container (padding included) for a view of the given width.
    double containerWidth(double viewWidth) const;
    // Left edge of the text container in view coordinates.
    double containerLeft() const { return contentInset.left() + textContainerInset.left(); }

    friend bool operator==(const TextViewInsets &, const TextViewInsets &) = default;
};

// Gives the document's root frame these margins (nothing happens when it has them already). Replacing a
// document's whole text resets them, so views apply them again after every text change.
void applyDocumentMargins(QTextDocument &document, const QMarginsF &margins);

}  // namespace textview

}  // namespace components
