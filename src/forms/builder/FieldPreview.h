#pragma once

#include "forms/FormAttributes.h"

#include <QRectF>

#include <memory>

class QPainter;

namespace store {
class ManagedObjectContext;
}

namespace forms::builder {

// Draws the builder's preview of a field: the widget attributes the dictionary would give are written
// into a scratch record of a context that is never saved, and the record is painted as the canvas paints
// a field, so that the preview shows what Add will put on the page. A radio group shows one button per
// choice in a row, a date field one box per word. Main thread.
class FieldPreview {
public:
    // `main` is the main-thread context the scratch context is made under.
    explicit FieldPreview(const std::shared_ptr<store::ManagedObjectContext> &main);
    ~FieldPreview();

    // Paints the fields at their natural size times `scale`, centred in `area`. Nothing for stamps and
    // watermarks.
    void paint(QPainter &painter, const QRectF &area, IFormBuildOptions option, const FormAttributes &attributes,
               double scale) const;

private:
    std::shared_ptr<store::ManagedObjectContext> m_scratch;
};

}  // namespace forms::builder
