#pragma once

#include "forms/fill/FillInFormModel.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace forms::fill {

// One page of the fill-in screen: its picture, the pen writing on it, and an editor for each form field
// on it (a line edit, check box, radio button, drop-down or list), placed where the field stands. While
// the pen or the eraser is chosen the page takes the mouse itself.
class FillPageView final : public QWidget {
    Q_OBJECT
public:
    FillPageView(FillInFormModel &model, int pageIndex, double scale, QWidget *parent = nullptr);

    int pageIndex() const { return m_page; }
    void setPicture(const QImage &picture);
    bool hasPicture() const { return !m_picture.isNull(); }
    // The editors show the model's values again.
    void refreshFields();
    // The field editors of this page, for tests.
    QList<QWidget *> fieldEditors() const { return m_editors; }
    // A radio button was chosen: every page shows it.
    std::function<void()> valuesChanged;
    // A change the form refused (a field that cannot take it).
    std::function<void(const QString &)> changeRefused;
    // One of the file's push buttons was pressed.
    std::function<void(const pdf::FieldAction &)> buttonPressed;
    // The pen's colour and width (points) for the next stroke; black and 2 without them.
    std::function<QColor()> penColor;
    std::function<double()> penWidth;

    // Points of the page (y up) from the widget's pixels and back.
    QPointF pagePoint(const QPointF &widgetPoint) const;
    QPointF widgetPoint(const QPointF &pagePoint) const;
    // The modes changed: editors take input only while neither pen nor eraser is chosen.
    void modesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildEditors();
    void report(const pdf::Result<void> &outcome);
    QColor currentPenColor() const;
    double currentPenWidth() const;

    FillInFormModel &m_model;
    int m_page;
    double m_scale;
    QSizeF m_pageSize;
    QImage m_picture;
    QList<QWidget *> m_editors;
    QPolygonF m_stroke;  // the stroke being drawn, page space
    QPointF m_lastErase;
    QList<int> m_marked;  // strokes the eraser's gesture marked so far
};

}  // namespace forms::fill
