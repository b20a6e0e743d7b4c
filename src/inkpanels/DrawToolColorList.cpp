/*
 * Keeps the panel's colour list and its mark on top of a stored palette. Changes go to the palette
 * first, and once they succeed the view is told through colorsChanged. The mark is held as a
 * record name and turned into a row on demand, so it follows its colour through sorting, moves and
 * insertions.
 */
#include "inkpanels/DrawToolColorList.h"

#include "persistence/entities/PresetEntities.h"

#include <cmath>

namespace inkpanels {

// The context is copied before it is moved: m_context is declared ahead of m_palette and so is
// initialised first. Swapping the declarations would leave m_context null.
DrawToolColorList::DrawToolColorList(std::shared_ptr<store::ManagedObjectContext> context,
                                     persistence::EntityFactories &factories)
    : m_context(context), m_palette(std::move(context), factories)
{
}

DrawToolColorList::~DrawToolColorList() = default;

void DrawToolColorList::fetchBrushColors()
{
    m_palette.loadColors();
    m_palette.sortColors();
    // The old feed is destroyed before its successor is built, so a second fetch never has two
    // feeds reporting at once.
    m_fetchBrushColorResultController.reset();
    m_fetchBrushColorResultController = std::make_unique<toolbars::ColorPaletteFeed>(
        m_palette, m_context, QStringLiteral("fetchBrushColorResultController"), [this](bool animated) { notify(animated); });
    notify(true);
}

int DrawToolColorList::markedRow() const
{
    if (m_markedRecordName.isEmpty())
        return -1;
    const auto &list = colors();
    for (int row = 0; row < list.size(); ++row) {
        if (list[row]->recordName == m_markedRecordName)
            return row;
    }
    return -1;
}

std::optional<QColor> DrawToolColorList::chooseColor(int row)
{
    const auto &list = colors();
    if (row < 0 || row >= list.size() || list[row]->type == 1 || !list[row]->mColor.isValid())
        return std::nullopt;
    m_markedRecordName = list[row]->recordName;
    m_selectedColorIndex = row;
    return list[row]->mColor;
}

bool DrawToolColorList::colorsMatch(const toolbars::ColorItem &item, const QColor &color)
{
    // Truncation, not rounding: 0.50004 and 0.50009 both become 5000 and match, while 0.49999
    // becomes 4999 and does not.
    auto scaled = [](double component) { return static_cast<qint64>(std::trunc(component * 10000)); };
    return scaled(item.rvalue) == scaled(color.redF()) && scaled(item.gvalue) == scaled(color.greenF()) &&
           scaled(item.bvalue) == scaled(color.blueF()) && scaled(item.alpha) == scaled(color.alphaF());
}

int DrawToolColorList::selectOrAddColor(const QColor &color)
{
    if (color.isValid()) {
        const auto &list = colors();
        for (int row = 0; row < list.size(); ++row) {
            if (list[row]->type != 0 || !colorsMatch(*list[row], color))
                continue;
            // This path does not notify, so the caller has to show the new mark itself. The append
            // path below sets the mark before notifying, so that a listener already reads the new
            // row.
            m_markedRecordName = list[row]->recordName;
            return row;
        }
    }
    auto item = m_palette.appendColor(color.isValid() ? color : QColor(Qt::black));
    if (!item)
        return -1;
    m_markedRecordName = item->recordName;
    notify(false);
    return markedRow();
}

bool DrawToolColorList::addPickedColor(const QColor &color)
{
    if (!m_palette.appendColor(color))
        return false;
    notify(true);
    return true;
}

bool DrawToolColorList::canDrag(int row) const
{
    const auto &list = colors();
    return row >= 0 && row < list.size() && list[row]->type == 0;
}

bool DrawToolColorList::moveDroppedColor(int sourceRow, int gap)
{
    const int count = static_cast<int>(colors().size());
    if (!canDrag(sourceRow) || gap < 0)
        return false;
    gap = std::min(gap, count);
    // The gap is counted in the list as it was; once the dragged entry is out, the rows below it move up.
    const int destination = gap > sourceRow ? gap - 1 : gap;
    // The gaps on either side of the dragged entry both leave it in place: for row 2, gaps 2 and 3
    // each give destination 2. That counts as success, with nothing saved or notified. With five
    // colours, row 1 dropped into gap 4 lands on row 3.
    if (destination == sourceRow)
        return true;
    if (!m_palette.moveColor(sourceRow, destination))
        return false;
    notify(false);
    return true;
}

bool DrawToolColorList::removeDroppedColor(const QString &recordName)
{
    if (recordName.isEmpty() || !m_palette.removeColor(recordName))
        return false;
    if (m_markedRecordName == recordName)
        m_markedRecordName.clear();
    notify(true);
    return true;
}

void DrawToolColorList::notify(bool animated)
{
    if (colorsChanged)
        colorsChanged(animated);
}

}  // namespace inkpanels
