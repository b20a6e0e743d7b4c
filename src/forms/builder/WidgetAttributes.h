#pragma once

#include "forms/FormAttributes.h"

#include <QString>

#include <optional>

namespace persistence {
class Annotation;
}

namespace forms::builder {

// Which kind of field a stored widget is: text fields (and any unknown or missing field type) are text
// input boxes; buttons by their control type (2 check box, 1 radio, anything else a push button); choice
// fields choice groups. Reads widgetFieldType and widgetControlType only.
IFormBuildOptions formBuildOptionForWidget(const persistence::Annotation &annotation);

// The dictionary of a stored field, read from its widget attributes (nothing is written). A stored choice
// field always comes back as a custom list of its choices (boxstyle 2).
FormAttributes formAttributesFromAnnotation(const persistence::Annotation &annotation, IFormBuildOptions option);

// Writes the widget attributes of one field from the dictionary (the one mapping the other way round).
// `caption` is a radio button's or date field's own caption, `groupName` a radio group's field name;
// `isNew` says whether the field is being made (a new field gets its border width here). Nothing is
// written for custom stamps and watermarks.
void writeWidgetAttributes(IFormBuildOptions option, const std::optional<QString> &caption,
                           const std::optional<QString> &groupName, bool isNew, const FormAttributes &attributes,
                           persistence::Annotation &annotation);

}  // namespace forms::builder
