/*
 * Keeps a list of palette entries in step with the stored BrushColor records. loadColors fills the
 * list, and adding, moving and removing change both a record and the list before or after a save
 * on the shared context. Order is stored as a float index per record, so a change writes only the
 * record concerned and leaves its neighbours alone. The selection is held twice, as a row and as
 * the entry itself, so that the row can be found again once rows have shifted.
 */
#include "toolbars/ColorPalette.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "values/ColorStrings.h"

#include <QDebug>

namespace toolbars {

ColorPalette::ColorPalette(std::shared_ptr<store::ManagedObjectContext> context,
                           persistence::EntityFactories &factories)
    : m_context(std::move(context)), m_factories(factories)
{
}

QList<QColor> ColorPalette::defaultColors()
{
    return {QColor(0, 122, 255),  QColor(162, 132, 94), QColor(142, 142, 147),
            QColor(40, 205, 65),  QColor(255, 149, 0),  QColor(255, 45, 85),
            QColor(175, 82, 222), QColor(255, 59, 48),  QColor(255, 204, 0)};
}

void ColorPalette::loadColors()
{
    mColors.clear();
    mSelectedColorIndex = 0;
    mCurrentColorItem.reset();
    store::FetchRequest<persistence::BrushColor> request;
    request.sortDescriptors = {{QStringLiteral("index"), true}, {QStringLiteral("lastUpdate"), false}};
    auto fetched = m_context->execute(request);
    if (!fetched) {
        qWarning().noquote() << QStringLiteral("mFetchBrushColorResultController: fetch failed ") +
                                    fetched.error().message;
        return;
    }
    // The defaults are saved and then fetched with the same request, so a first run fills mColors
    // by the same path as later ones. If the save fails, the palette stays empty.
    if (fetched.value().isEmpty()) {
        const QList<QColor> defaults = defaultColors();
        for (int i = 0; i < defaults.size(); ++i)
            (void)m_factories.createBrushColor(defaults[i], *m_context, false, static_cast<float>(i));
        if (!save())
            return;
        fetched = m_context->execute(request);
        if (!fetched)
            return;
    }
    for (const auto &record : fetched.value()) {
        if (auto item = ColorItem::fromBrushColor(0, record))
            mColors << item;
    }
}

bool ColorPalette::selectColor(int row)
{
    if (row < 0 || row >= mColors.size())
        return false;
    mSelectedColorIndex = row;
    mCurrentColorItem = mColors[row];
    return true;
}

int ColorPalette::selectOrAddColor(const QColor &color)
{
    // Resets the row to -1 first, so that a value of 0 or more after the loop can only come from a
    // match. The loop runs on after a match, which is why the last similar entry wins.
    deselectAllColors();
    for (int row = 0; row < mColors.size(); ++row) {
        if (values::isSimilar(mColors[row]->mColor, color))
            selectColor(row);
    }
    if (mSelectedColorIndex >= 0)
        return mSelectedColorIndex;
    return addPickedColor(color) ? 0 : -1;
}

std::shared_ptr<ColorItem> ColorPalette::addPickedColor(const QColor &color)
{
    // With a first index of 0 the new colour gets -1 and the next one -2, so no stored record has
    // to be renumbered.
    const float index = mColors.isEmpty() ? -1.0f : recordIndex(0).value_or(0.0f) - 1.0f;
    auto record = m_factories.createBrushColor(color, *m_context, false, index);
    // The list and the selection are touched only after a successful save, so a failure leaves
    // both as they were.
    if (!record || !save())
        return nullptr;
    auto item = ColorItem::fromBrushColor(0, record);
    mColors.prepend(item);
    selectColor(0);
    return item;
}

std::shared_ptr<ColorItem> ColorPalette::appendColor(const QColor &color)
{
    const float index = mColors.isEmpty() ? 0.0f : recordIndex(int(mColors.size()) - 1).value_or(0.0f) + 1.0f;
    auto record = m_factories.createBrushColor(color, *m_context, false, index);
    if (!record || !save())
        return nullptr;
    auto item = ColorItem::fromBrushColor(0, record);
    mColors.append(item);
    return item;
}

bool ColorPalette::moveColor(int from, int to)
{
    if (from < 0 || from >= mColors.size() || to < 0 || to >= mColors.size())
        return false;
    // Taken out first, so `to` and the neighbours below refer to the list without the moved entry.
    auto moved = mColors.takeAt(from);
    if (!moved->brushItem) {
        mColors.insert(from, moved);
        return false;
    }
    float index = 0;
    // The only entry has no neighbours and keeps its index.
    if (mColors.isEmpty())
        index = moved->brushItem->index().value_or(0.0f);
    else if (to == 0)
        index = recordIndex(0).value_or(0.0f) - 1.0f;
    else if (to >= mColors.size())
        index = recordIndex(mColors.size() - 1).value_or(0.0f) + 1.0f;
    else
        index = (recordIndex(to - 1).value_or(0.0f) + recordIndex(to).value_or(0.0f)) * 0.5f;
    moved->brushItem->setIndex(index);
    mColors.insert(to, moved);
    // The selection follows the entry, not the row; indexOf compares the shared pointers.
    if (mCurrentColorItem)
        mSelectedColorIndex = static_cast<int>(mColors.indexOf(mCurrentColorItem));
    return save();
}

bool ColorPalette::removeColor(const QString &recordName)
{
    for (int row = 0; row < mColors.size(); ++row) {
        const auto &item = mColors[row];
        if (item->recordName != recordName)
            continue;
        // A record that does not belong to this context is not deleted; its entry still leaves the
        // list.
        if (item->brushItem && item->brushItem->managedObjectContext() == m_context.get()) {
            item->brushItem->createDeletionTombstone();
            m_context->deleteObject(item->brushItem);
        }
        // `item` refers to an element of mColors, so it has to be compared before removeAt makes
        // the reference invalid.
        if (mCurrentColorItem == item)
            mCurrentColorItem.reset();
        mColors.removeAt(row);
        mSelectedColorIndex = mCurrentColorItem ? static_cast<int>(mColors.indexOf(mCurrentColorItem)) : -1;
        return save();
    }
    return false;
}

bool ColorPalette::save()
{
    auto saved = m_context->save();
    if (!saved) {
        qWarning().noquote() << QStringLiteral("Colour palette: save failed ") + saved.error().message;
        return false;
    }
    return true;
}

// Nothing when the row is outside the list, the entry has no record or the record has no index;
// callers then count from 0.
std::optional<float> ColorPalette::recordIndex(int row) const
{
    if (row < 0 || row >= mColors.size() || !mColors[row]->brushItem)
        return std::nullopt;
    return mColors[row]->brushItem->index();
}

}  // namespace toolbars
