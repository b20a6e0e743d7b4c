#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace persistence {

// The snapshot of one dragged paragraph: a copy of its values, not a reference to it. A drop from
// another window or program turns it back into a new paragraph with TParagraph::applySnapshot.
struct TParagraphCodable {
    std::optional<QByteArray> textData;  // the archive of the paragraph's attributed text
    int indentLevel = 0;
    bool isExpanded = true;
    qint16 toggleType = 0;     // raw TToggleType, not checked against its range
    qint16 paragraphType = 0;  // raw TParagraphType, not checked against its range
    QString recordName;        // the paragraph the snapshot was taken from
    QString inlineObjectID;
    float inlineboundx = 0;
    float inlineboundwidth = 0;
    float inlineboundheight = 0;
};

}  // namespace persistence
