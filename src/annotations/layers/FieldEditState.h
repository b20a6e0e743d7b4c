#pragma once

#include <QString>

namespace annotations {

// The text of a form field while the user edits it, with the caret. A maximum length above 0 caps the
// text (typing beyond it is cut off); a single-line field takes no line breaks (they become blanks).
class FieldEditState {
public:
    FieldEditState() = default;
    FieldEditState(QString text, int maximumLength, bool multiline);

    const QString &text() const { return m_text; }
    // Whether typing changed the text since the edit began. A value longer than the field takes is shown
    // cut, but only a change the user made is stored: entering a field and leaving it keeps the value.
    bool isEdited() const { return m_edited; }
    int cursor() const { return m_cursor; }

    // Each returns whether the text changed.
    bool insert(const QString &typed);
    bool backspace();
    bool deleteForward();

    void moveLeft();
    void moveRight();
    void moveHome() { m_cursor = 0; }
    void moveEnd() { m_cursor = int(m_text.size()); }

private:
    QString m_text;
    int m_cursor = 0;
    int m_maximumLength = 0;
    bool m_multiline = false;
    bool m_edited = false;
};

}  // namespace annotations
