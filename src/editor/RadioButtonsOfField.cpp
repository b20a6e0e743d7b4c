/*
 * Gathers the radio buttons that share the field name of the given one and returns their record
 * names in a fixed order.
 */
#include "editor/RadioButtonsOfField.h"

#include <algorithm>

namespace editor {

QStringList radioButtonsOfField(const QHash<QString, overlay::IndexedRecord> &records,
                                const overlay::IndexedRecord &first)
{
    if (!overlay::isRadioButton(first) || first.fieldName.isEmpty())
        return {};
    // Points into `records`, which must stay unchanged until the names are copied out.
    QList<const overlay::IndexedRecord *> buttons;
    for (const overlay::IndexedRecord &r : records)
        if (overlay::isRadioButton(r) && r.fieldName == first.fieldName)
            buttons.append(&r);
    // QHash iterates in no set order, so the record name settles ties and keeps the result
    // repeatable.
    std::sort(buttons.begin(), buttons.end(), [](const overlay::IndexedRecord *a, const overlay::IndexedRecord *b) {
        return a->order != b->order ? a->order < b->order : a->recordName < b->recordName;
    });
    QStringList names;
    for (const overlay::IndexedRecord *r : buttons)
        names.append(r->recordName);
    return names;
}

}  // namespace editor
