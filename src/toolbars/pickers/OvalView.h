#pragma once

#include "toolbars/pickers/OvalDrawing.h"

#include <QWidget>

#include <memory>

class QMimeData;

namespace toolbars {

class ColorItem;

// A round swatch that draws itself (OvalDrawing): a brush-size dot, a palette colour, a palette's add
// button, or the trash can while a colour is dragged. Hosts set the fields and call update(). As a
// palette's add button it reports taps and takes a palette colour dropped on it (`acceptsColorDrops`).
class OvalView : public QWidget {
    Q_OBJECT
public:
    explicit OvalView(QWidget *parent = nullptr);

    bool mSelected = false;
    int mType = 0;     // 0: size dot; 1: colour
    int mSubType = 0;  // colour mode: 0 colour swatch, 1 add sign
    std::shared_ptr<ColorItem> mColorItem;
    double mSize = 0;
    bool isTrash = false;

    OvalLook look() const;

    // Drops of palette colours (their record name as text) are taken and reported by textDropped.
    void setAcceptsColorDrops(bool accepts);
    // A drop is taken when it holds text.
    static bool canAcceptDrop(const QMimeData *mime);
    // What a drop on the button does: reports the text. False for a drop without text.
    bool takeDrop(const QMimeData *mime);

    QSize sizeHint() const override { return {38, 38}; }

signals:
    void tapped();
    void textDropped(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

}  // namespace toolbars
