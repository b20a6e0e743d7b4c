#pragma once

#include "persistence/manager/RecordEditor.h"

#include <QString>

#include <optional>

namespace persistence {
class Annotation;
}

namespace annotations {

// Stores what the user did to a form field. Each change gets a fresh token (a UUID string) that is
// written into `imagetoken` of every record it touched and returned, so that the view that made the
// change keeps its state and the others redraw. The change is one step of the record editor (its write
// context, the record looked up there by object ID, a record that cannot be found left alone, the undo
// entry with the editor's reading position and the save). Unchanged values (a radio button already on,
// an equal choice or text) end at once with nothing and write nothing. Values are never logged. Called
// on the main thread with a record of any context.
class FormValueWriter {
public:
    explicit FormValueWriter(persistence::RecordEditor editor);

    // A radio button turns on and every other field of the note with its field name (or "NIL" when it
    // has none) off; any other button (a check box) flips between 1 and 0, a missing state counting as 0.
    // Push buttons are not toggled: their action is the overlay's.
    std::optional<QString> toggleButton(const persistence::Annotation &button);
    std::optional<QString> chooseValue(const persistence::Annotation &field, const QString &value);
    // The text and the font size the view shows it in.
    std::optional<QString> changeText(const persistence::Annotation &field, const QString &text,
                                      double fontSize);

private:
    persistence::RecordEditor m_editor;
};

}  // namespace annotations
