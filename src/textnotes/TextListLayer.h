#pragma once

#include "textnotes/DropTarget.h"
#include "textnotes/TextListView.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QGraphicsScene;
class QGraphicsItem;
class QGraphicsRectItem;
class QWidget;

namespace textnotes {

class ITextListViewController;
class ParagraphCellItem;
class ParagraphEditorItem;

// The text list on the note canvas: one cell item per shown paragraph at the text list's z, and the one editor item over the cell being edited. Cells are kept across snapshots (only
// moved, and laid out again when their text was reloaded), so a keystroke redraws one cell.
class TextListLayer final : public QObject, public TextListView {
    Q_OBJECT
public:
    TextListLayer(QGraphicsScene &scene, ITextListViewController &list, double z, QObject *parent = nullptr);
    ~TextListLayer() override;

    // TextListView
    void applySnapshot(const TextSnapshot &snapshot, const CellFrames &frames, bool animated) override;
    void applyFrames(const CellFrames &frames) override;
    void focusItem(int item, int caret) override;
    std::optional<ShownCell> shownCell(const persistence::TParagraph &paragraph) const override;
    void showStoredText(const persistence::TParagraph &paragraph) override;
    void rebindCell(const persistence::TParagraph &paragraph) override;
    void updateToggleButton(const persistence::TParagraph &paragraph) override;

    // A press at the note point: on a list marker of a toggle it opens or closes it, on the placeholder line
    // of an empty open toggle it adds a child, on a cell it starts editing there. False when no cell is
    // there (the press belongs to the layers below or above).
    bool pressAt(const QPointF &notePoint);
    // Whether a press at the note point lands on the editor item itself, which then takes it (caret, dragged
    // selection). Elsewhere in the edited cell (the gap below its text) the scene finds nothing that takes
    // focus and would clear the editor's: the caller keeps such a press.
    bool editorTakesPressAt(const QPointF &notePoint) const;
    // Whether the note point is on a paragraph's drag handle (its marker room, except a toggle's marker):
    // the caller lets such a press reach the scene, whose cell then takes it and may start a drag.
    bool isDragHandleAt(const QPointF &notePoint) const;
    // Whether a paragraph's editor has the keyboard now. Its typing begins when a paragraph's editor is
    // put over it (focusItem, a press on a cell) and ends when the editor is put away (endEditing, its
    // paragraph gone): the text list is told of both (cellDidBeginEditing, cellDidEndEditing), and
    // moving from one paragraph to another ends the first before the second begins. The keyboard going
    // elsewhere for a while (a menu, another window) ends nothing.
    bool isEditing() const;
    void endEditing();

    // A drag over or a drop on the note (DragEnter, DragMove, DragLeave, Drop) that carries dragged
    // paragraphs: shows where they would go and drops them there. The point is in note space.
    void dragDropEvent(QEvent *event, const QPointF &notePoint);
    void clearDropFeedback();
    // Forgets every cell (the note closed).
    void clear();
    int cellCount() const { return int(m_cells.size()); }
    // The faint cells of the snapshot's temp section (a replay's recorded paragraphs), in its order.
    const QList<ParagraphCellItem *> &tempCells() const { return m_tempCells; }
    static constexpr double kTempCellOpacity = 0.3;
    // Whether a paragraph's menu offers "Cover" and "UnCover" (the notes program does).
    void setCoversOffered(bool offered) { m_coversOffered = offered; }
    ParagraphEditorItem &editor() const { return *m_editor; }

protected:
    // The scene takes Tab for moving the focus before any item sees it: here it indents instead.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The editor wants the rectangle (note space) in view.
    void revealRequested(const QRectF &noteRect);
    // "List Style…" was chosen in a paragraph's menu: the host offers the list styles for the item, next
    // to the screen point.
    void listStyleRequested(int item, QPoint screenPoint, QWidget *view);

private:
    void startDrag(const std::shared_ptr<persistence::TParagraph> &paragraph, QPointer<QWidget> source);
    void showDropFeedback(const QList<DropFeedback> &feedback);
    void showParagraphMenu(const std::shared_ptr<persistence::TParagraph> &paragraph, QPoint screenPoint,
                           QPointer<QWidget> view);
    QString markerFor(const TextSnapshot &snapshot, int item) const;
    void showTogglePlaceholderOf(ParagraphCellItem &cell) const;
    void placeCells(const CellFrames &frames);
    void showTempCells(const TextSnapshot &snapshot);
    void clearTempCells();
    // A cell of the main section (temp cells take no presses).
    bool isShownParagraphCell(const QGraphicsItem *item) const;
    void reportEditingBegan();
    void reportEditingEnded();

    ITextListViewController &m_list;
    QPointer<QGraphicsScene> m_scene;
    double m_z = 0;
    ParagraphEditorItem *m_editor = nullptr;  // on the scene, owned here
    QHash<const persistence::TParagraph *, ParagraphCellItem *> m_cells;
    QList<ParagraphCellItem *> m_tempCells;  // on the scene, owned here
    QList<QGraphicsRectItem *> m_dropLines;  // on the scene, owned here
    bool m_coversOffered = false;
    bool m_reportsEditing = true;  // off while the layer goes
};

}  // namespace textnotes
