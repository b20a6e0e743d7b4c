/*
 * Shows the text list as one scene item per paragraph, looked up by paragraph pointer, with a
 * single editor item moved over the cell being typed in. The controller hands in snapshots and
 * frames; key handling, presses and menu choices turn a paragraph back into its current item
 * number before calling the controller. Cells survive from one snapshot to the next, and those no
 * longer listed are deleted. Drags and menus run later from a timer, so they look their paragraph
 * up again. Once the scene is gone its items are gone too, which is why clean-up tests m_scene
 * first.
 */
#include "textnotes/TextListLayer.h"

#include "textnotes/ITextDragItem.h"
#include "platform/ui/MenuFitting.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ParagraphCellItem.h"
#include "textnotes/ParagraphEditorItem.h"
#include "textnotes/ParagraphMenu.h"
#include "textnotes/TextMeasurer.h"
#include "textnotes/TextStructure.h"
#include "platform/text/TextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QDrag>
#include <QMenu>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>

using persistence::TToggleType;

namespace textnotes {

TextListLayer::TextListLayer(QGraphicsScene &scene, ITextListViewController &list, double z, QObject *parent)
    : QObject(parent), m_list(list)
{
    // Cells are top-level items at the layer's z, so that the scene's index finds the few in view; as
    // children of one layer item every draw would walk all of them.
    m_scene = &scene;
    m_z = z;
    m_editor = new ParagraphEditorItem(list);
    // Half a step above the cells and below the drop shapes at z + 0.75, so the editor covers its
    // own cell while a drop mark stays visible over it.
    m_editor->setZValue(z + 0.5);
    scene.addItem(m_editor);
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_editor->paragraph() || !m_editor->hasFocus())
            return;
        // The caret's line, not the whole paragraph.
        const QTextCursor cursor = m_editor->textCursor();
        const QTextBlock block = cursor.block();
        const QTextLine line = block.layout() ? block.layout()->lineForTextPosition(cursor.positionInBlock()) : QTextLine();
        const QRectF blockRect = m_editor->document()->documentLayout()->blockBoundingRect(block);
        // Line rectangles are relative to their block: a line at y 18 in a block at y 40 is
        // revealed at y 58 of the document. Without a laid-out line the whole block is revealed.
        const QRectF lineRect = line.isValid() ? line.rect().translated(blockRect.topLeft()) : blockRect;
        emit revealRequested(m_editor->mapRectToScene(lineRect));
    });
    // Both registrations come after the editor exists, because a call through either one uses
    // m_editor.
    list.setView(this);
    scene.installEventFilter(this);
}

bool TextListLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_editor->hasFocus() || !m_editor->paragraph())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad modifier is let through, but Ctrl+Tab and the like are not taken and stay with
    // the scene.
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier);
    const bool backtab = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier);
    if (!tab && !backtab)
        return false;
    if (const auto item = m_list.snapshot().indexOf(m_editor->paragraph().get())) {
        // The caret is read before the indent, which may have the list rebuilt and the editor
        // bound anew; the item number is looked up again for the same reason.
        const int caret = m_editor->textCursor().position();
        m_list.indentParagraph(tab ? 1 : -1, *item);
        if (const auto again = m_list.snapshot().indexOf(m_editor->paragraph().get()))
            focusItem(*again, caret);
    }
    // Taken even when the paragraph has no item, so Tab does not reach the scene's own handling
    // during typing.
    return true;
}

TextListLayer::~TextListLayer()
{
    // The controller is told first that the view is gone, before the cells are taken down.
    m_list.setView(nullptr);
    // The editor's owner is going as well: nothing is told of the typing that ends with it.
    m_reportsEditing = false;
    clear();
    if (m_scene)
        delete m_editor;
}

void TextListLayer::clear()
{
    clearDropFeedback();
    // Typing ends while the cells are still in the map, because endEditing looks up the edited
    // cell and touches it.
    if (m_scene)
        endEditing();
    // Items of a scene already gone went with it.
    if (m_scene) {
        for (ParagraphCellItem *cell : std::as_const(m_cells))
            delete cell;
    }
    m_cells.clear();
    clearTempCells();
}

void TextListLayer::clearTempCells()
{
    if (m_scene)
        qDeleteAll(m_tempCells);
    m_tempCells.clear();
}

bool TextListLayer::isShownParagraphCell(const QGraphicsItem *item) const
{
    if (item->type() != ParagraphCellItem::Type)
        return false;
    const auto *cell = static_cast<const ParagraphCellItem *>(item);
    // Temporary cells have the same item type and can stand for a paragraph that also has a normal
    // cell. Comparing with the map's own pointer keeps them out of hit tests.
    return m_cells.value(cell->paragraph().get()) == cell;
}

void TextListLayer::showTempCells(const TextSnapshot &snapshot)
{
    const auto &temp = snapshot.temp();
    bool same = temp.size() == m_tempCells.size();
    for (int i = 0; same && i < temp.size(); ++i)
        same = m_tempCells[i]->paragraph() == temp[i];
    if (same)
        return;
    clearTempCells();
    for (const auto &paragraph : temp) {
        // A recorded state of a paragraph, shown faintly over the text: it takes no press, drag or menu.
        auto *cell = new ParagraphCellItem(paragraph, m_list.param().mainFont, m_list.param().cvToggleLeftInset);
        cell->setZValue(m_z);
        cell->setOpacity(kTempCellOpacity);
        cell->setAcceptedMouseButtons(Qt::NoButton);
        m_scene->addItem(cell);
        m_tempCells.append(cell);
    }
}

QString TextListLayer::markerFor(const TextSnapshot &snapshot, int item) const
{
    return listMarker(snapshot, item);
}

void TextListLayer::applySnapshot(const TextSnapshot &snapshot, const CellFrames &frames, bool)
{
    QHash<const persistence::TParagraph *, ParagraphCellItem *> kept;
    kept.reserve(snapshot.main().size());
    const double toggleRoom = m_list.param().cvToggleLeftInset;
    for (int i = 0; i < snapshot.main().size(); ++i) {
        const auto &paragraph = snapshot.main()[i];
        // Taking the cell out of the old map leaves there, after the loop, just the cells of
        // paragraphs no longer in the list. Each paragraph must occur once in the snapshot, as the
        // map holds one cell for it.
        ParagraphCellItem *cell = m_cells.take(paragraph.get());
        if (!cell) {
            cell = new ParagraphCellItem(paragraph, m_list.param().mainFont, toggleRoom);
            cell->setZValue(m_z);
            cell->setDragStarter([this](ParagraphCellItem &dragged, QWidget *source) {
                // Started after the event: the drag runs its own loop, and a drop rebuilds the cells.
                QTimer::singleShot(0, this, [this, paragraph = dragged.paragraph(), source = QPointer<QWidget>(source)] {
                    // The timer holds the paragraph, not the cell, because the cell may be deleted
                    // before it fires; startDrag finds the current one.
                    startDrag(paragraph, source);
                });
            });
            cell->setMenuRequester([this](ParagraphCellItem &pressed, QPoint screenPoint, QWidget *view) {
                // Shown after the event: a choice may rebuild the cells.
                QTimer::singleShot(0, this, [this, paragraph = pressed.paragraph(), screenPoint, view = QPointer<QWidget>(view)] {
                    showParagraphMenu(paragraph, screenPoint, view);
                });
            });
            m_scene->addItem(cell);
        } else if (snapshot.isReloaded(paragraph.get())) {
            cell->rebind();
        }
        // Kept cells get this as well: a marker is worked out from the snapshot and the place in
        // it, which can change while the paragraph itself does not.
        cell->setMarker(markerFor(snapshot, i));
        showTogglePlaceholderOf(*cell);
        cell->noteShownValues();
        kept.insert(paragraph.get(), cell);
    }
    bool editedGone = false;
    for (ParagraphCellItem *gone : std::as_const(m_cells)) {
        // The editor lets go before its cell is deleted, but the report waits until the new map
        // and frames are in place, so the controller hears of it once the view matches the
        // snapshot.
        if (m_editor->paragraph() == gone->paragraph()) {
            m_editor->unbind();
            editedGone = true;
        }
        delete gone;
    }
    m_cells = std::move(kept);
    showTempCells(snapshot);
    placeCells(frames);
    if (editedGone)
        reportEditingEnded();
    // The edited cell shows its stored text again when it was reloaded (a split keeps the first part).
    if (const auto edited = m_editor->paragraph(); edited && snapshot.isReloaded(edited.get())) {
        // The stored text may now be shorter than the caret's place: after a split at 5, a caret
        // at 8 is bound at 5.
        const int caret = m_editor->textCursor().position();
        m_editor->bind(edited, frames.cellFrames.value(edited->recordName().value_or(QString())), toggleRoom,
                       std::min(caret, edited->attributedText().length()));
    }
}

std::optional<TextListView::ShownCell> TextListLayer::shownCell(const persistence::TParagraph &paragraph) const
{
    const ParagraphCellItem *cell = m_cells.value(&paragraph);
    if (!cell)
        return std::nullopt;
    ShownCell shown;
    shown.indentLevel = cell->shownValues().indentLevel;
    shown.isExpanded = cell->shownValues().isExpanded;
    shown.paragraphType = cell->shownValues().paragraphType;
    shown.toggleType = cell->shownValues().toggleType;
    // While a paragraph is edited the editor's document is what the user sees, so it comes before
    // the text the cell last drew.
    if (m_editor->paragraph().get() == &paragraph)
        shown.text = text::documentText(*m_editor->document());
    else if (cell->shownText())
        shown.text = *cell->shownText();
    else
        shown.text = paragraph.attributedText();  // shows the stored text at its next draw
    return shown;
}

void TextListLayer::showStoredText(const persistence::TParagraph &paragraph)
{
    ParagraphCellItem *cell = m_cells.value(&paragraph);
    if (!cell)
        return;
    cell->rebind();
    if (const auto edited = m_editor->paragraph(); edited.get() == &paragraph) {
        const int caret = m_editor->textCursor().position();
        // Read before the bind so that a refresh neither loses the keyboard focus nor takes it
        // when the editor did not have it.
        const bool focused = m_editor->hasFocus();
        m_editor->bind(edited, QRectF(cell->pos(), cell->boundingRect().size()), cell->toggleRoom(),
                       std::min(caret, edited->attributedText().length()));
        if (focused)
            m_editor->setFocus(Qt::OtherFocusReason);
    }
}

void TextListLayer::rebindCell(const persistence::TParagraph &paragraph)
{
    if (ParagraphCellItem *cell = m_cells.value(&paragraph)) {
        // The editor is left as it is, unlike in showStoredText, so an edit in progress keeps its
        // text and caret.
        cell->rebind();
        cell->noteShownValues();
    }
}

void TextListLayer::updateToggleButton(const persistence::TParagraph &paragraph)
{
    // A list style changes what the paragraph before it shows too (an empty toggle's line).
    const TextSnapshot &snapshot = m_list.snapshot();
    for (int i = 0; i < snapshot.main().size(); ++i) {
        if (ParagraphCellItem *cell = m_cells.value(snapshot.main()[i].get())) {
            cell->setMarker(markerFor(snapshot, i));
            showTogglePlaceholderOf(*cell);
        }
    }
    if (ParagraphCellItem *cell = m_cells.value(&paragraph)) {
        cell->noteShownValues();
        cell->update();
    }
}

void TextListLayer::showTogglePlaceholderOf(ParagraphCellItem &cell) const
{
    cell.setTogglePlaceholder(showsTogglePlaceholder(cell.paragraph()), m_list.param().cvLeftInset,
                              m_list.param().cvParagraphHeightGap);
}

void TextListLayer::placeCells(const CellFrames &frames)
{
    const double toggleRoom = m_list.param().cvToggleLeftInset;
    for (ParagraphCellItem *cell : std::as_const(m_cells))
        cell->setFrame(frames.cellFrames.value(cell->paragraph()->recordName().value_or(QString())));
    // Temporary cells go by position, so they must be in the order of the snapshot's list;
    // applySnapshot therefore calls showTempCells before placing.
    for (int i = 0; i < m_tempCells.size(); ++i)
        m_tempCells[i]->setFrame(frames.tempLocations.value(i));
    if (const auto edited = m_editor->paragraph())
        m_editor->setFrame(frames.cellFrames.value(edited->recordName().value_or(QString())), toggleRoom);
}

void TextListLayer::applyFrames(const CellFrames &frames)
{
    placeCells(frames);
}

void TextListLayer::focusItem(int item, int caret)
{
    const auto paragraph = m_list.paragraphAt(item);
    ParagraphCellItem *cell = paragraph ? m_cells.value(paragraph.get()) : nullptr;
    if (!cell)
        return;
    // The editor's present paragraph decides what is reported: going from one paragraph to another
    // ends one session and begins the next, while a new caret in the same paragraph reports
    // neither.
    const auto previous = m_editor->paragraph();
    if (previous && previous != paragraph) {
        if (ParagraphCellItem *old = m_cells.value(previous.get())) {
            old->rebind();
            old->setEditing(false);
        }
        // The paragraph left ends its typing before the next one begins, as two cells' editors would.
        reportEditingEnded();
    }
    cell->setEditing(true);
    m_editor->bind(paragraph, QRectF(cell->pos(), cell->boundingRect().size()), cell->toggleRoom(), caret);
    // Bound before it is focused, so the focus-in handler already finds the new paragraph.
    m_editor->setFocus(Qt::OtherFocusReason);
    if (previous != paragraph)
        reportEditingBegan();
    emit revealRequested(cell->sceneBoundingRect());
}

bool TextListLayer::pressAt(const QPointF &notePoint)
{
    if (!m_scene)
        return false;
    ParagraphCellItem *cell = nullptr;
    // Items come topmost first; the editor, drop shapes and temporary cells are passed over to
    // reach the cell beneath.
    for (QGraphicsItem *item : m_scene->items(notePoint)) {
        if (isShownParagraphCell(item)) {
            cell = static_cast<ParagraphCellItem *>(item);
            break;
        }
    }
    if (!cell)
        return false;
    const std::optional<int> item = m_list.snapshot().indexOf(cell->paragraph().get());
    if (!item)
        return false;
    const QPointF local = cell->mapFromScene(notePoint);
    const auto &paragraph = cell->paragraph();
    const double line = QFontMetricsF(m_list.param().mainFont, &pointPaintDevice()).height();
    if (paragraph->toggleTypeValue() == TToggleType::Toggle) {
        // A toggle's button is as high as one line and lies in the left-hand room; in a text
        // paragraph, a press lower down in that room goes on to place the caret.
        if (local.x() < cell->toggleRoom() && local.y() < line) {
            endEditing();
            m_list.toggleExpanded(*item);
            return true;
        }
        if (cell->showsTogglePlaceholder() && cell->togglePlaceholderRect().contains(local)) {
            m_list.addChildToEmptyToggle(*item);
            return true;
        }
    }
    if (paragraph->paragraphType().value_or(0) != qint16(persistence::TParagraphType::Text))
        return false;
    // The caret goes where the press fell in the text; a press in the marker room (the paragraph's drag
    // handle, which the cell takes too) puts it at the start of that line, so a plain click still types.
    QTextDocument probe;
    // The stored text is laid out in a throwaway document at the width left beside the toggle
    // room, so that positions can be hit-tested: a cell 300 wide with 24 of room leaves 276. The
    // floor of 10 keeps a very narrow cell from giving a zero or negative width.
    layoutTextDocument(probe, paragraph->attributedText(), m_list.param().mainFont,
                       std::max(10.0, cell->boundingRect().width() - cell->toggleRoom()));
    const QPointF inText(std::max(0.0, local.x() - cell->toggleRoom()), local.y());
    const int caret = std::max(0, probe.documentLayout()->hitTest(inText, Qt::FuzzyHit));
    if (m_editor->paragraph() == paragraph) {
        QTextCursor cursor = m_editor->textCursor();
        // characterCount includes the closing block separator, so 5 typed characters give 6 and a
        // last caret position of 5. The limit is needed because the probe used the stored text,
        // which may differ from the editor's.
        cursor.setPosition(std::min(caret, m_editor->document()->characterCount() - 1));
        m_editor->setTextCursor(cursor);
        m_editor->setFocus(Qt::MouseFocusReason);
        return true;
    }
    focusItem(*item, caret);
    return true;
}

bool TextListLayer::editorTakesPressAt(const QPointF &notePoint) const
{
    return m_editor->isVisible() && m_editor->contains(m_editor->mapFromScene(notePoint));
}

bool TextListLayer::isDragHandleAt(const QPointF &notePoint) const
{
    if (!m_scene)
        return false;
    for (QGraphicsItem *item : m_scene->items(notePoint)) {
        if (!isShownParagraphCell(item))
            continue;
        const auto *cell = static_cast<const ParagraphCellItem *>(item);
        const QPointF local = cell->mapFromScene(notePoint);
        if (local.x() >= cell->toggleRoom())
            return false;
        const double line = QFontMetricsF(m_list.param().mainFont, &pointPaintDevice()).height();
        // The first line of a toggle's room is its button, not a handle: with a line of 18, y 10
        // is refused and y 30 can start a drag. Other paragraphs can be dragged by the room's full
        // height.
        return !(cell->paragraph()->toggleTypeValue() == TToggleType::Toggle && local.y() < line);
    }
    return false;
}

bool TextListLayer::isEditing() const
{
    return m_editor->paragraph() != nullptr && m_editor->hasFocus();
}

void TextListLayer::endEditing()
{
    // A copy of the shared pointer, as unbind makes the editor let go of its own. With nothing
    // bound this reports nothing, so callers need not ask first.
    const auto edited = m_editor->paragraph();
    if (edited) {
        if (ParagraphCellItem *cell = m_cells.value(edited.get())) {
            cell->rebind();
            cell->setEditing(false);
        }
    }
    // Focus goes while the paragraph is still bound, so the editor's focus-out handler runs with
    // it in place.
    m_editor->clearFocus();
    m_editor->unbind();
    // Told last: what the list's owner does on hearing it finds the editor put away.
    if (edited)
        reportEditingEnded();
}

void TextListLayer::reportEditingBegan()
{
    if (m_reportsEditing)
        m_list.cellDidBeginEditing();
}

void TextListLayer::reportEditingEnded()
{
    if (m_reportsEditing)
        m_list.cellDidEndEditing();
}

void TextListLayer::startDrag(const std::shared_ptr<persistence::TParagraph> &paragraph, QPointer<QWidget> source)
{
    const auto item = m_list.snapshot().indexOf(paragraph.get());
    ParagraphCellItem *cell = m_cells.value(paragraph.get());
    // This runs from a timer, by when the paragraph, its cell or the view may be gone. No drag
    // item has been asked for yet, so no dragEnded is due.
    if (!item || !cell || !source || !m_scene)
        return;
    endEditing();
    // From here on each way out calls dragEnded.
    const ITextDragItem dragItem = m_list.dragItemForParagraph(*item);
    auto *mime = new QMimeData;
    if (!dragItem.writeTo(*mime)) {
        delete mime;
        m_list.dragEnded();
        return;
    }
    // The lifted unit as it shows, on a green wash.
    QRectF lifted;
    for (const auto &member : paragraphWithVisibleDescendants(paragraph, m_list.snapshot())) {
        if (ParagraphCellItem *shown = m_cells.value(member.get()))
            lifted = lifted.united(shown->sceneBoundingRect());
    }
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    if (!lifted.isEmpty()) {
        // At most 1200 by 800, drawn at full size: a unit of 500 by 2000 shows its upper 500 by
        // 800, cut rather than shrunk.
        QPixmap picture(lifted.size().toSize().boundedTo(QSize(1200, 800)));
        picture.fill(QColor(0, 255, 0, 64));
        QPainter painter(&picture);
        m_scene->render(&painter, QRectF(QPointF(), picture.size()), QRectF(lifted.topLeft(), picture.size()));
        painter.end();
        drag->setPixmap(picture);
    }
    // Blocks in its own event loop until the drag is dropped or given up; the clean-up after it
    // runs in either case. Qt deletes the drag object.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_list.dragEnded();
    clearDropFeedback();
}

void TextListLayer::dragDropEvent(QEvent *event, const QPointF &notePoint)
{
    // Handled first because a leave event is no QDropEvent, and the cast below would be invalid
    // for it.
    if (event->type() == QEvent::DragLeave) {
        clearDropFeedback();
        return;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    // The source is set for drags begun in this program; if the list also has dragged objects of
    // its own the drop is a move, otherwise a copy.
    const bool local = drop->source() != nullptr && !m_list.dragObjects().isEmpty();
    const Qt::DropAction action = local ? Qt::MoveAction : Qt::CopyAction;
    switch (event->type()) {
    case QEvent::DragEnter:
        // Entering is always taken so that the moves that follow are seen; each move proposes or refuses.
        drop->setDropAction(action);
        drop->accept();
        break;
    case QEvent::DragMove: {
        const DropTargetResult found = m_list.dropTargetAt(notePoint, local);
        showDropFeedback(found.feedback);
        if (found.target) {
            drop->setDropAction(action);
            drop->accept();
        } else {
            drop->ignore();
        }
        break;
    }
    case QEvent::Drop: {
        clearDropFeedback();
        const DecodedDragItem read = ITextDragItem::readFrom(*drop->mimeData());
        if (!read.item) {
            qWarning().noquote() << "Dropped paragraphs refused:" << read.error;
            drop->ignore();
            break;
        }
        // The controller decides again here, even if the last move showed a target, and its
        // refusal leaves the event ignored.
        if (m_list.performDrop(*read.item, local, notePoint)) {
            drop->setDropAction(action);
            drop->accept();
        } else {
            drop->ignore();
        }
        break;
    }
    default:
        break;
    }
}

void TextListLayer::showDropFeedback(const QList<DropFeedback> &feedback)
{
    clearDropFeedback();
    if (!m_scene)
        return;
    for (const DropFeedback &shape : feedback) {
        auto *rect = new QGraphicsRectItem(shape.rect);
        rect->setPen(Qt::NoPen);
        rect->setBrush(shape.kind == DropFeedback::Kind::ParentHighlight ? QColor(0, 122, 255, 26)
                                                                          : QColor(0, 0, 255, 128));
        rect->setZValue(m_z + 0.75);
        rect->setAcceptedMouseButtons(Qt::NoButton);
        m_scene->addItem(rect);
        m_dropLines.append(rect);
    }
}

void TextListLayer::clearDropFeedback()
{
    if (m_scene)
        qDeleteAll(m_dropLines);
    m_dropLines.clear();
}

void TextListLayer::showParagraphMenu(const std::shared_ptr<persistence::TParagraph> &paragraph, QPoint screenPoint,
                                      QPointer<QWidget> view)
{
    // The timer may fire after the view or the paragraph has gone.
    if (!view || !m_list.snapshot().indexOf(paragraph.get()))
        return;
    QMenu menu(view);
    QHash<QAction *, ParagraphMenuAction> actions;
    for (const ParagraphMenuItem &entry : paragraphMenuItems(paragraph.get(), m_coversOffered))
        actions.insert(menu.addAction(entry.title), entry.action);
    ui::fitMenuToItems(menu);
    QAction *chosen = menu.exec(screenPoint);
    // The paragraph may have moved or gone while the menu was open.
    const auto item = m_list.snapshot().indexOf(paragraph.get());
    if (!chosen || !item || !actions.contains(chosen))
        return;
    switch (actions.value(chosen)) {
    case ParagraphMenuAction::Delete:
        // Typing ends first here and for a cover, so the controller acts on a paragraph no longer
        // in the editor; the other two choices leave the editor bound.
        endEditing();
        m_list.deleteParagraph(*item);
        break;
    case ParagraphMenuAction::Cover:
        endEditing();
        m_list.coverParagraph(*item);
        break;
    case ParagraphMenuAction::UnCover:
        m_list.uncoverParagraph(*item);
        break;
    case ParagraphMenuAction::ListStyle:
        // The layer changes nothing itself; whatever is connected to the signal takes over with
        // the item number and the place of the press.
        emit listStyleRequested(*item, screenPoint, view);
        break;
    }
}

}  // namespace textnotes
