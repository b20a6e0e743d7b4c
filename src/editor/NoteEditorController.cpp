#include "editor/NoteEditorController.h"

#include "editor/ZoomPolicy.h"
#include "overlay/FloatingView.h"
#include "overlay/PasteboardFormat.h"
#include "overlay/SelectionGate.h"
#include "pdfview/IPDFView.h"
#include "peninput/FloatingSelectionView.h"
#include "peninput/NotePenInput.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/store/ManagedObjectContext.h"

#include <QClipboard>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPen>
#include <QPointer>

namespace editor {

namespace {

// The outline drawn around each selected record (a cosmetic pen: the same width at every zoom).
QPainterPath selectionPath(const QList<overlay::IndexedRecord> &records)
{
    QPainterPath path;
    for (const overlay::IndexedRecord &record : records)
        path.addRect(record.bounds.adjusted(-3, -3, 3, 3));
    return path;
}

}  // namespace

NoteEditorController::NoteEditorController(persistence::PersistenceManager &manager,
                                           persistence::HistoryManager *history, QWidget *parent)
    : QObject(parent), m_manager(manager), m_history(history), m_pdfView(std::make_unique<pdfview::IPDFView>(parent))
{
    m_pdfView->setMydelegate(this);
    m_pdfView->setUp();
    canvas::NoteCanvasView &view = canvas();
    m_floatingView = std::make_unique<overlay::FloatingView>(*view.scene(), manager,
                                                             canvas::NoteCanvasView::kOverlayLayerZ);
    m_selectionOutline = new QGraphicsPathItem;
    QPen pen(QColor(0, 122, 255), 1.5, Qt::DashLine);
    pen.setCosmetic(true);
    m_selectionOutline->setPen(pen);
    m_selectionOutline->setZValue(canvas::NoteCanvasView::kSelectionLayerZ);
    view.scene()->addItem(m_selectionOutline);

    connect(&view, &canvas::NoteCanvasView::viewportChanged, this, [this] { syncPageFrames(); });
    connect(m_floatingView.get(), &overlay::FloatingView::selectionChanged, this, [this] {
        m_selectionOutline->setPath(selectionPath(m_floatingView->selectedRecords()));
        emit selectionChanged();
    });
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
    view.setFocusPolicy(Qt::StrongFocus);
    // Installed after the editor's own filter, so the pen sees pointer events first.
    m_penInput = std::make_unique<peninput::NotePenInput>(view, *m_floatingView, manager);
}

NoteEditorController::~NoteEditorController()
{
    canvas().viewport()->removeEventFilter(this);
    canvas().removeEventFilter(this);
    m_penInput->selectionView().flushBeforeClosing();
    m_penInput.reset();
    m_floatingView.reset();
    m_pdfView->tearDown();
}

QWidget *NoteEditorController::widget() const
{
    return m_pdfView->canvasView();
}

canvas::NoteCanvasView &NoteEditorController::canvas() const
{
    return *m_pdfView->canvasView();
}

bool NoteEditorController::openNote(const store::ObjectID &id, int page)
{
    auto found = m_manager.mainThreadManagedObjectContext()->existingObjectWithID(id);
    auto note = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
    if (!note)
        return false;
    closeNote();
    m_note = note;
    m_pendingPage = std::max(page, 0);
    m_openingFit.start();
    m_pdfView->loadNote(note);
    if (!m_floatingView->openNote(id))
        qWarning().noquote() << "The note's annotations could not be shown:" << note->recordName().value_or(QString());
    syncPageFrames();
    emit noteOpened();
    return true;
}

void NoteEditorController::closeNote()
{
    if (!m_note)
        return;
    // Strokes still waiting for their deferred save are written before the note goes.
    m_penInput->selectionView().flushBeforeClosing();
    m_floatingView->closeNote();
    m_selectionOutline->setPath({});
    m_pdfView->tearDown();
    m_note.reset();
    m_frameSync.reset();
    m_pendingPage.reset();
    m_openingFit.stop();
}

void NoteEditorController::reloadPages()
{
    if (!m_note)
        return;
    if (!m_pdfView->hasDocument() || m_pdfView->layout().pageCount() == 0) {
        m_pendingPage = m_pendingPage.value_or(0);
        m_openingFit.start();
    }
    m_pdfView->tearDown();
    m_frameSync.reset();
    m_pdfView->loadNote(m_note);
    syncPageFrames();
}

std::optional<QString> NoteEditorController::openNoteRecordName() const
{
    return m_note ? m_note->recordName() : std::nullopt;
}

void NoteEditorController::showPage(int page)
{
    const pdf::NoteLayout layout = m_pdfView->layout();
    if (layout.pageCount() == 0) {
        m_pendingPage = std::max(page, 0);
        return;
    }
    const QRectF rect = layout.pageRect(std::clamp(page, 0, layout.pageCount() - 1));
    canvas::NoteCanvasView &view = canvas();
    view.setContentOffset(QPointF(view.noteViewport().contentOffset().x(), rect.top() * view.noteViewport().zoomScale()));
}

void NoteEditorController::flushPendingSaves()
{
    m_penInput->selectionView().flushBeforeClosing();
}

bool NoteEditorController::hasSelection() const
{
    return m_note && !m_floatingView->selection().isEmpty();
}

bool NoteEditorController::pasteboardHasAnnotations()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(overlay::kPasteboardType);
}

bool NoteEditorController::perform(EditorCommand command)
{
    if (!m_note)
        return false;
    canvas::NoteCanvasView &view = canvas();
    switch (command) {
    case EditorCommand::None:
        return false;
    case EditorCommand::Delete:
        if (m_floatingView->selection().isEmpty())
            return false;
        m_floatingView->deleteSelection();
        return true;
    case EditorCommand::Copy: {
        if (m_textCopy && m_textCopy())
            return true;
        if (m_floatingView->selection().isEmpty())
            return false;
        auto data = std::make_unique<QMimeData>();
        data->setData(overlay::kPasteboardType, m_floatingView->copySelection());
        QGuiApplication::clipboard()->setMimeData(data.release());
        return true;
    }
    case EditorCommand::Paste: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(overlay::kPasteboardType))
            return false;
        const QRectF visible = view.noteViewport().visibleNoteRect();
        const QPointF point = m_pasteWalk.next(visible.center(), visible.top() + 20, visible.bottom() - 20);
        return m_floatingView->paste(data->data(overlay::kPasteboardType), point);
    }
    case EditorCommand::Undo:
        return historyStep(true);
    case EditorCommand::Redo:
        return historyStep(false);
    case EditorCommand::DeselectAll:
        if (m_floatingView->selection().isEmpty())
            return false;
        m_floatingView->deselectAll();
        return true;
    case EditorCommand::ZoomIn:
    case EditorCommand::ZoomOut: {
        const double zoom = view.noteViewport().zoomScale();
        const double next = command == EditorCommand::ZoomIn ? ZoomPolicy::zoomedIn(zoom) : ZoomPolicy::zoomedOut(zoom);
        view.zoomAround(QPointF(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0), next);
        return true;
    }
    }
    return false;
}

bool NoteEditorController::historyStep(bool isUndo)
{
    if (!m_history || !m_note || m_isUndoing)
        return false;
    peninput::StrokeSaver &strokes = m_penInput->selectionView().saver();
    if (strokes.countdown() > 0 || strokes.strokeInProgress()) {
        // Strokes waiting for their save are written first; the step runs once they are.
        QPointer<NoteEditorController> self(this);
        m_penInput->selectionView().flushPendingStrokeSave([self, isUndo] {
            if (self)
                self->historyStep(isUndo);
        });
        return true;
    }
    const std::optional<QString> name = m_note->recordName();
    if (!name)
        return false;
    // The records the step deletes or brings back may be selected: their change is this editor's own.
    m_floatingView->markSelectionAsLocalChange();
    m_floatingView->deselectAll();
    m_isUndoing = true;
    QPointer<NoteEditorController> self(this);
    auto finished = [self] {
        if (!self)
            return;
        self->m_isUndoing = false;
        if (self->m_historyStepFinished)
            self->m_historyStepFinished();
    };
    const auto context = m_history->setUpHistoryContext();
    const bool started = isUndo ? m_history->undo(*name, context, finished) : m_history->redo(*name, context, finished);
    if (!started)
        m_isUndoing = false;
    return started;
}

void NoteEditorController::syncPageFrames()
{
    if (!m_note)
        return;
    // The layout the canvas shows (the page view hands it over after its own layout changed).
    const std::shared_ptr<const canvas::CanvasDocument> shown = canvas().document();
    if (!shown || shown->layout.pageCount() == 0)
        return;
    const pdf::NoteLayout &layout = shown->layout;
    if (m_frameSync.needsRebuild(layout, layout.widestWidth()))
        m_floatingView->pageFrames().rebuildPdf(layout, layout.widestWidth(), !m_note->isNotebook().value_or(false),
                                                false);
    canvas::NoteCanvasView &view = canvas();
    const double viewWidth = view.noteViewport().viewSize().width();
    if (const auto scale = m_openingFit.scaleFor(viewWidth, layout.widestWidth(), view.noteViewport().zoomScale())) {
        // The note opens (and stays, while the pane settles) with its widest page fitting the view, at
        // its page until the user scrolls.
        const double top = m_pendingPage ? -1 : view.noteViewport().contentOffset().y() / view.noteViewport().zoomScale();
        view.setZoomScale(*scale);
        if (m_pendingPage) {
            const int page = *m_pendingPage;
            m_pendingPage.reset();
            showPage(page);
        } else {
            view.setContentOffset(QPointF(view.noteViewport().contentOffset().x(), top * *scale));
        }
    }
}

void NoteEditorController::tapAt(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers)
{
    canvas::NoteCanvasView &view = canvas();
    const QPointF point = view.noteViewport().notePointAt(viewPoint);
    const bool wasSelecting = !m_floatingView->selection().isEmpty();
    const auto outcome = m_floatingView->tapSelect(point, modifiers, view.noteViewport().zoomScale(), false, wasSelecting);
    if (!outcome.taken && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        m_floatingView->deselectAll();
}

bool NoteEditorController::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_note)
        return false;
    canvas::NoteCanvasView &view = canvas();
    if (watched == view.viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            view.setFocus(Qt::MouseFocusReason);
            tapAt(mouse->position(), mouse->modifiers());
            return true;
        }
    }
    if (watched == &view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const EditorCommand command = commandForKey(key->key(), key->modifiers());
        if (command != EditorCommand::None) {
            perform(command);
            return true;
        }
    }
    return false;
}

double NoteEditorController::minZoomScale()
{
    return ZoomPolicy::kMinimum;
}

double NoteEditorController::maxZoomScale()
{
    return ZoomPolicy::kMaximum;
}

void NoteEditorController::applyZoomScale()
{
    m_pdfView->setScaleFactor(ZoomPolicy::clamp(m_pdfView->scaleFactor()));
}

void NoteEditorController::pdfDocumentReloaded()
{
    syncPageFrames();
}

void NoteEditorController::closeNotePane(bool)
{
    if (m_closePane)
        m_closePane();
    else
        closeNote();
}

void NoteEditorController::openReplacementNote(const std::shared_ptr<persistence::Note> &note)
{
    if (note)
        openNote(note->objectID(), 0);
}

}  // namespace editor
