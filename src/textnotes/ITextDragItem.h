#pragma once

#include "persistence/entities/TParagraphCodable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

namespace persistence {
class TParagraph;
}

namespace textnotes {

// The values of one dragged paragraph (`TParagraphCodable.fillFromParagraph`): its text, indent, list
// style, type and inline fields, and its record name; not its order, covers, parent or transient fields.
persistence::TParagraphCodable codableFromParagraph(const persistence::TParagraph &paragraph);

struct DecodedDragItem;

// The paragraphs of one dragged unit (a paragraph with its descendants), as they travel between windows
// and programs: one JSON array of snapshot objects under `kTypeIdentifier`.
class ITextDragItem {
public:
    static constexpr const char *kTypeIdentifier = "com.brindlex.docwarp.dragidentifier";
    // What a drop reads at most; larger data is refused unread.
    static constexpr qsizetype kMaximumDataSize = 32 * 1024 * 1024;
    static constexpr int kMaximumParagraphs = 20000;

    QList<persistence::TParagraphCodable> paragraphs;

    // The JSON document. Fails (with the reason) when an inline bound is not finite.
    struct Encoded {
        std::optional<QByteArray> data;
        QString error;
    };
    Encoded encode() const;

    // Reads a JSON document strictly: an array of objects, each with the ten keys of the right kinds
    // (text: Base64 or null; integers that fit 16 bits; finite single-precision bounds). Values beyond the
    // ten keys are ignored. Data from outside is checked further: a list style or paragraph type outside
    // its cases, a negative indent, text bytes that are not an attributed-text archive, or more than
    // kMaximumParagraphs snapshots fail the whole document. The error names the first bad key.
    static DecodedDragItem decode(const QByteArray &data);

    // Whether the mime data offers dragged paragraphs.
    static bool canHandle(const QMimeData &data);
    // Puts the item's document into the mime data; false when it cannot be written.
    bool writeTo(QMimeData &data) const;
    // The items of the mime data: none when it offers no paragraphs or they cannot be read.
    static DecodedDragItem readFrom(const QMimeData &data);
};

// What reading dragged paragraphs gave: the item, or why there is none.
struct DecodedDragItem {
    std::optional<ITextDragItem> item;
    QString error;
};

}  // namespace textnotes
