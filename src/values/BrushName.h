#pragma once

#include <QString>

#include <optional>

namespace values {

// The brush a stroke or a preset was made with; stored by its raw value.
enum class BrushName {
    Pen,                // "Pen"
    Pencil,             // "Pencil"
    Eraser,             // "Eraser"
    FountainPen,        // "Fountain Pen"
    HighlighterMarker,  // "HighlighterMarker"
    HighlighterText,    // "HighlighterText"
    Connector,          // "Connector"
    HighlighterAndPen,  // "HighlighterAndPen"
};

QString rawValue(BrushName name);
// Only the eight raw values, exactly (case counts); anything else is no brush.
std::optional<BrushName> brushNameFromRawValue(const QString &raw);
bool isHighlighter(BrushName name);

}  // namespace values
