#pragma once

#include "values/BrushName.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class BrushStyle;
class FontStyle;

// What a toolbar's brush preset holds, as stored. The mode fields are the raw values of the brush's
// use types.
struct BrushPresetValues {
    std::optional<QString> recordName;  // the record written last, when the toolbar kept it
    int sizeMode = 0;
    int opacityMode = 0;
    int firstDirectionMode = 0;
    int goDirectionMode = 0;
    float defaultBrushSize = 0;
    float minBrushSize = 0;
    float forceSensitivity = 0;
    std::optional<values::BrushName> name;
    float planeOpacity = 0;
    float brushOpacity = 0;
    bool bRound = false;
    bool bNeedSmooth = false;
    float plusOpacity = 0;
    bool bUseCollased = false;
    QColor color;
    bool shouldHighlightText = false;
    QList<QPointF> splinePoints;
    std::optional<QString> customname;
};

// What a toolbar's text-style preset holds, as stored. `paragraphType` is the raw paragraph type.
struct FontPresetValues {
    std::optional<QString> recordName;
    std::optional<QString> fontName;
    bool isUnderline = false;
    bool isStrikethrough = false;
    QColor color;
    float fontSize = 0;
    std::optional<QString> customName;
    int paragraphType = 0;
};

// Writes the preset into the record its `recordName` names (a new one when it names none or none is
// found) and gives the record a new identity: a new record name, `added`, `lastUpdate`, the current
// user as owner and a new record ID. A reused brush record keeps its highlighter, connector and maximum
// size values. Callers copy the returned record's name back into their preset to reuse the record.
// Runs on the context's queue; no parent, no store, no save.
std::shared_ptr<BrushStyle> replaceBrushStyle(const BrushPresetValues &preset, int index,
                                              store::ManagedObjectContext &context, bool isPublic);
std::shared_ptr<FontStyle> replaceFontStyle(const FontPresetValues &preset, int index,
                                            store::ManagedObjectContext &context, bool isPublic);

}  // namespace persistence
