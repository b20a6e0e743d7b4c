#pragma once

#include "forms/FormAttributes.h"

#include <QString>
#include <QStringList>

namespace forms {

// The separator between the choices of a choice field as one stored text.
inline constexpr const char *kChoiceSeparator = "%#&$";
QString joinedChoices(const QStringList &choices);
// Every piece is kept, empty ones included.
QStringList splitChoices(const QString &stored);

// The built-in lists of date fields.
QStringList monthChoices();  // "Jan" .. "Dec"
QStringList dayChoices();    // "1" .. "31"
QStringList yearChoices();   // "1910" .. "2050"
// The numbers from the range's location up to location + length, both ends included; a negative length
// gives the location alone. Capped at 10,000 entries, so that a typed range cannot fill the memory.
QStringList numberRangeChoices(const ChoiceRange &range);
// The date list a date field's caption names ("Month", "Day", "Year"); empty for any other caption.
QStringList dateChoicesFor(const QString &caption);

}  // namespace forms
