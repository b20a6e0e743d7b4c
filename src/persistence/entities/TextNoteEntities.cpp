/*
 * Turns the stored values of text-note objects into usable ones and back: ordered columns and
 * paragraphs, attributed text, inline bounds and list styles. Absent or out-of-range values are
 * replaced by defaults on reading, without writing the default back. Text lives as an archive in
 * textData and as an in-memory copy in textTemp; reading prefers the copy, so code that changes
 * the text has to keep the two in step.
 */
#include "persistence/entities/TextNoteEntities.h"

#include "persistence/entities/TParagraphCodable.h"

#include "platform/text/AttributedStringCoder.h"

#include <QDebug>

#include <algorithm>

namespace persistence {

namespace {

template <typename T> void sortByOrderDroppingDeleted(QList<std::shared_ptr<T>> &objects)
{
    // Objects with equal order keep the sequence in which they were gathered; the removal
    // afterwards does not disturb it.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto &a, const auto &b) { return a->order() < b->order(); });
    objects.removeIf([](const auto &object) { return object->isDeleted(); });
}

}  // namespace

std::optional<TToggleType> toggleTypeFromRawValue(int raw)
{
    // The range is checked before the cast, since a raw 6 or -1 would otherwise become an enum
    // value without an enumerator.
    if (raw < int(TToggleType::Nothing) || raw > int(TToggleType::Bullet))
        return std::nullopt;
    return TToggleType(raw);
}

std::optional<TParagraphType> paragraphTypeFromRawValue(int raw)
{
    if (raw < int(TParagraphType::Text) || raw > int(TParagraphType::Inline))
        return std::nullopt;
    return TParagraphType(raw);
}

QList<std::shared_ptr<TColumn>> TBlock::sortedColumns() const
{
    QList<std::shared_ptr<TColumn>> sorted = columns();
    sortByOrderDroppingDeleted(sorted);
    return sorted;
}

QList<std::shared_ptr<TParagraph>> TColumn::sortedParagraphs() const
{
    QList<std::shared_ptr<TParagraph>> gathered;
    for (const auto &group : paragraphgroups())
        gathered += group->paragraphs();
    // Sorting waits until the groups are merged, because order is compared across them: groups
    // holding orders 1, 4 and 2 give 1, 2, 4.
    sortByOrderDroppingDeleted(gathered);
    return gathered;
}

text::AttributedString TParagraph::attributedText() const
{
    if (textTemp)
        return *textTemp;
    const std::optional<QByteArray> data = textData();
    if (!data)
        return {};
    auto read = text::unarchiveAttributedString(*data);
    if (!read) {
        qWarning().noquote() << "The stored text of paragraph" << recordName().value_or(QString())
                             << "does not read:" << read.error().message;
        return {};
    }
    return std::move(read).value();
}

void TParagraph::setAttributedText(const text::AttributedString &text)
{
    setTextData(text::archiveAttributedString(text));
    // The copy is replaced together with the bytes because attributedText returns it first; an old
    // copy would hide the new text.
    textTemp = text;
    tempWidth = 0;
    tempHeight = 0;
}

QRectF TParagraph::inlineBounds() const
{
    return QRectF(inlineboundx().value_or(0), 0, inlineboundwidth().value_or(0), inlineboundheight().value_or(0));
}

void TParagraph::setInlineBounds(const QRectF &bounds)
{
    setInlineboundx(float(bounds.x()));
    setInlineboundwidth(float(bounds.width()));
    setInlineboundheight(float(bounds.height()));
}

TToggleType TParagraph::toggleTypeValue() const
{
    const std::optional<qint16> stored = toggleType();
    return stored ? toggleTypeFromRawValue(*stored).value_or(TToggleType::Nothing) : TToggleType::Nothing;
}

int TParagraph::indentLevelValue() const
{
    return indentLevel().value_or(0);
}

bool TParagraph::isExpandedValue() const
{
    return isExpanded().value_or(true);
}

void TParagraph::setIsExpandedValue(bool expanded)
{
    setIsExpanded(expanded);
}

void TParagraph::applySnapshot(const TParagraphCodable &snapshot)
{
    // attributedText reads these bytes only while textTemp is empty, which holds for a new
    // paragraph whose text has not been set yet.
    setTextData(snapshot.textData);
    setIndentLevel(snapshot.indentLevel);
    setIsExpanded(snapshot.isExpanded);
    setToggleType(snapshot.toggleType);
    setParagraphType(snapshot.paragraphType);
    // A null text would be stored as no value; the snapshot's empty name stays an empty name.
    setInlineObjectID(snapshot.inlineObjectID.isNull() ? QString("") : snapshot.inlineObjectID);
    setInlineboundx(snapshot.inlineboundx);
    setInlineboundwidth(snapshot.inlineboundwidth);
    setInlineboundheight(snapshot.inlineboundheight);
}

}  // namespace persistence
