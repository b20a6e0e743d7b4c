#pragma once

#include "forms/FormAttributes.h"
#include "forms/builder/QuickStartFields.h"
#include "platform/store/ObjectID.h"

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

namespace overlay {
class FloatingView;
}
namespace persistence {
class Annotation;
class EntityFactories;
}

namespace forms::builder {

// The form fields of the open note as the builder makes and changes them: new fields from a builder
// dictionary or a quick-start row, Done on a stored field (a radio group resynchronised with its
// choices), and the reset of every field. Each is one save with one undo step, through the overlay's
// editor; new fields are selected once saved. Nothing happens without an open note. Main thread.
class NoteFormFields {
public:
    NoteFormFields(overlay::FloatingView &overlay, persistence::EntityFactories &factories);

    // Runs with the record names of the fields just made, once saved and selected.
    using Created = std::function<void(const QStringList &recordNames)>;

    // One field per caption: a radio group's choices, a date field's words ("Month Day Year"), else one
    // field captioned "boxName"; one row, 10 points apart, each at its natural size. False when nothing
    // could be added (no open note, or no caption at all: a radio group without choices).
    bool addFormWidgets(IFormBuildOptions option, const FormAttributes &attributes, Created created = {});
    // A quick-start row: its entries left to right at their widths, one line high in Helvetica 14.
    bool addQuickStartField(IFormWidgetQuickStartOptions option, bool includeText, Created created = {});
    // Done on a stored field: its attributes written and its box resized about its centre; a radio
    // group loses buttons beyond its choices and gains one per new choice.
    void updateFormWidget(IFormBuildOptions option, const FormAttributes &attributes, const store::ObjectID &field,
                          std::function<void()> done = {});
    // Every field of the note back to its default: check boxes and radios off, choices unchosen, texts
    // and choices to their default values; push buttons untouched. Every field gets a new token.
    void resetFormFields(std::function<void()> done = {});

    // The captions addFormWidgets makes one field for each.
    static QStringList captionsFor(IFormBuildOptions option, const FormAttributes &attributes);

private:
    bool addFields(int count, const std::function<QSizeF(int)> &size, const std::function<double(int)> &inset,
                   const std::function<void(int, persistence::Annotation &)> &fill, Created created);

    overlay::FloatingView &m_overlay;
    persistence::EntityFactories &m_factories;
};

}  // namespace forms::builder
