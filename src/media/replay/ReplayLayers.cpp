/*
 * Draws the engine's scratch copy into a scene with two items, one for settled records and one
 * above it for strokes still being drawn. A refresh makes the picture follow the engine: it
 * reloads the records when the revision has changed, then sorts the inserted strokes by the clock
 * into growing and finished ones. Painting only reads what that left behind. A stroke is in the
 * growing set or drawn with the settled records, never both.
 */
#include "media/replay/ReplayLayers.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/layers/InkProgress.h"
#include "media/replay/ReplayEngine.h"
#include "overlay/ReplayDrawing.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace media {

// One of the two items: paints through its owner.
class ReplayLayerItem final : public QGraphicsItem {
public:
    using Paint = std::function<void(QPainter &, const QRectF &)>;
    explicit ReplayLayerItem(Paint paint) : m_paint(std::move(paint)) {}
    void setRect(const QRectF &rect)
    {
        if (rect == m_rect)
            return;
        // The scene must hear of the change while boundingRect still gives the old rectangle, or
        // its index and the area to repaint go wrong.
        prepareGeometryChange();
        m_rect = rect;
    }
    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        m_paint(*painter, option ? option->exposedRect : m_rect);
    }

private:
    Paint m_paint;
    QRectF m_rect;
};

// A stroke the recording inserted, with what is needed to draw it up to a point. Stamps and points
// pair up by index; where one list is longer, its surplus is not counted.
struct ReplayLayers::Growing {
    std::shared_ptr<persistence::Annotation> record;
    QList<float> stamps;
    QList<ink::LinePoint> points;
    QDateTime begun;
    QColor colour;
    QPointF origin;     // the stroke's points lie relative to its rectangle's corner
    double length = 0;  // seconds from its first point to its last
    // An index of -1 already stands for no point shown, so -2 differs from it and the first update
    // makes an outline.
    int shown = -2;     // the index the cached outline was made for
    QPainterPath outline;
};

ReplayLayers::ReplayLayers(QGraphicsScene &scene, const ReplayEngine &engine, double z) : m_scene(scene), m_engine(engine)
{
    m_settledItem = new ReplayLayerItem([this](QPainter &p, const QRectF &exposed) { paintSettled(p, exposed); });
    m_growingItem = new ReplayLayerItem([this](QPainter &p, const QRectF &) { paintGrowing(p); });
    // The settled records change only with the scratch copy: their picture is kept between frames.
    m_settledItem->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    m_settledItem->setZValue(z);
    m_growingItem->setZValue(z + 0.5);
    scene.addItem(m_settledItem);
    scene.addItem(m_growingItem);
    setVisible(false);
}

ReplayLayers::~ReplayLayers()
{
    // The scene owns the items once they are added, and deleting one takes it off the scene. This
    // object must therefore go before the scene, which would otherwise delete them first.
    delete m_settledItem;
    delete m_growingItem;
}

void ReplayLayers::setVisible(bool visible)
{
    m_settledItem->setVisible(visible);
    m_growingItem->setVisible(visible);
}

bool ReplayLayers::isVisible() const
{
    return m_settledItem->isVisible();
}

int ReplayLayers::shownPoints(const QString &recordName) const
{
    // The index is that of the last point shown, so 4 means 5 points; an unknown name gives 0.
    return m_shown.value(recordName, -1) + 1;
}

void ReplayLayers::refresh()
{
    bool settledChanged = false;
    if (m_revision != m_engine.revision()) {
        m_revision = m_engine.revision();
        reload();
        settledChanged = true;
    }
    const QSet<QString> before = m_growingNames;
    updateGrowing();
    // The settled picture is cached, so it must be redrawn when a stroke joins or leaves the
    // growing set, even if no record changed.
    if (settledChanged || before != m_growingNames)
        m_settledItem->update();
    // The earlier set counts too: when the last growing stroke has finished, its outline still has
    // to be wiped from this layer.
    if (!m_growingNames.isEmpty() || !before.isEmpty())
        m_growingItem->update();
}

void ReplayLayers::reload()
{
    m_records.clear();
    m_present.clear();
    m_strokes.clear();
    m_bounds = m_scene.sceneRect();
    const auto context = m_engine.context();
    const auto note = m_engine.note();
    if (context && note) {
        const QString noteName = note->recordName().value_or(QString());
        m_records = persistence::fetchSortedObjects<persistence::Annotation>(
            persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName}),
            store::SortDescriptor{QStringLiteral("order"), true}, *context);
    }
    const QStringList &inserted = m_engine.insertedIDs();
    for (const auto &record : m_records) {
        const QString name = record->recordName().value_or(QString());
        m_present.insert(name);
        m_bounds |= annotations::boundRect(*record);
        // Other kinds, and ink that was there before the recording, have no growth to show and are
        // drawn whole.
        if (!inserted.contains(name) || annotations::annotationKind(record->type()) != annotations::AnnotationKind::BeautyInk)
            continue;
        const auto begun = m_engine.begunAt(name);
        auto stroke = std::make_shared<Growing>();
        stroke->stamps = values::floatArrayFromData(record->drawingtimestamps().value_or(QByteArray()));
        stroke->points = overlay::replayPointsFromDrawPoints(record->drawpoints().value_or(QByteArray()));
        // A stroke without its drawing moment or stamps cannot follow the clock: it shows whole.
        if (!begun || !begun->isValid() || stroke->stamps.isEmpty() || stroke->points.isEmpty())
            continue;
        stroke->record = record;
        stroke->begun = *begun;
        stroke->origin = annotations::boundRect(*record).topLeft();
        // The stamp of the last point that has one: with 5 stamps and 4 points, the stamp at index
        // 3.
        stroke->length = stroke->stamps.value(std::min(stroke->stamps.size(), stroke->points.size()) - 1);
        stroke->colour = values::colorFromString(record->color().value_or(QString())).value_or(QColor(Qt::black));
        // The record's opacity multiplies the colour's own alpha: 0.8 at an opacity of 0.5 gives
        // 0.4.
        if (const auto opacity = record->opacity())
            stroke->colour.setAlphaF(std::clamp(stroke->colour.alphaF() * *opacity, 0.0f, 1.0f));
        m_strokes.insert(name, stroke);
    }
    // Records still to come are painted faintly by the settled item, so its rectangle has to cover
    // them although the copy does not hold them yet.
    for (const auto &touched : m_engine.touched())
        if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(touched.object))
            m_bounds |= annotations::boundRect(*a);
    m_settledItem->setRect(m_bounds);
    m_growingItem->setRect(m_bounds);
}

void ReplayLayers::updateGrowing()
{
    m_growingNames.clear();
    const QDateTime clock = m_engine.clock();
    // At the end of the recording everything it drew shows whole.
    const bool atEnd = m_engine.position() >= m_engine.duration();
    for (auto it = m_strokes.begin(); it != m_strokes.end(); ++it) {
        Growing &stroke = **it;
        // Negative for a stroke not begun yet. One row can insert several strokes and is applied
        // once the first is begun: with strokes begun at 8 s and 10 s, the second is in the copy
        // at 9 s with -1 s elapsed, and stays in the growing set so that it does not show whole
        // too early.
        const double elapsed = stroke.begun.msecsTo(clock) / 1000.0;
        const int shown = annotations::shownInkIndex(stroke.stamps, stroke.points.size(), elapsed);
        m_shown.insert(it.key(), shown);
        if (atEnd || (elapsed >= stroke.length && shown >= int(std::min(stroke.stamps.size(), stroke.points.size())) - 1))
            continue;  // drawn whole: a settled record
        m_growingNames.insert(it.key());
        // Several frames can fall between two points; the outline is made again only when another
        // index is reached.
        if (shown != stroke.shown) {
            stroke.shown = shown;
            stroke.outline = annotations::partialInkOutline(stroke.points, shown);
        }
    }
}

void ReplayLayers::paintSettled(QPainter &painter, const QRectF &exposed) const
{
    annotations::DrawOptions options;
    // What the recording brings in later, faint where it will be.
    painter.save();
    painter.setOpacity(0.2);
    for (const auto &touched : m_engine.touched()) {
        auto a = std::dynamic_pointer_cast<persistence::Annotation>(touched.object);
        if (!a || m_present.contains(touched.recordName) || !annotations::boundRect(*a).intersects(exposed))
            continue;
        annotations::drawInContext(*a, painter, options);
    }
    // Ends the faint opacity before the records of the copy are drawn over the ones to come.
    painter.restore();
    for (const auto &record : m_records) {
        const QString name = record->recordName().value_or(QString());
        // A growing stroke drawn here as well would show whole beneath its partial outline.
        if (m_growingNames.contains(name) || !annotations::boundRect(*record).intersects(exposed))
            continue;
        annotations::drawInContext(*record, painter, options);
    }
}

void ReplayLayers::paintGrowing(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const QString &name : m_growingNames) {
        // Each name has its stroke because refresh runs reload and updateGrowing in one go.
        // Clearing the strokes without renewing the names would make this a null dereference.
        const auto &stroke = *m_strokes.value(name);
        painter.setBrush(stroke.colour);
        painter.drawPath(stroke.outline.translated(stroke.origin));
    }
    painter.restore();
}

// Gives the moment at which the faint record under the point is first touched, or -1 when there is
// none; real moments lie after the start, so the two cannot be confused. Where several overlap,
// the first in the engine's list wins. Records already in the copy do not count.
double ReplayLayers::timeAt(const QPointF &point) const
{
    for (const auto &touched : m_engine.touched()) {
        auto a = std::dynamic_pointer_cast<persistence::Annotation>(touched.object);
        if (a && !m_present.contains(touched.recordName) && annotations::boundRect(*a).contains(point))
            return touched.time;
    }
    return -1;
}

}  // namespace media
