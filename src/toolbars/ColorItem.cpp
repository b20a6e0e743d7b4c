/*
 * Builds palette entries from BrushColor records, each entry holding on to its record so that the
 * palette can later reorder or delete it.
 */
#include "toolbars/ColorItem.h"

#include "persistence/entities/PresetEntities.h"

#include <QHash>

namespace toolbars {

std::shared_ptr<ColorItem> ColorItem::fromBrushColor(int type, const std::shared_ptr<persistence::BrushColor> &record)
{
    if (!record)
        return nullptr;
    auto item = std::make_shared<ColorItem>();
    item->rvalue = record->red().value_or(0);
    item->gvalue = record->green().value_or(0);
    item->bvalue = record->blue().value_or(0);
    item->alpha = record->alpha().value_or(1);
    item->mColor = QColor::fromRgbF(item->rvalue, item->gvalue, item->bvalue, item->alpha);
    item->recordName = record->recordName().value_or(QString());
    item->brushItem = record;
    item->type = type;
    return item;
}

size_t qHash(const ColorItem &item, size_t seed)
{
    // Hashes the one field operator== compares, so equal entries get equal hashes, as QHash
    // requires.
    return ::qHash(item.recordName, seed);
}

}  // namespace toolbars
