/*
 * Runs one connector drag on a scene: pointer positions go into m_drag, and the shape and snap
 * point it then holds are shown by two graphics items, the drawn line and a dot. begin has to come
 * first, since move does nothing while no drag is active. finish hands the resulting connector to
 * the overlay's editor. A timer redraws the dot as long as it shows, and each item's pointer is
 * null while the session holds no such item.
 */
#include "transform/ConnectorSession.h"

#include "annotations/AnnotationValues.h"
#include "overlay/FloatingView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "transform/ConnectorTargets.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPen>

namespace transform {

namespace {

// The phase moves by 5 and wraps at 50, so one pulse takes 10 ticks of 50 ms, half a second.
constexpr int kPulseMs = 50;
constexpr int kLineLingersMs = 50;
// The indicator's colour ("color_stroke_selected").
const QColor kIndicatorColor(0x2f, 0x80, 0xed);

}  // namespace

ConnectorSession::ConnectorSession(QGraphicsScene &scene, overlay::FloatingView &overlay,
                                   persistence::PersistenceManager &manager, double z, QObject *parent)
    : QObject(parent), m_scene(scene), m_overlay(overlay), m_manager(manager), m_z(z),
      m_drag(overlay.index(),
             [this](const QString &recordName) -> std::optional<std::pair<QPointF, QPointF>> {
                 // Reads the first two shape points of the named record from its stored object; an
                 // unknown record, one that is not an annotation, or a shape of fewer than two
                 // points gives none.
                 const overlay::IndexedRecord *record = m_overlay.index().find(recordName);
                 auto main = m_manager.mainThreadManagedObjectContext();
                 if (!record || !main)
                     return std::nullopt;
                 auto line = std::dynamic_pointer_cast<persistence::Annotation>(main->objectWithID(record->objectID));
                 const auto shape = line ? annotations::customShape(*line) : std::nullopt;
                 if (!shape || shape->points.size() < 2)
                     return std::nullopt;
                 return std::make_pair(shape->points[0], shape->points[1]);
             })
{
    m_pulse.setInterval(kPulseMs);
    connect(&m_pulse, &QTimer::timeout, this, &ConnectorSession::pulse);
}

ConnectorSession::~ConnectorSession()
{
    showIndicator(std::nullopt);
    dropLine();
}

void ConnectorSession::begin(const QPointF &point, const ConnectorDrag::LineStyle &style, const QColor &color)
{
    if (m_drag.isActive())
        (void)m_drag.finish();
    // A line already handed to the timer in finish is not touched, because m_line is null by then.
    dropLine();
    m_color = color;
    m_drag.begin(point, style);
    m_line = new QGraphicsPathItem;
    m_line->setPen(Qt::NoPen);
    m_line->setBrush(m_color);
    // The newest connector lies on top of the ones drawn before it.
    m_line->setZValue(m_z);
    m_scene.addItem(m_line);
    showLine();
    showIndicator(m_drag.indicator());
}

void ConnectorSession::move(const QPointF &point)
{
    if (!m_drag.isActive())
        return;
    m_drag.move(point);
    showLine();
    showIndicator(m_drag.indicator());
}

bool ConnectorSession::finish(persistence::RecordEditor::Completion completion)
{
    showIndicator(std::nullopt);
    const std::optional<ConnectorDrag::Connector> connector = m_drag.finish();
    bool stored = false;
    // The completion is passed on only inside this branch; without a connector or an open section
    // it is dropped uncalled.
    if (connector && m_overlay.isOpen() && m_overlay.section()) {
        stored = !storeConnector(m_overlay.editor(), m_manager.factories(), m_overlay.section()->objectID(), *connector,
                                 m_color, std::move(completion))
                      .isEmpty();
    }
    // The stored line shows through the overlay's own update; the drawn one stays a moment to bridge it.
    if (QGraphicsPathItem *line = std::exchange(m_line, nullptr)) {
        // The callback owns the item from here on. As m_line is already null, a drag begun within
        // the 50 ms gets an item of its own.
        QTimer::singleShot(kLineLingersMs, this, [this, line] {
            m_scene.removeItem(line);
            delete line;
        });
    }
    return stored;
}

std::optional<QPointF> ConnectorSession::indicatorPosition() const
{
    if (!m_indicator)
        return std::nullopt;
    return m_indicatorAt;
}

void ConnectorSession::showLine()
{
    if (m_line && m_drag.shape())
        m_line->setPath(m_drag.shape()->shapePath);
}

void ConnectorSession::showIndicator(const std::optional<QPointF> &point)
{
    if (!point) {
        // The phase goes on where it stopped the next time the indicator shows.
        m_pulse.stop();
        if (m_indicator) {
            m_scene.removeItem(m_indicator);
            delete std::exchange(m_indicator, nullptr);
        }
        return;
    }
    // Only the position is stored here; pulse draws the dot there at its next tick.
    m_indicatorAt = *point;
    if (!m_indicator) {
        m_indicator = new QGraphicsPathItem;
        m_indicator->setPen(Qt::NoPen);
        m_indicator->setBrush(kIndicatorColor);
        m_indicator->setZValue(m_z + 1);
        m_scene.addItem(m_indicator);
    }
    // Starting a running QTimer restarts its interval, so without this test moves less than 50 ms
    // apart would keep putting off the redraw.
    if (!m_pulse.isActive())
        m_pulse.start();
}

void ConnectorSession::pulse()
{
    if (!m_indicator)
        return;
    // The phase is also the radius: from 0 the first tick gives radius 5 at opacity 0.90, and
    // phase 45 gives radius 45 at 0.08.
    m_phase = nextIndicatorPhase(m_phase);
    QPainterPath dot;
    dot.addEllipse(m_indicatorAt, m_phase, m_phase);
    m_indicator->setPath(dot);
    m_indicator->setOpacity(indicatorOpacity(m_phase));
}

void ConnectorSession::dropLine()
{
    if (m_line) {
        m_scene.removeItem(m_line);
        delete std::exchange(m_line, nullptr);
    }
}

}  // namespace transform
