#include "persistence/entities/TextNoteEntities.h"

#include "platform/text/AttributedStringCoder.h"

#include <QDebug>

#include <algorithm>

namespace persistence {

namespace {

template <typename T> void sortByOrderDroppingDeleted(QList<std::shared_ptr<T>> &objects)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto &a, const auto &b) { return a->order() < b->order(); });
    objects.removeIf([](const auto &object) { return object->isDeleted(); });
}

}  // namespace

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
    textTemp = text;
    tempWidth = 0;
    tempHeight = 0;
}

}  // namespace persistence
