#pragma once

#include "library/FolderPreview.h"
#include "library/GridMetrics.h"
#include "library/IconItems.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QStaticText>
#include <QTimer>

namespace library {

// The grid of folder and document cells. It only shows entries and forwards what the user does: where
// cells go comes from GridGeometry, what they show from the entries (and the folder summaries the
// controller hands in), decisions from the controller. Paints only the cells in view, so a folder of
// thousands of documents scrolls as fast as one of ten.
//
// Each cell: the thumbnail (or a folder card), the title under it, a count line for folders, and a menu
// button at the bottom right corner. The keyboard moves a focused cell, ringed while the grid has focus,
// and Return opens it as a click would. Dragging a cell starts a drag of its entry; drops are accepted only
// from drags that began in this view.
class LibraryGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LibraryGridView(QWidget *parent = nullptr);

    void setItems(const QList<IconItemPtr> &items);
    const QList<IconItemPtr> &items() const { return m_items; }
    // Redraws the cells of these entries.
    void reloadItems(const QList<IconItemPtr> &items);
    // The count line of a folder cell, by the folder's record name.
    void setFolderSummary(const QString &recordName, const QString &summary);
    // The preview tiles of a folder cell, by the folder's record name.
    void setFolderPreview(const QString &recordName, const QList<FolderPreviewTile> &tiles);
    // Whether drags may start (the main window allows them only while its note pane is open).
    void setDragEnabled(bool enabled) { m_dragEnabled = enabled; }
    bool isDragEnabled() const { return m_dragEnabled; }

    GridGeometry geometry() const;
    // The cell's frame in viewport coordinates, and the menu button's hit area in it (the button inset
    // by 5 by 2 points).
    QRectF cellRect(int index) const;
    QRectF menuButtonRect(int index) const;
    // The size of a cell's picture area (the cell without its title).
    QSizeF pictureSize() const;
    // Indexes of the cells in view.
    std::pair<int, int> visibleRange() const;
    // The cell the keyboard works on (the last clicked one, or moved to by the keys).
    int focusIndex() const { return m_focusIndex; }
    // Tells cellsShown for the cells in view again once they are next drawn (their entries changed).
    void announceCellsAgain();

signals:
    void itemActivated(int index);
    void menuRequested(int index, const QRect &anchorInViewport);
    void emptySpaceClicked();
    // Cells came into view; the controller loads what they need (thumbnails, folder summaries). Told
    // once the cells have been drawn, just after the frame: a grid under another pane (an open note) or
    // hidden draws nothing, so nothing is loaded for it until it shows again.
    void cellsShown(int first, int end);
    // A drag of this view was dropped on the cell (or on empty space: -1) carrying these record names.
    void recordsDropped(const QStringList &recordNames, int targetIndex);
    // The drag hovered one second over this folder cell.
    void springLoaded(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Arrows, Home, End and Page Up/Down move the focused cell; Return and Enter open it.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void updateScrollRange();
    int indexAtViewport(const QPoint &point) const;
    void paintCell(QPainter &painter, int index, const QRectF &frame);
    void paintFolderPreview(QPainter &painter, const QList<FolderPreviewTile> &tiles, const QRectF &area, bool dark);
    void setDropTarget(int index);
    void setFocusIndex(int index);
    void startDrag(int index);
    void announceShownCells();
    void announceAfterFrame();
    // Symbol pictures drawn once per name, size and colour.
    QPixmap symbol(const QString &name, int side, const QColor &color);
    // Emoji pictures drawn once per text and size.
    QPixmap emoji(const QString &text, int side);
    // A document's page picture at `page` points with its hairline and shadow (`page` plus the shadow's
    // offset in size), or a white page without a thumbnail, opaque on the cell's `background`.
    QPixmap composePage(const QImage &thumbnail, const QSize &page, bool dark, QRgb background) const;

    QList<IconItemPtr> m_items;
    QHash<QString, QString> m_folderSummaries;
    QHash<QString, QList<FolderPreviewTile>> m_folderPreviews;
    QHash<QString, QPixmap> m_symbols;
    QHash<QString, QPixmap> m_emojis;
    // Per entry, the composed page picture (keyed by the image's cacheKey, the page size and the theme)
    // and the title's lines for the cell width: drawn 1:1 on every later frame.
    struct CellCache {
        qint64 thumbKey = 0;
        QSize pageSize;
        bool dark = false;
        QRgb background = 0;
        QPixmap page;
        QString title;
        double titleWidth = 0;
        QStringList titleLines;
        QFont titleFont;
        QList<QStaticText> titleTexts;  // the lines laid out once
    };
    QHash<const IconItem *, CellCache> m_cellCache;
    QPoint m_pressPosition;
    int m_pressIndex = -1;
    bool m_pressOnMenu = false;
    bool m_dragEnabled = true;
    int m_dropTarget = -1;
    int m_focusIndex = 0;  // the cell the keyboard works on, ringed while the grid has focus
    QTimer m_springTimer;
    std::pair<int, int> m_announced{0, 0};
    bool m_announceQueued = false;
};

}  // namespace library
