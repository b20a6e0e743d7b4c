/*
 * Builds preset brushes, draws a brush's preview picture, and works out sample opacity and the
 * hash. Each preset function passes one row of values to makePreset, which turns it into a new
 * shared brush. previewIcon picks its drawing by the brush's name and leaves the brush unchanged;
 * its helpers work in points, because the image's pixel ratio scales the painter.
 */
#include "ink/BrushBase.h"

#include "platform/ui/ColorAssets.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ink {

namespace {

struct Preset {
    const char *baseName;
    values::BrushName name;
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

// Fields not set here keep the class defaults. recordName is one of them, so fresh presets compare
// equal and hash alike until they are given record names.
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
constexpr double kLargestIconSide = 4096;  // pixels

// Black on light ink, white on dark ink.
QColor labelColorOn(const QColor &ink)
{
    const QColor rgb = ink.toRgb();
    // Weighted brightness from 0 to 1, ignoring alpha: the highlighter yellow gives 0.299 + 0.587
    // + 0.114 × 0.39, about 0.93, so its label is black.
    const double luminance = 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
    return luminance > 0.5 ? Qt::black : Qt::white;
}

// "Helvetica" of `size` in the painter's own units, whatever the resolution of its device.
QFont helveticaOfSize(const QPainter &painter, double size)
{
    QFont font(QStringLiteral("Helvetica"));
    // Point sizes are scaled by the device's resolution, so this undoes it: at 96 dpi a size of 12
    // becomes 9 points, which is drawn 12 units high.
    font.setPointSizeF(size * 72.0 / painter.device()->logicalDpiY());
    return font;
}

void drawCentredLabel(QPainter &painter, const QString &label, double fontSize, double s, const QColor &ink)
{
    painter.setFont(helveticaOfSize(painter, fontSize));
    painter.setPen(labelColorOn(ink));
    painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter | Qt::TextDontClip, label);
}

// A filled mark at `tip`, 5 points above and below the line, pointing away along `outward`.
void drawConnectorEnd(QPainter &painter, const QPointF &tip, double outward, const QColor &ink)
{
    QPainterPath mark;
    mark.moveTo(tip);
    // The base lies 8 units back from the tip, towards the line's middle: with outward -1 at the
    // left end it is at tip.x() + 8.
    mark.lineTo(tip.x() - 8 * outward, tip.y() - 5);
    mark.lineTo(tip.x() - 8 * outward, tip.y() + 5);
    mark.closeSubpath();
    painter.fillPath(mark, ink);
}

}  // namespace

std::optional<UseType> useTypeFromRawValue(int raw)
{
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return UseType(raw);
}

std::shared_ptr<BrushBase> BrushBase::eraserPreset(const QString &suffix)
{
    // The values are positional, in the order of Preset's fields; the three numbers after the bool
    // are size, minimum size and force sensitivity.
    return makePreset({"Eraser", values::BrushName::Eraser, UseType::UseAltitude, UseType::Fixed,
                       UseType::Fixed, true, 9, 9, 9, 1, Qt::white, false},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::penPreset(const QString &suffix)
{
    return makePreset({"Pen", values::BrushName::Pen, UseType::Fixed, UseType::Fixed, UseType::UseAzimuth,
                       true, 4, 4, 4, 1, Qt::black, false},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::fountainPenPreset(const QString &suffix)
{
    return makePreset({"Fountain Pen", values::BrushName::FountainPen, UseType::UseForce, UseType::Fixed,
                       UseType::Fixed, true, 9, 2, 10, 1, Qt::black, false},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::highlighterTextPreset(const QString &suffix)
{
    return makePreset({"HighlighterText", values::BrushName::HighlighterText, UseType::Fixed,
                       UseType::UseForce, UseType::UseAzimuth, false, 25, 25, 25, 0.75, kHighlighterYellow, true},
                      suffix);
}

std::shared_ptr<BrushBase> BrushBase::highlighterMarkerPreset(const QString &suffix)
{
    return makePreset({"HighlighterMarker", values::BrushName::HighlighterMarker, UseType::Fixed,
                       UseType::UseForce, UseType::UseAzimuth, false, 5, 5, 5, 0.75, kHighlighterYellow, false},
                      suffix);
}

QImage BrushBase::previewIcon(const QSizeF &size, double scale) const
{
    const double s = std::min(size.width(), size.height());
    const double pixels = std::ceil(s * scale);
    // The negated comparisons also turn away NaN, and the limit is checked before the cast, so the
    // int below cannot overflow.
    if (!(s > 0) || !(scale > 0) || !(pixels <= kLargestIconSide))
        return {};
    const int side = static_cast<int>(pixels);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // From here on the painter's coordinates are points: at scale 2, a side of 30 points covers 60
    // pixels.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool highlighter = values::isHighlighter(name);
    const QColor fill = highlighter ? color : QColor(Qt::white);
    const QColor outline = highlighter ? ui::namedColor(QStringLiteral("mylightgray")) : color;
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    // The inset of 1 leaves room for the outer half of the one-unit ring, which would otherwise be
    // cut at the image's edge.
    painter.drawEllipse(QRectF(1, 1, s - 2, s - 2));

    switch (name) {
    case values::BrushName::HighlighterMarker: {
        const QPointF marker[] = {
            {s / 4, s / 3}, {s / 7, 2 * s / 3}, {3 * s / 4, 2 * s / 3}, {6 * s / 7, s / 3}};
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(marker, 4);
        break;
    }
    case values::BrushName::HighlighterText:
        drawCentredLabel(painter, QStringLiteral("Text"), s / 3, s, color);
        break;
    case values::BrushName::HighlighterAndPen:
        break;
    case values::BrushName::Connector: {
        QPen line(color, 3, Qt::SolidLine, Qt::FlatCap);
        if (connectorType == 1) {
            // Qt measures dashes in line widths.
            line.setDashPattern({4.0 / 3, 4.0 / 3});
            // With a pen 3 wide, dashes and gaps are 4 units each; an offset of one dash makes the
            // line begin with a gap.
            line.setDashOffset(4.0 / 3);
        }
        painter.setPen(line);
        const QPointF start(s / 10, s / 2), end(9 * s / 10, s / 2);
        painter.drawLine(start, end);
        // The two tests overlap on purpose of the numbering: 1 marks the start, 2 the end, and 3
        // passes both.
        if (connectorEndType % 2 == 1)
            drawConnectorEnd(painter, start, -1, color);
        if (connectorEndType == 2 || connectorEndType == 3)
            drawConnectorEnd(painter, end, 1, color);
        break;
    }
    default: {
        // For s = 30, a brush of 9 gives a plain dot of 9, while one of 40 is held to 28 and
        // labelled "40". Labels begin at 25, where the dot has room for them, and drop any
        // fraction of the width.
        const double d = std::min(s - 2, defaultBrushSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(s / 2 - d / 2, s / 2 - d / 2, d, d));
        if (defaultBrushSize >= s - 5)
            drawCentredLabel(painter, QString::number(qint64(defaultBrushSize)), s / 2, s, color);
        break;
    }
    }
    painter.end();
    return image;
}

double BrushBase::sampleOpacity(bool fromStylus, double force) const
{
    // Force counts in full from 5 upwards and never below a tenth: with brushOpacity 1 and
    // plusOpacity 0, force 2 gives 0.4 and force 0 gives 0.1. Other input ignores force and gives
    // 0.3.
    if (fromStylus && opacityMode != UseType::Fixed)
        return brushOpacity * std::clamp(force / 5, 0.1, 1.0) + plusOpacity;
    return 0.3 * brushOpacity + plusOpacity;
}

// Must use the same field as operator==, so that equal brushes hash alike. Changing recordName
// while a brush is a key in a hash container would make it unfindable there.
size_t qHash(const BrushBase &brush, size_t seed)
{
    return brush.recordName ? ::qHash(*brush.recordName, seed) : ::qHash(QStringLiteral("\x01<none>"), seed);
}

}  // namespace ink
