#pragma once

#include "persistence/entities/CoreObject.h"
#include "platform/text/AttributedString.h"

#include <QList>
#include <QRectF>

namespace persistence {

class Note;
struct TParagraphCodable;

// The list style of a paragraph, stored as its 16-bit raw value.
enum class TToggleType : qint16 { Nothing = 0, Toggle = 1, Number = 2, Alphabet = 3, Check = 4, Bullet = 5 };
// None outside 0 … 5.
std::optional<TToggleType> toggleTypeFromRawValue(int raw);

// What a paragraph shows: its text, or the object named by `inlineObjectID` in its inline bounds.
enum class TParagraphType : qint16 { Text = 0, Inline = 1 };
// None outside 0 … 1.
std::optional<TParagraphType> paragraphTypeFromRawValue(int raw);
class TColumn;
class TParagraph;
class TParagraphGroup;

// A row of a text note: one or more columns side by side.
class TBlock : public CoreObject {
public:
    STORE_ENTITY(TBlock)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_TO_ONE(Note, parent, setParent)
    STORE_TO_MANY(TColumn, columns)

    // The columns by ascending `order` (stable), without those deleted in the context.
    QList<std::shared_ptr<TColumn>> sortedColumns() const;
};

// A column of a block; its paragraphs sit in paragraph groups.
class TColumn : public CoreObject {
public:
    STORE_ENTITY(TColumn)
    STORE_OPTIONAL_ATTRIBUTE(float, widthPercent, setWidthPercent)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_TO_ONE(TBlock, parent, setParent)
    STORE_TO_MANY(TParagraphGroup, paragraphgroups)

    // The paragraphs of every group by ascending `order` (stable), without those deleted in the context.
    QList<std::shared_ptr<TParagraph>> sortedParagraphs() const;
};

// A container of a column's paragraphs (at most 739).
class TParagraphGroup : public CoreObject {
public:
    STORE_ENTITY(TParagraphGroup)
    STORE_TO_ONE(TColumn, parent, setParent)
    STORE_TO_MANY(TParagraph, paragraphs)
};

// One paragraph of a text note; `textData` holds the archive of its attributed text.
class TParagraph : public CoreObject {
public:
    STORE_ENTITY(TParagraph)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, textData, setTextData)
    STORE_OPTIONAL_ATTRIBUTE(int, indentLevel, setIndentLevel)
    STORE_OPTIONAL_ATTRIBUTE(bool, isExpanded, setIsExpanded)
    STORE_OPTIONAL_ATTRIBUTE(qint16, toggleType, setToggleType)
    STORE_OPTIONAL_ATTRIBUTE(qint16, paragraphType, setParagraphType)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCovered, setIsCovered)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCoveredHidden, setIsCoveredHidden)
    STORE_OPTIONAL_ATTRIBUTE(QString, inlineObjectID, setInlineObjectID)
    STORE_OPTIONAL_ATTRIBUTE(float, inlineboundx, setInlineboundx)
    STORE_OPTIONAL_ATTRIBUTE(float, inlineboundwidth, setInlineboundwidth)
    STORE_OPTIONAL_ATTRIBUTE(float, inlineboundheight, setInlineboundheight)
    STORE_TO_ONE(TParagraphGroup, parent, setParent)

    // The paragraph's text: `textTemp` when present, else `textData` read strictly, else empty text.
    // Bytes that do not read as attributed text give empty text (and a warning in the log); reading
    // never fills `textTemp`.
    text::AttributedString attributedText() const;
    // Stores the text's archive in `textData`, keeps the text in `textTemp` and forgets the measured size
    // (`tempWidth` and `tempHeight` back to 0).
    void setAttributedText(const text::AttributedString &text);

    // The inline object's bounds: x, width and height from the three stored values (0 when absent), y
    // always 0. Writing stores x, width and height in single precision; y is not stored.
    QRectF inlineBounds() const;
    void setInlineBounds(const QRectF &bounds);

    // The list style; `Nothing` when the stored value is absent or outside 0 … 5.
    TToggleType toggleTypeValue() const;
    // The indentation level; 0 when absent.
    int indentLevelValue() const;
    // Whether a toggle paragraph is open; open when the value is absent, so nothing is hidden by a
    // missing flag.
    bool isExpandedValue() const;
    void setIsExpandedValue(bool expanded);

    // Copies a dragged paragraph's values into this (new) paragraph: text bytes (absent when the
    // snapshot has none), indentation, open state, list style, paragraph type, inline object (an empty
    // name stays empty) and inline bounds. Record name, order, covering flags, parent and the in-memory
    // caches are not touched.
    void applySnapshot(const TParagraphCodable &snapshot);

    // In-memory state of this object in this context; never stored. `textTemp` holds the text last
    // stored in textData, so that it need not be read from the archive again.
    bool shouldReload = false;
    double tempWidth = 0;
    double tempHeight = 0;
    std::optional<text::AttributedString> textTemp;
};

}  // namespace persistence
