/*
 * Converts brushes to their stored text and back through one shared table.
 */
#include "values/BrushName.h"

#include <array>
#include <utility>

namespace values {

namespace {

// The array size is fixed, so a new brush needs the count raised along with its entry. Changing a
// text would stop stored values from being recognised.
constexpr std::array<std::pair<BrushName, const char *>, 8> kRawValues{{
    {BrushName::Pen, "Pen"},
    {BrushName::Pencil, "Pencil"},
    {BrushName::Eraser, "Eraser"},
    {BrushName::FountainPen, "Fountain Pen"},
    {BrushName::HighlighterMarker, "HighlighterMarker"},
    {BrushName::HighlighterText, "HighlighterText"},
    {BrushName::Connector, "Connector"},
    {BrushName::HighlighterAndPen, "HighlighterAndPen"},
}};

}  // namespace

QString rawValue(BrushName name)
{
    for (const auto &[value, raw] : kRawValues) {
        if (value == name)
            return QString::fromLatin1(raw);
    }
    // Reached for a value without a table entry, which gives a null string.
    return {};
}

std::optional<BrushName> brushNameFromRawValue(const QString &raw)
{
    for (const auto &[value, text] : kRawValues) {
        if (raw == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

// The combined highlighter and pen brush counts as a highlighter too.
bool isHighlighter(BrushName name)
{
    return name == BrushName::HighlighterMarker || name == BrushName::HighlighterText ||
           name == BrushName::HighlighterAndPen;
}

}  // namespace values
