#pragma once

#include "annotations/FormFieldLook.h"

#include <QGraphicsWidget>

#include <optional>

namespace annotations {

class IFormWidgetViewDelegate;

// The base of the live form-field views on the overlay. A view draws from a look read off its record
// and keeps the token it last applied: a refresh while the record's `imagetoken` equals that token
// changes nothing, so the view that stored a change keeps its own state and the other fields of a radio
// group, which got the same new token, redraw.
class FormWidgetItem : public QGraphicsWidget {
public:
    explicit FormWidgetItem(QGraphicsItem *parent = nullptr);

    IFormWidgetViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(IFormWidgetViewDelegate *delegate) { m_delegate = delegate; }

    // Reads the record again unless its token is the one last applied; returns whether it did.
    bool updateFromAnnotation();
    const FormFieldLook &look() const { return m_look; }

    // The field's rectangle in the overlay before rotation, set by its layer object; the reading order of
    // Tab and Shift-Tab compares these.
    QRectF hostFrame() const { return m_hostFrame; }
    void setHostFrame(const QRectF &frame) { m_hostFrame = frame; }

protected:
    // Keeps the token of a change this view made itself.
    void applyToken(const QString &token);
    virtual void lookChanged() {}

    FormFieldLook m_look;

private:
    IFormWidgetViewDelegate *m_delegate = nullptr;
    bool m_hasApplied = false;
    std::optional<QString> m_appliedToken;
    QRectF m_hostFrame;
};

// Push buttons, radio buttons and check boxes. A click (press and release inside) reports the toggle;
// a stored toggle turns a radio button on and flips a check box in the view at once.
class FormWidgetButtonItem : public FormWidgetItem {
public:
    explicit FormWidgetButtonItem(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};

}  // namespace annotations
