#pragma once

#include "annotations/layers/FormWidgetItem.h"

namespace annotations {

// A choice field: a drop-down (`list` false), which opens the overlay's list of choices on a click, or
// a list showing every choice, where a click picks the row under it. A stored choice shows at once.
// A list whose file chose several rows marks each of them while its value is the file's.
class FormChoiceItem : public FormWidgetItem {
public:
    explicit FormChoiceItem(bool list, QGraphicsItem *parent = nullptr);

    bool isList() const { return m_list; }
    // The row of the list at a point of the item, as far as the list is scrolled; nothing off the rows.
    std::optional<int> rowAt(const QPointF &point) const;
    // Reports a choice, as a pick from the list or the drop-down does.
    void choose(const QString &value);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    double rowHeight() const;

    bool m_list = false;
};

}  // namespace annotations
