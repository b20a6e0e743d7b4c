/*
 * Draws a symbol from SVG glyph files and simple shapes into a square image whose alpha holds the
 * shape. coverage() follows a recipe from the bottom up: glyph or digits, a glyph behind them, the
 * enclosure, then slash, badge and dot, with mirroring last. Every part is placed in units of a 24
 * by 24 grid and scaled to pixels when painted. Gaps between parts are made by erasing with
 * DestinationOut before the next part goes on, so the order of steps matters. A glyph that cannot
 * be loaded or parsed ends the composition without an image.
 */
#include "platform/ui/SymbolComposer.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace ui {
namespace {

constexpr double kGrid = 24.0;
constexpr double kDigitAdvance = 8.0;  // distance between neighbouring digit glyphs in a number
// The badge sits in the lower right quarter, in a clear ring cut out of the picture under it.
const QPointF kBadgeCentre(18, 18);
// At half size a badge covers 12 units, from 12 to 24 around its centre; the clear radius of 7
// leaves one unit around that square's sides.
constexpr double kBadgeScale = 0.5;
constexpr double kBadgeClearRadius = 7.0;
const QPointF kDotCentre(19, 5);
constexpr double kDotRadius = 3.0;
// Leaves a clear ring 2 units wide around the dot.
constexpr double kDotClearRadius = 5.0;

// The outlines run from 3 to 21 across, so a stroke of 2 stays within 2 to 22 and is not cut off
// by the grid.
const QByteArray kCirclePath = "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0";
const QByteArray kSquarePath = "M3 5a2 2 0 0 1 2 -2h14a2 2 0 0 1 2 2v14a2 2 0 0 1 -2 2h-14a2 2 0 0 1 -2 -2z";
const QByteArray kRectanglePath =
    "M3 7a2 2 0 0 1 2 -2h14a2 2 0 0 1 2 2v10a2 2 0 0 1 -2 2h-14a2 2 0 0 1 -2 -2z";

QImage blankLayer(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the composition modes used here read what is
    // already there.
    image.fill(Qt::transparent);
    return image;
}

// Matches the exact text stroke-width="2", so it works once per SVG: after a change to another
// width the text is gone. Callers that need a second width start again from the unmodified source.
// Four significant digits are kept, so 2 / 0.7 is written as 2.857.
QByteArray withStrokeWidth(QByteArray svg, double width)
{
    return svg.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(width, 'g', 4) + "\"");
}

// The empty 24 by 24 path that every glyph file starts with, to keep the view box; it is no drawn path.
bool isSizingPath(const QXmlStreamAttributes &attributes)
{
    return attributes.value(QLatin1String("stroke")) == QLatin1String("none") &&
           attributes.value(QLatin1String("fill")) == QLatin1String("none");
}

// Filled drops a path's own stroke attribute, so the one on the root element applies;
// FilledWithoutStroke writes stroke "none" to override it.
enum class PathStyle { AsDrawn, Filled, FilledWithoutStroke };

// The glyph with only some of its paths: those numbered in `paths` (counted from 1, sizing path not
// counted) when `keep`, else all the others, drawn in `style`. Empty for invalid XML.
QByteArray selectPaths(const QByteArray &svg, const QList<int> &paths, bool keep, PathStyle style)
{
    // Copies the SVG element by element and leaves out the unwanted ones; text and comments are
    // not copied.
    QXmlStreamReader reader(svg);
    QByteArray result;
    QXmlStreamWriter writer(&result);
    int depth = 0;
    int pathNumber = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth == 1) {
                writer.writeStartElement(reader.name().toString());
                // The reader reports xmlns apart from the attributes, so it has to be written
                // explicitly or the result would not be recognised as SVG.
                writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
                writer.writeAttributes(reader.attributes());
                break;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            const bool sizing = reader.name() == QLatin1String("path") && isSizingPath(attributes);
            // The short circuit keeps the sizing path from advancing the counter. Other elements
            // below the root advance it whatever their name.
            const bool listed = !sizing && paths.contains(++pathNumber);
            // Just direct children of the root are dropped. With paths {2} and keep, child 1 is
            // skipped and child 2 stays; with an empty list and keep false, everything stays,
            // which gives the whole glyph.
            if (depth == 2 && !sizing && listed != keep) {
                reader.skipCurrentElement();
                // skipCurrentElement() has also consumed the end tag, so the EndElement case will
                // not lower the depth for it.
                --depth;
                break;
            }
            writer.writeStartElement(reader.name().toString());
            const bool restyle = !sizing && style != PathStyle::AsDrawn;
            for (const QXmlStreamAttribute &attribute : attributes)
                if (!restyle || (attribute.name() != QLatin1String("fill") &&
                                 attribute.name() != QLatin1String("stroke")))
                    writer.writeAttribute(attribute);
            if (restyle) {
                writer.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000"));
                if (style == PathStyle::FilledWithoutStroke)
                    writer.writeAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            writer.writeEndElement();
            break;
        default:
            break;
        }
    }
    // Half-written output from broken XML is discarded; the empty result then makes paintSvg()
    // fail.
    return reader.hasError() ? QByteArray() : result;
}

// An enclosure outline in the glyph files' own form, so that it takes the stroke width the same way.
QByteArray shapeSvg(const QByteArray &path, bool fill)
{
    // The stroke width must be spelled exactly as withStrokeWidth() searches for it. Fill sits on
    // the root and is inherited by the path.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
           "fill=\"" +
           QByteArray(fill ? "#000" : "none") +
           "\" stroke=\"#000\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"><path "
           "d=\"" +
           path + "\"/></svg>";
}

// Paints an SVG drawn on the 24-unit grid onto `layer`, placed by `placement` (grid units to grid units).
bool paintSvg(QImage &layer, const QByteArray &svg, const QTransform &placement,
              QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(mode);
    painter.scale(layer.width() / kGrid, layer.height() / kGrid);
    // Combined with the scale already set, so a point goes through the placement first and to
    // pixels second: on a 48 pixel layer, grid point (18, 18) lands at (36, 36).
    painter.setTransform(placement, true);
    renderer.render(&painter, QRectF(0, 0, kGrid, kGrid));
    return true;
}

void paintImage(QImage &layer, const QImage &source, QPainter::CompositionMode mode)
{
    QPainter painter(&layer);
    painter.setCompositionMode(mode);
    painter.drawImage(0, 0, source);
}

// A painter on `layer` that draws in grid units.
void onGrid(QImage &layer, QPainter::CompositionMode mode, const std::function<void(QPainter &)> &draw)
{
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(mode);
    painter.scale(layer.width() / kGrid, layer.height() / kGrid);
    draw(painter);
}

// Paints a glyph; with `solidPaths`, its solid form: those paths filled, and the other paths cut out
// where they lie inside the filled area (at least a stroke width in from its edge) and drawn elsewhere,
// so that inner details show as gaps while outlines that run along the edge stay.
bool paintGlyph(QImage &layer, const QByteArray &source, double strokeWidth, const QTransform &placement,
                const QList<int> &solidPaths)
{
    // An empty source counts as a failed load, and the caller gives up on the symbol.
    if (source.isEmpty())
        return false;
    const QByteArray svg = withStrokeWidth(source, strokeWidth);
    if (solidPaths.isEmpty())
        return paintSvg(layer, svg, placement);
    // Three layers are prepared: solid has the chosen paths filled and stroked, inside the same
    // area without its rim, details the remaining paths. The rim is erased with a doubled stroke,
    // as half of a stroke lies within the edge: at width 2, a stroke of 4 removes 2 units inwards.
    const int side = layer.width();
    QImage solid = blankLayer(side);
    QImage inside = blankLayer(side);
    QImage details = blankLayer(side);
    if (!paintSvg(solid, selectPaths(svg, solidPaths, true, PathStyle::Filled), placement) ||
        !paintSvg(inside, selectPaths(svg, solidPaths, true, PathStyle::FilledWithoutStroke), placement) ||
        !paintSvg(inside,
                  selectPaths(withStrokeWidth(source, strokeWidth * 2), solidPaths, true, PathStyle::AsDrawn),
                  placement, QPainter::CompositionMode_DestinationOut) ||
        !paintSvg(details, selectPaths(svg, solidPaths, false, PathStyle::AsDrawn), placement))
        return false;
    // The part of the details within the inner area has to be copied before the next step removes
    // it from them.
    QImage cut = details;
    paintImage(cut, inside, QPainter::CompositionMode_DestinationIn);
    paintImage(details, inside, QPainter::CompositionMode_DestinationOut);
    // The cutting happens on a separate layer, because erasing on the target would also remove
    // what was painted there before.
    paintImage(solid, cut, QPainter::CompositionMode_DestinationOut);
    paintImage(solid, details, QPainter::CompositionMode_SourceOver);
    paintImage(layer, solid, QPainter::CompositionMode_SourceOver);
    return true;
}

QTransform aroundCentre(QPointF centre, double scale, double rotation, double shiftX = 0)
{
    // QTransform applies the last call first: a point is moved so that the grid's middle is at the
    // origin, then rotated, scaled and moved to the centre. With centre (18, 18) and scale 0.5,
    // corner (0, 0) goes to (-12, -12), (-6, -6) and ends at (12, 12). shiftX therefore counts in
    // unscaled units and turns with the glyph.
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.rotate(rotation);
    transform.translate(-kGrid / 2 + shiftX, -kGrid / 2);
    return transform;
}

}  // namespace

SymbolComposer::SymbolComposer(Loader load) : m_load(std::move(load))
{
}

std::optional<QImage> SymbolComposer::coverage(const SymbolRecipe &recipe, int side, double strokeWidth) const
{
    using Enclosure = SymbolRecipe::Enclosure;
    // An alias has no picture of its own here; callers must look up the recipe it names first.
    if (!recipe.aliasOf.isEmpty() || side < 1)
        return std::nullopt;

    const bool enclosed = recipe.enclosure != Enclosure::None;
    const double scale = (enclosed ? recipe.innerScale : 1.0) * recipe.glyphScale;
    const QPointF centre =
        (enclosed ? recipe.innerCentre : QPointF(kGrid / 2, kGrid / 2)) + recipe.glyphShift;
    // Scaling shrinks lines too, so the stroke is divided by the scale to come out at strokeWidth:
    // 2 at scale 0.5 is drawn as 4. The scale must not be 0.
    const double glyphStroke = strokeWidth / scale;

    // The glyph itself, on its own layer so that it can be cut out of a solid enclosure.
    QImage glyph = blankLayer(side);
    if (!recipe.digits.isEmpty()) {
        const QStringList files = recipe.digitFiles();
        for (qsizetype i = 0; i < files.size(); ++i) {
            // Centres the row of digits: two get shifts of -4 and 4, three get -8, 0 and 8.
            const double shift = (i - (files.size() - 1) / 2.0) * kDigitAdvance;
            if (!paintGlyph(glyph, m_load(files[i]), glyphStroke,
                            aroundCentre(centre, scale, recipe.rotation, shift), {}))
                return std::nullopt;
        }
    } else {
        // Inside an enclosure, filled applies to the enclosure and the glyph remains line art to
        // be cut out of it.
        const QList<int> solidPaths = recipe.filled && !enclosed ? recipe.filledPaths : QList<int>();
        if (!paintGlyph(glyph, m_load(recipe.glyphFile), glyphStroke,
                        aroundCentre(centre, scale, recipe.rotation), solidPaths))
            return std::nullopt;
    }

    if (!recipe.behindFile.isEmpty() && !recipe.glyphFile.isEmpty()) {
        // The glyph behind is hidden under the glyph's filled silhouette, widened to leave a margin.
        QImage behind = blankLayer(side);
        const double behindStroke = strokeWidth / recipe.behindScale;
        // The erasing silhouette has three times the stroke, so it reaches 1.5 widths past the
        // path while the glyph's own line covers 0.5; a gap of one stroke width remains. The glyph
        // is laid on top afterwards, as its area was erased as well.
        if (!paintGlyph(behind, m_load(recipe.behindFile), behindStroke,
                        aroundCentre(recipe.behindCentre, recipe.behindScale, 0), {}) ||
            !paintSvg(behind,
                      selectPaths(withStrokeWidth(m_load(recipe.glyphFile), glyphStroke * 3), {}, false,
                                  PathStyle::Filled),
                      aroundCentre(centre, scale, recipe.rotation), QPainter::CompositionMode_DestinationOut))
            return std::nullopt;
        paintImage(behind, glyph, QPainter::CompositionMode_SourceOver);
        glyph = behind;
    }

    QImage picture = blankLayer(side);
    if (enclosed) {
        QByteArray enclosure;
        QList<int> solidPaths;
        switch (recipe.enclosure) {
        case Enclosure::Circle:
            enclosure = shapeSvg(kCirclePath, recipe.filled);
            break;
        case Enclosure::Square:
            enclosure = shapeSvg(kSquarePath, recipe.filled);
            break;
        case Enclosure::Rectangle:
            enclosure = shapeSvg(kRectanglePath, recipe.filled);
            break;
        case Enclosure::Glyph:
            enclosure = m_load(recipe.enclosureFile);
            // With a glyph as enclosure, filledPaths numbers the paths of the enclosure file, not
            // those of the inner glyph.
            if (recipe.filled)
                solidPaths = recipe.filledPaths;
            break;
        case Enclosure::None:
            break;
        }
        // The identity transform lets the enclosure use the full grid, so its stroke needs no
        // correction for scale.
        if (!paintGlyph(picture, enclosure, strokeWidth, QTransform(), solidPaths))
            return std::nullopt;
        // On a solid enclosure the glyph becomes a hole, since painting it in the same black would
        // leave it invisible.
        paintImage(picture, glyph,
                   recipe.filled ? QPainter::CompositionMode_DestinationOut
                                 : QPainter::CompositionMode_SourceOver);
    } else {
        picture = glyph;
    }

    // Erases a band of three stroke widths, then draws a line of one in its middle, which leaves
    // one width clear on either side. This comes before badge and dot so that the slash does not
    // cross them.
    if (recipe.slashed) {
        onGrid(picture, QPainter::CompositionMode_DestinationOut, [&](QPainter &painter) {
            painter.setPen(QPen(Qt::black, strokeWidth * 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(3, 3), QPointF(21, 21));
        });
        onGrid(picture, QPainter::CompositionMode_SourceOver, [&](QPainter &painter) {
            painter.setPen(QPen(Qt::black, strokeWidth, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(3, 3), QPointF(21, 21));
        });
    }

    if (!recipe.badgeFile.isEmpty()) {
        // The whole disc is cleared first, so that lines of the picture do not run into the badge.
        onGrid(picture, QPainter::CompositionMode_DestinationOut, [&](QPainter &painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(kBadgeCentre, kBadgeClearRadius, kBadgeClearRadius);
        });
        const QByteArray badge = m_load(recipe.badgeFile);
        if (badge.isEmpty() || !paintSvg(picture, withStrokeWidth(badge, strokeWidth / kBadgeScale),
                                         aroundCentre(kBadgeCentre, kBadgeScale, 0)))
            return std::nullopt;
    }
    if (recipe.badgeDot) {
        onGrid(picture, QPainter::CompositionMode_DestinationOut, [&](QPainter &painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(kDotCentre, kDotClearRadius, kDotClearRadius);
        });
        onGrid(picture, QPainter::CompositionMode_SourceOver, [&](QPainter &painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(kDotCentre, kDotRadius, kDotRadius);
        });
    }

    // Done at the end, so slash, badge and dot are flipped as well: a badge centred at x = 18
    // moves to x = 6.
    if (recipe.mirrored)
        picture = picture.mirrored(true, false);
    return picture;
}

}  // namespace ui
