#pragma once

#include "forms/FormAttributes.h"

#include <QSizeF>

#include <optional>

namespace forms {

// The geometry the builder's preview, the creation of new fields and the field views agree on, in points,
// from the dictionary alone (a missing key or one of the wrong kind takes its default). The field font is
// "fontName" at "fontSize" (Helvetica 14 by default; Helvetica 14 too when the font does not exist).

// The natural size of a field of the kind showing `text` (else its "boxName"; an empty text is measured
// as "A"). None for custom stamps and watermarks. A text input box holds its caption ("boxName") besides
// the value, so `text` stands for the value there.
std::optional<QSizeF> textWidgetLayout(IFormBuildOptions option, const FormAttributes &attributes,
                                       const std::optional<QString> &text = std::nullopt);

// Where a field's value area begins: the margin (0.2 x the point size) for every kind but a text input
// box, which puts its caption (`text`, else "boxName"; empty measured as it is) and a second margin first.
double textWidgetValueInset(IFormBuildOptions option, const FormAttributes &attributes,
                            const std::optional<QString> &text = std::nullopt);

}  // namespace forms
