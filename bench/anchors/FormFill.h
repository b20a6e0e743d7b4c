#pragma once

#include <QString>

namespace anchors {

// Fills in the journeys' form as a person does on the fill screen (the two text fields, the check box,
// the radio group and the list) and writes the filled-in copy with its appearances, through the same
// form code the fill screen uses. False and a reason in `error` on a failure.
bool fillForm(const QString &formPath, const QString &outPath, QString &error);

}  // namespace anchors
