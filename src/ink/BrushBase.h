#pragma once

#include "values/BrushName.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class QSizeF;

namespace persistence {
class BrushStyle;
}

namespace ink {

// What drives a brush value; stored as its integer.
enum class UseType { Fixed = 0, UseForce = 1, UseAltitude = 2, UseAzimuth = 3, UseAltitudeAzimuth = 4,
                     UseForceAltitude = 5 };
// Nothing for 6 or more, or a negative value.
std::optional<UseType> useTypeFromRawValue(int raw);

// The in-memory brush. Shared, not a value: holders keep a std::shared_ptr and see each other's changes.
// Only defaultBrushSize, the opacity fields, planeOpacity, the sampling flags, name and color shape a
// stroke; the rest travels with the brush.
class BrushBase {
public:
    std::optional<QString> recordName;
    UseType sizeMode = UseType::Fixed;
    UseType opacityMode = UseType::Fixed;
    bool bRound = true;
    bool bNeedSmooth = true;
    UseType firstDirectionMode = UseType::Fixed;
    UseType goDirectionMode = UseType::Fixed;
    double defaultBrushSize = 10;
    double minBrushSize = 5;
    QColor highlighterColor = QColor::fromRgbF(1, 0.8, 0, 1);  // the platform's yellow
    double highlighterSize = 20;
    bool isHighlighterIncluded = false;
    double highlighterOpacity = 1;
    int connectorType = 0;     // 1 is dashed
    int connectorEndType = 0;  // odd marks the start, 2 and 3 the end
    double forceSensitivity = 4;
    double planeOpacity = 0.7;
    double brushOpacity = 0.7;
    double plusOpacity = 0;
    bool bUseCollased = true;
    values::BrushName name = values::BrushName::FountainPen;
    QColor color = QColor(0, 0, 0, 0);
    QList<QPointF> splinePoints;
    QString customname;
    bool shouldHighlightText = false;
    // The preset record this brush was read from (annotations::initWithBrushStyle); held, never read here.
    std::shared_ptr<persistence::BrushStyle> mBrushStyle;

    // The presets; customname is the preset's base name followed by the suffix.
    static std::shared_ptr<BrushBase> eraserPreset(const QString &suffix);
    static std::shared_ptr<BrushBase> penPreset(const QString &suffix);
    static std::shared_ptr<BrushBase> fountainPenPreset(const QString &suffix);
    static std::shared_ptr<BrushBase> highlighterTextPreset(const QString &suffix);
    static std::shared_ptr<BrushBase> highlighterMarkerPreset(const QString &suffix);

    // The opacity of one sample: for a stylus sample under a brush whose opacityMode is not Fixed,
    // brushOpacity × clamp(force / 5, 0.1, 1) + plusOpacity; otherwise 0.3 × brushOpacity + plusOpacity.
    double sampleOpacity(bool fromStylus, double force) const;

    // The small square picture lists and toolbars show for the brush: side s = the smaller of the
    // requested width and height (points), `scale` pixels per point (the image's device pixel ratio).
    // A ring (filled with the ink for highlighters, white otherwise); then a marker outline, the word
    // "Text", nothing (highlighter with pen), a connector's sample line, or a dot of the brush's width
    // up to s − 2 with the width written on it when the width reaches s − 5. A null image for an empty
    // size, a scale that is not positive, or a side of more than 4096 pixels.
    QImage previewIcon(const QSizeF &size, double scale) const;

    // Identity is the recordName alone (two absent names are equal).
    friend bool operator==(const BrushBase &a, const BrushBase &b) { return a.recordName == b.recordName; }
};

size_t qHash(const BrushBase &brush, size_t seed = 0);

}  // namespace ink
