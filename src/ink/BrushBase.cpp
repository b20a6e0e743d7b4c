#include "ink/BrushBase.h"

#include <QHash>

#include <algorithm>

namespace ink {

namespace {

struct Preset {
    const char *baseName;
    persistence::BrushName name;
    UseType sizeMode;
    UseType opacityMode;
    UseType direction;
    bool round;
    double size;
    double minSize;
    double forceSensitivity;
    double planeOpacity;
    QColor color;
    bool highlightsText;
};

std::shared_ptr<BrushBase> makePreset(const Preset &preset, const QString &suffix)
{
    auto brush = std::make_shared<BrushBase>();
    brush->customname = QString::fromLatin1(preset.baseName) + suffix;
    brush->name = preset.name;
    brush->sizeMode = preset.sizeMode;
    brush->opacityMode = preset.opacityMode;
    brush->firstDirectionMode = brush->goDirectionMode = preset.direction;
    brush->bRound = preset.round;
    brush->defaultBrushSize = preset.size;
    brush->minBrushSize = preset.minSize;
    brush->forceSensitivity = preset.forceSensitivity;
    brush->planeOpacity = preset.planeOpacity;
    brush->brushOpacity = 1;
    brush->plusOpacity = 0;
    brush->color = preset.color;
    brush->shouldHighlightText = preset.highlightsText;
    brush->splinePoints = {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(1, 1)};
    return brush;
}

const QColor kHighlighterYellow = QColor::fromRgbF(1, 1, 100.0f / 255.0f, 1);

}  // namespace

std::optional<UseType> useTypeFromRawValue(int raw)
{
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return UseType(raw);
}

std::shared_ptr<BrushBase> BrushBase::eraserPreset(const QString &suffix)
{
    return makePreset({"Eraser", persistence::BrushName::Eraser, UseType::UseAltitude, UseType::Fixed,
                       UseType::Fixed, true, 9, 9, 9, 1, Qt::white, false},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::penPreset(const QString &suffix)
{
    return makePreset({"Pen", persistence::BrushName::Pen, UseType::Fixed, UseType::Fixed, UseType::UseAzimuth,
                       true, 4, 4, 4, 1, Qt::black, false},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::fountainPenPreset(const QString &suffix)
{
    return makePreset({"Fountain Pen", persistence::BrushName::FountainPen, UseType::UseForce, UseType::Fixed,
                       UseType::Fixed, true, 9, 2, 10, 1, Qt::black, false},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::highlighterTextPreset(const QString &suffix)
{
    return makePreset({"HighlighterText", persistence::BrushName::HighlighterText, UseType::Fixed,
                       UseType::UseForce, UseType::UseAzimuth, false, 25, 25, 25, 0.75, kHighlighterYellow, true},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::highlighterMarkerPreset(const QString &suffix)
{
    return makePreset({"HighlighterMarker", persistence::BrushName::HighlighterMarker, UseType::Fixed,
                       UseType::UseForce, UseType::UseAzimuth, false, 5, 5, 5, 0.75, kHighlighterYellow, false},
                      suffix);
}

double BrushBase::sampleOpacity(bool fromStylus, double force) const
{
    if (fromStylus && opacityMode != UseType::Fixed)
        return brushOpacity * std::clamp(force / 5, 0.1, 1.0) + plusOpacity;
    return 0.3 * brushOpacity + plusOpacity;
}

size_t qHash(const BrushBase &brush, size_t seed)
{
    return brush.recordName ? ::qHash(*brush.recordName, seed) : ::qHash(QStringLiteral("\x01<none>"), seed);
}

}  // namespace ink
