/*
 * Keeps form-field views in step with their records by comparing tokens, and handles the drawing
 * and clicking of buttons. A refresh copies the look on the record's queue and applies it to the
 * item afterwards. A click goes to the delegate, and the token it returns is kept, so the next
 * refresh leaves the button's locally changed look alone.
 */
#include "annotations/layers/FormWidgetItem.h"

#include "annotations/FormFieldPainting.h"
#include "annotations/layers/FormWidgetDelegate.h"
#include "annotations/layers/RecordAccess.h"
#include "annotations/pdf/KeptWidgetAppearance.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace annotations {

FormWidgetItem::FormWidgetItem(QGraphicsItem *parent) : QGraphicsWidget(parent)
{
}

bool FormWidgetItem::updateFromAnnotation()
{
    if (!m_delegate)
        return false;
    const auto record = m_delegate->widgetAnnotation();
    if (!record)
        return false;
    bool same = false;
    std::optional<QString> token;
    FormFieldLook look;
    performOnRecordQueue(*record, [&] {
        token = record->imagetoken();
        // A record may have no token at all. Without m_hasApplied, that would equal the empty
        // initial m_appliedToken and the first read would be skipped.
        same = m_hasApplied && m_appliedToken == token;
        if (!same) {
            look = formFieldLook(*record);
            look.chosenValues = fileListSelection(*record);
        }
    });
    if (same)
        return false;
    // A view may report more than its size (a text field's line below it), which the look decides.
    prepareGeometryChange();
    m_look = std::move(look);
    m_hasApplied = true;
    m_appliedToken = token;
    lookChanged();
    update();
    return true;
}

void FormWidgetItem::applyToken(const QString &token)
{
    m_hasApplied = true;
    m_appliedToken = token;
}

FormWidgetButtonItem::FormWidgetButtonItem(QGraphicsItem *parent) : FormWidgetItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void FormWidgetButtonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    paintFormField(*painter, m_look, QRectF(QPointF(0, 0), size()), false, false);
}

void FormWidgetButtonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // An ignored press passes to what lies beneath, and this item then gets no release, so a
    // read-only field cannot toggle.
    event->setAccepted(m_look.isReadOnly ? false : true);
}

void FormWidgetButtonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The release arrives here even when the pointer has left the button; sliding off before
    // letting go cancels the click.
    if (!delegate() || !boundingRect().contains(event->pos()))
        return;
    const auto record = delegate()->widgetAnnotation();
    const auto token = delegate()->formButtonWidgetDidToggle(record, this);
    if (!token)
        return;
    applyToken(*token);
    // The look is changed by hand because the token just applied makes the next refresh skip
    // reading the record.
    m_look.isOn = m_look.controlType == 1 ? true : !m_look.isOn;
    update();
}

}  // namespace annotations
