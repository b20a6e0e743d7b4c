#pragma once

#include "library/tree/TreeDropPlanner.h"
#include "mainwindow/panes/UncoveredPart.h"

#include <QTreeWidget>

#include <functional>
#include <optional>

namespace mainwindow {

// The sidebar's tree widget: drags a folder row inside the tree (the landing place planned by
// `librarytree::TreeDropPlanner`, shown as a line at the chosen depth) and takes notes dropped from the
// document list (text with one record name a line) on a row. The store work is the pane's.
class FolderTreePaneView : public QTreeWidget {
public:
    static constexpr int kIdentifierRole = Qt::UserRole + 1;
    static constexpr const char *kFolderMimeType = "application/x-inkwarden-folder";

    struct Handlers {
        // Whether the row with the identifier may be dragged (folder rows only).
        std::function<bool(const QString &identifier)> canDrag;
        // Whether the dragged folder is the folder with the identifier or contains it.
        std::function<bool(const QString &dragged, const QString &identifier)> contains;
        std::function<double(const QString &identifier)> orderOf;
        // Notes dropped on the row with the identifier.
        std::function<void(const QStringList &strings, const QString &identifier)> dropNotes;
        // A folder dropped inside the tree.
        std::function<void(const QString &dragged, const librarytree::FolderDropPlan &plan)> dropFolder;
    };

    explicit FolderTreePaneView(QWidget *parent = nullptr);
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // The shown rows, top to bottom, with their frames in the viewport.
    std::vector<librarytree::ShownRow> shownRows() const;
    // The plan for a folder dragged to the viewport point; none when refused.
    std::optional<librarytree::FolderDropPlan> planFolderDrop(const QString &dragged, QPointF pointer) const;
    // The row that notes dropped at the viewport point land on; none when refused (no row, or the row
    // whose list is open).
    QTreeWidgetItem *noteDropTarget(QPoint pointer) const;
    // Hides the drop line and the lit row; call before the rows are rebuilt.
    void clearDropMarks();
    // How much of `pane`, an ancestor of the tree, shows from its left edge (none: all of it): where a
    // pane above covers the rest, rows end there, their names cut short with an ellipsis, not mid-letter.
    void setUncoveredWidth(const QWidget *pane, std::optional<double> width);
    // The right edge of the part of the viewport that shows, in the viewport's coordinates.
    int shownRight() const;
    // Where the row's column is drawn: its place in the viewport, up to the part that shows.
    QRect shownRect(const QModelIndex &index) const;
    // Whether the text of the row's column is too wide for the part of its place that shows and so drawn
    // elided.
    bool isElided(const QTreeWidgetItem *row, int column) const;
    // The tooltip at the viewport point: the row's whole name where it is drawn elided, else nothing.
    QString toolTipAt(QPoint pointer) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    Handlers m_handlers;
    UncoveredPart m_uncovered;
    std::optional<QRectF> m_indicator;
    QTreeWidgetItem *m_highlighted = nullptr;
};

}  // namespace mainwindow
