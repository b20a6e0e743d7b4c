#pragma once

#include <QTextCursor>
#include <QTextDocument>

namespace text {

// Where a text view's caret and selection stood, and which revision of its text they were in: a view
// that reports its selection compares the stamp with the one it last reported and speaks only on a change.
struct CaretStamp {
    int anchor = -1;
    int position = -1;
    int revision = -1;

    static CaretStamp of(const QTextCursor &cursor)
    {
        return {cursor.anchor(), cursor.position(), cursor.document() ? cursor.document()->revision() : -1};
    }
    bool operator==(const CaretStamp &) const = default;
};

}  // namespace text
