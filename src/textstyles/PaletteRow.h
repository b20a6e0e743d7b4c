#pragma once

#include <QListWidget>
#include <QToolButton>

#include <functional>

namespace textstyles {

class TextStylePalette;

// The item data role that holds a swatch's record name.
inline constexpr int kPaletteRecordNameRole = Qt::UserRole + 1;

// The palette's swatches in one scrolling row. A swatch drags as its record name; dropped inside the
// row it asks `moveColor` to move it to the row under the pointer.
class PaletteListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit PaletteListWidget(QWidget *parent = nullptr);

    std::function<void(int from, int to)> moveColor;
    // While a swatch is dragged (the add button shows the trash).
    std::function<void(bool dragging)> draggingChanged;

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The add-colour button, which is the trash target while a swatch is dragged: a drop of one record
// name calls `trash`.
class PaletteTrashButton : public QToolButton {
    Q_OBJECT
public:
    explicit PaletteTrashButton(QWidget *parent = nullptr);

    std::function<void(const QString &recordName)> trash;
    bool isTrash() const { return m_isTrash; }
    void setTrash(bool trash);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isTrash = false;
};

// A swatch picture: a filled circle, ringed when selected.
QIcon paletteSwatchIcon(const QColor &color, bool selected, int size);

}  // namespace textstyles
