/*
 * Runs the editing of one free text box at a time: it starts the edit, shows the accessory bar and
 * the font and style editors, and routes keys and presses to the box. beginEditing wraps the box's
 * end callback, so the end of an edit queues finished(), which takes down the bar, session and
 * popover unless another edit has begun. isEditing() is the gate for using m_box. Caret and
 * selection changes go out through reportSelection, which drops repeats.
 */
#include "editor/FreeTextEditingHost.h"

#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IAnnotLayer.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/ui/MenuFitting.h"
#include "platform/ui/Popover.h"
#include "textboxes/FontBase.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontEditViewController.h"
#include "textstyles/FontStyleViewController.h"
#include "textstyles/FreeTextAccessoryBar.h"
#include "textstyles/FreeTextBoxSession.h"
#include "textstyles/TextStylePalette.h"
#include "textstyles/TextStylePresetReceiver.h"
#include "toolbars/TextStylePresetStore.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace editor {

FreeTextEditingHost::FreeTextEditingHost(canvas::NoteCanvasView &view, overlay::FloatingView &overlay,
                                         persistence::PersistenceManager &manager, QObject *parent)
    : QObject(parent), m_view(view), m_overlay(overlay), m_manager(manager)
{
}

// The cleanup is repeated here because finished() cannot be relied on: the end callback only
// queues it with this host as context, and Qt drops such a call once the host is destroyed.
FreeTextEditingHost::~FreeTextEditingHost()
{
    // The box outlives this host (the overlay owns it): its edit ends here, so that its callbacks no
    // longer lead here.
    if (isEditing())
        m_box->endEditing();
    if (m_stylePopover)
        m_stylePopover->deleteLater();
    m_session.reset();
    if (m_bar)
        m_bar->deleteLater();
}

bool FreeTextEditingHost::isEditing() const
{
    // m_boxAlive is tested first, so that m_box is not followed once m_boxAlive is empty.
    return m_boxAlive && m_box && m_box->isEditing();
}

textstyles::FreeTextAccessoryBar *FreeTextEditingHost::accessoryBar() const
{
    return m_bar.data();
}

annotations::FreeTextBoxItem *FreeTextEditingHost::editingBox() const
{
    return isEditing() ? m_box : nullptr;
}

// Answers false, with the current edit left running, when the record has no layer or its layer no
// text box. Otherwise the steps depend on their order: the end callback is hooked before the edit
// starts, the presets are loaded before the session that takes them, and the session exists before
// the bar that is built on it.
bool FreeTextEditingHost::beginEditing(const QString &recordName, std::optional<QPointF> scenePoint)
{
    annotations::IAnnotLayer *layer = m_overlay.layers().layer(recordName);
    annotations::FreeTextBoxItem *box = layer ? layer->freeTextBox() : nullptr;
    if (!box)
        return false;
    // endEditing() works on m_box, so the old edit must end before m_box is pointed at the new
    // box.
    if (isEditing())
        endEditing();
    m_box = box;
    m_boxAlive = box;
    // The owner's callback stays first: it stores or deletes the record.
    std::function<void()> ownerEnd = box->endEditingCallback;
    box->endEditingCallback = [this, ownerEnd, box] {
        // Putting the owner's callback back destroys this closure: only locals from here on.
        FreeTextEditingHost *host = this;
        const std::function<void()> owner = ownerEnd;
        box->endEditingCallback = owner;
        if (owner)
            owner();
        // Queued, so that the box's own endEditing() has returned before m_box is cleared and the
        // session destroyed. With the host as context, the call is dropped if the host goes first.
        QTimer::singleShot(0, host, [host] { host->finished(); });
    };
    // filterEvent picks up keys on the view, so the view needs the keyboard focus for typing to
    // reach the box.
    m_view.setFocus(Qt::OtherFocusReason);
    box->beginEditing();
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    if (scenePoint) {
        const QPointF local = box->mapFromScene(*scenePoint);
        // The layout counts from the box's own origin, hence the mapping from the scene. A fuzzy
        // hit takes the nearest position, and -1 leaves the caret at the end of the text.
        const int position = box->document()->documentLayout()->hitTest(local, Qt::FuzzyHit);
        if (position >= 0)
            cursor.setPosition(position);
    }
    box->setTextCursor(cursor);

    reloadPresets();
    m_session = std::make_unique<textstyles::FreeTextBoxSession>(textstyles::FontCatalogue::shared(), box, m_presets);
    m_bar = new textstyles::FreeTextAccessoryBar(textstyles::FontCatalogue::shared(), *m_session, m_view.viewport());
    connect(m_bar, &textstyles::FreeTextAccessoryBar::editFontClicked, this, [this] { openFontEditor(); });
    connect(m_bar, &textstyles::FreeTextAccessoryBar::doneClicked, this, [this] { endEditing(); });
    connect(m_bar, &textstyles::FreeTextAccessoryBar::newStyleClicked, this, [this] { openStyleEditor(std::nullopt); });
    connect(m_bar, &textstyles::FreeTextAccessoryBar::editStyleClicked, this, [this](int index) { openStyleEditor(index); });
    placeBar();
    m_bar->show();
    emit editingChanged(true);
    // Forgets the last edit's caret; otherwise a new box whose caret has the same stamp would go
    // unreported.
    m_reported = {};
    reportSelection();
    return true;
}

// For a box that was just added. Its hold is taken before beginEditing, so that it is in place
// from the first moment of the edit; that is why the box is looked up here as well.
bool FreeTextEditingHost::beginEditingAddedTextBox(const QString &recordName)
{
    annotations::IAnnotLayer *layer = m_overlay.layers().layer(recordName);
    annotations::FreeTextBoxItem *box = layer ? layer->freeTextBox() : nullptr;
    if (!box)
        return false;
    box->resignHold.hold();
    return beginEditing(recordName);
}

// The filter sees a mouse event before the box does, so the caret read at once would be the one
// from before the click. The queued call runs after the event was delivered.
void FreeTextEditingHost::reportSelectionSoon()
{
    QTimer::singleShot(0, this, [this] { reportSelection(); });
}

void FreeTextEditingHost::reportSelection()
{
    if (!isEditing() || !m_session)
        return;
    const QTextCursor cursor = m_box->textCursor();
    const text::CaretStamp now = text::CaretStamp::of(cursor);
    // Mouse moves ask for a report again and again; an unchanged caret is not signalled twice.
    if (now == m_reported)
        return;
    m_reported = now;
    // Sent as a start and a length: a selection from 3 to 8 goes out as 3 and 5, a bare caret with
    // length 0.
    emit selectionChanged(m_box->attributedText(), cursor.selectionStart(),
                          cursor.selectionEnd() - cursor.selectionStart(), m_session->typingAttributes());
}

// While an edit runs, the box's end callback leads to finished(). Without one, finished() is
// called directly to clear what may be left, for instance when the box is already gone.
void FreeTextEditingHost::endEditing()
{
    if (isEditing())
        m_box->endEditing();
    else
        finished();
}

void FreeTextEditingHost::finished()
{
    // This call may arrive from the queue after beginEditing has started on another box, whose
    // session and bar must then stay.
    if (isEditing())
        return;
    // Read before the session is reset: it tells whether an edit had begun, so that ending twice
    // emits editingChanged(false) only once.
    const bool was = m_session != nullptr;
    if (m_stylePopover)
        m_stylePopover->deleteLater();
    m_session.reset();
    if (m_bar)
        m_bar->deleteLater();
    m_bar.clear();
    m_box = nullptr;
    m_boxAlive.clear();
    if (was)
        emit editingChanged(false);
}

void FreeTextEditingHost::reloadPresets()
{
    // The store is made at the first edit and then kept, while the styles are read anew for each
    // edit.
    if (!m_store)
        m_store = std::make_unique<toolbars::TextStylePresetStore>(m_manager.mainThreadManagedObjectContext());
    m_presets = m_store->loadStyles();
}

// Keeps the bar across the viewport's bottom edge: in a viewport 600 high its top lies at 600
// minus kHeight. filterEvent calls this again at each resize of the viewport.
void FreeTextEditingHost::placeBar()
{
    if (!m_bar)
        return;
    const QRect area = m_view.viewport()->rect();
    m_bar->setGeometry(0, area.height() - textstyles::FreeTextAccessoryBar::kHeight, area.width(),
                       textstyles::FreeTextAccessoryBar::kHeight);
}

QWidget *FreeTextEditingHost::openFontEditor()
{
    if (!isEditing() || !m_session)
        return nullptr;
    // mapFromScene gives a polygon, whose bounding rectangle places the font editor by the box in
    // viewport coordinates.
    const QRect boxRect = m_view.mapFromScene(m_box->sceneBoundingRect()).boundingRect();
    return m_session->presentFontEditor(m_view.viewport(), boxRect);
}

QWidget *FreeTextEditingHost::openStyleEditor(std::optional<int> index)
{
    if (m_stylePopover)
        m_stylePopover->deleteLater();
    const textstyles::FontCatalogue &catalogue = textstyles::FontCatalogue::shared();
    std::unique_ptr<textstyles::FontStyleEditorState> state;
    // Only an index with a preset behind it edits that preset. With three presets, 0 to 2 are
    // edited, while 3 or no index at all starts a new style.
    if (index && *index >= 0 && *index < m_presets.size() && m_presets[*index])
        state = std::make_unique<textstyles::FontStyleEditorState>(catalogue, *m_presets[*index], *index);
    else
        state = std::make_unique<textstyles::FontStyleEditorState>(catalogue);
    auto palette = std::make_unique<textstyles::TextStylePalette>(m_manager.mainThreadManagedObjectContext(),
                                                                  m_manager.factories());
    auto *editor = new textstyles::FontStyleViewController(std::move(state), std::move(palette));
    // m_store must exist by now: beginEditing creates it through reloadPresets() before it makes
    // the bar whose buttons open this editor.
    auto receiver = std::make_shared<textstyles::TextStylePresetReceiver>(*m_store, m_presets);
    receiver->changed = [this] {
        // finished() resets the session at once but deletes the popover later, so a change can
        // still come in with no session or bar left.
        if (m_session)
            m_session->setFonts(m_presets);
        if (m_bar)
            m_bar->rebuild();
    };
    editor->delegate = receiver.get();
    auto *popover = new ui::Popover(editor, m_view.window());
    popover->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *anchor = m_bar ? static_cast<QWidget *>(m_bar.data()) : m_view.viewport();
    if (m_bar && index && *index < m_bar->fontItems().size())
        anchor = m_bar->fontItems()[*index];
    else if (m_bar)
        anchor = m_bar->newStyleItem();
    popover->setSourceView(anchor);
    popover->setPreferredContentSize(textstyles::FontStyleViewController::kPreferredSize);
    // The receiver lives as long as the editor that calls it.
    connect(editor, &QObject::destroyed, this, [receiver] {});
    connect(editor, &textstyles::FontStyleViewController::closeRequested, popover, [popover] { popover->dismiss(); });
    m_stylePopover = popover;
    popover->present();
    return editor;
}

// A resize is handled with or without an edit. Without one, only a left double click on the
// selected text box matters. During an edit, presses inside the box pass through to it, keys on
// the view are sent to it, and a press elsewhere ends the edit first.
FreeTextEditingHost::Handling FreeTextEditingHost::filterEvent(QObject *watched, QEvent *event)
{
    const bool onViewport = watched == m_view.viewport();
    if (onViewport && event->type() == QEvent::Resize) {
        placeBar();
        return Handling::NotMine;
    }
    if (!isEditing()) {
        if (onViewport && event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QStringList selection = m_overlay.selection();
            // Only a sole selection can be entered this way; with several objects selected the
            // double click stays with the editor.
            if (mouse->button() == Qt::LeftButton && selection.size() == 1) {
                const QPointF scenePoint = m_view.mapToScene(mouse->position().toPoint());
                annotations::IAnnotLayer *layer = m_overlay.layers().layer(selection.first());
                annotations::FreeTextBoxItem *box = layer ? layer->freeTextBox() : nullptr;
                if (box && box->sceneBoundingRect().contains(scenePoint) && beginEditing(selection.first(), scenePoint))
                    return Handling::Consumed;
            }
        }
        return Handling::NotMine;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // A drag may have changed the selection in the box; the event itself still goes on to the
        // editor.
        if (onViewport)
            reportSelectionSoon();
        return Handling::NotMine;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (onViewport) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPointF scenePoint = m_view.mapToScene(mouse->position().toPoint());
            if (m_box->sceneBoundingRect().contains(scenePoint)) {
                reportSelectionSoon();
                return Handling::PassThrough;
            }
            // A click elsewhere ends the edit and then does what it does.
            endEditing();
        }
        return Handling::NotMine;
    case QEvent::ContextMenu:
        if (onViewport) {
            auto *menuEvent = static_cast<QContextMenuEvent *>(event);
            if (!m_box->sceneBoundingRect().contains(m_view.mapToScene(menuEvent->pos())))
                return Handling::NotMine;
            QMenu menu(m_view.viewport());
            QAction *style = menu.addAction(tr("Style"));
            ui::fitMenuToItems(menu);
            // exec() waits for the choice and returns null when the menu is dismissed, which does
            // not match the action, so the font editor stays closed.
            if (menu.exec(menuEvent->globalPos()) == style)
                openFontEditor();
            return Handling::Consumed;
        }
        return Handling::NotMine;
    case QEvent::KeyPress:
        if (watched == &m_view) {
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                endEditing();
                return Handling::Consumed;
            }
            // Straight to the box: the canvas scrolls with arrows, Space, Home and End otherwise.
            QCoreApplication::sendEvent(m_view.scene(), event);
            // sendEvent returns only after the scene has handled the key, so the caret is already
            // up to date and no queued report is needed.
            reportSelection();
            return Handling::Consumed;
        }
        return Handling::NotMine;
    case QEvent::ShortcutOverride:
        // Keys the box takes (Delete, arrows, Ctrl+Z…) are not the editor's menu shortcuts while typing.
        if (watched == &m_view) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which the
            // case above then sends to the box.
            event->accept();
            return Handling::Consumed;
        }
        return Handling::NotMine;
    default: return Handling::NotMine;
    }
}

}  // namespace editor
