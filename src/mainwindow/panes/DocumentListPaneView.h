#pragma once

#include "mainwindow/panes/UncoveredPart.h"

#include <QListWidget>

#include <functional>

namespace mainwindow {

// The document list's list widget: rows dragged out carry their notes' record names as text, one a
// line (what the sidebar's rows take), and are never moved inside the list. A plain click on a row
// opens it, except in the row's rightmost strip, which belongs to the row's more button
// (`librarytree::rowTapAt`); clicks with Ctrl or Shift only change the selection.
class DocumentListPaneView : public QListWidget {
public:
    static constexpr int kRecordNameRole = Qt::UserRole;
    // Whether the row shows a more button (every row outside a tag list).
    static constexpr int kHasMoreButtonRole = Qt::UserRole + 1;

    explicit DocumentListPaneView(QWidget *parent = nullptr);

    // A plain click on the row outside its controls strip (after the row was selected).
    std::function<void(int row)> rowTapped;
    // A click on the row's more button; `global` is where its menu opens.
    std::function<void(int row, const QPoint &global)> moreButtonClicked;

    // Whether a row drag is under way.
    bool isDraggingRows() const { return m_draggingRows; }

    // How much of `pane`, an ancestor of the list, shows from its left edge (none: all of it): where a
    // pane above covers the rest, rows end there, their lines cut short with an ellipsis.
    void setUncoveredWidth(const QWidget *pane, std::optional<double> width);
    // The right edge of the part of the viewport that shows, in the viewport's coordinates.
    int shownRight() const { return m_uncovered.shownRight(*viewport()); }

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Press {
        int row = -1;
        bool onControls = false;
        bool plain = false;
    };
    Press pressAt(const QMouseEvent *event) const;

    Press m_press;
    UncoveredPart m_uncovered;
    bool m_draggingRows = false;
    bool m_dragStarted = false;
};

}  // namespace mainwindow
