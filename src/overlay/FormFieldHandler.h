#pragma once

#include "platform/store/ObjectID.h"

#include <QRectF>

#include <memory>

class QGraphicsItem;

namespace persistence {
class Annotation;
}

namespace overlay {

// What the overlay hands on about form fields to whoever builds and runs forms (a library above the
// editor installs it; without one, pressed push buttons and "Edit Properties" do nothing). Main thread.
class FormFieldHandler {
public:
    virtual ~FormFieldHandler() = default;
    // A push button was pressed while the form is filled in: run its action.
    virtual void performFormFieldAction(const std::shared_ptr<persistence::Annotation> &button,
                                        QGraphicsItem *buttonItem) = 0;
    // "Edit Properties" on a selected field: open the builder on it.
    virtual void editFormFieldProperties(const store::ObjectID &field) = 0;
    // A text field at `frame` (note coordinates) began editing: scroll it into view when it is hidden.
    virtual void scrollFormFieldIntoView(const QRectF &frame) { (void)frame; }
};

}  // namespace overlay
