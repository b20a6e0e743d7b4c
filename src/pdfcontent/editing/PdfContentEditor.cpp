/*
 * Runs the in-place edit of one paragraph or one image of a PDF page. A press opens a session
 * through beginEditAt, and openTextScreen or openImageScreen lays the editing parts over the page.
 * The session's bound is the shared box: typing, dragging and restyling update the session, and
 * placeScreens then positions the parts from it. finishEditing hands the result to store, which
 * takes the screens down, writes a changed page back into the note and reports through m_stored.
 * closeEditing drops the edit without storing.
 */
#include "pdfcontent/editing/PdfContentEditor.h"

#include "pdfcontent/editing/ParagraphAccessoryBar.h"
#include "pdfcontent/editing/ParagraphLineFit.h"
#include "pdfcontent/editing/ParagraphStyleHost.h"
#include "pdfcontent/editing/ParagraphZoom.h"

#include "annotations/layers/FreeTextFitting.h"

#include "editor/ModeMachine.h"
#include "editor/NoteEditorController.h"
#include "pdfview/IPDFView.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/RecordEditor.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/ui/Popover.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontEditViewController.h"
#include "ui/components/menu/XevMenuController.h"
#include "toolbars/toolbar/PictureSources.h"
#include "transform/EditBoxFrame.h"
#include "transform/SelectionFrameItem.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pdfcontent {

namespace {

constexpr double kOverlayZ = 1e6;  // above the pages, the text list and the overlay's objects
constexpr int kPaperMargin = 3;    // pixels
constexpr int kAccessoryGap = 12;  // pixels between the words and their bar, clear of the frame's handles
constexpr QSize kInputViewSize{400, 400};  // the font editor in the keyboard's place, as in its popover

// Counts lines as the present layout wraps them, so the result changes with the width. A block
// without a layout, or with no lines laid out yet, counts as one, so an empty paragraph still has
// a line.
int laidOutLineCount(const QTextDocument &document)
{
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    return lines;
}

}  // namespace

PdfContentEditor::PdfContentEditor(editor::NoteEditorController &editor, persistence::PersistenceManager &manager)
    : QObject(&editor), m_editor(editor), m_manager(manager)
{
    canvas::NoteCanvasView &view = m_editor.canvas();
    // The text editor and the bars are children of the viewport, not scene items, so they do not
    // travel with the page and must be placed again after a scroll.
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, &PdfContentEditor::placeScreens);
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &PdfContentEditor::placeScreens);
    // Brings the view's key presses, which move an image's box, and its resizes to eventFilter.
    view.installEventFilter(this);
    m_editor.setPdfContentEdit(this);
    m_editor.pdfView().setPDFEditInProgress([this] { return m_session.isOpen(); });
}

// A child of the editor, which closes the screens before it goes: nothing of the editor is touched here.
PdfContentEditor::~PdfContentEditor() = default;

void PdfContentEditor::alert(const QString &message)
{
    // A handler set in m_alert takes the message in place of the box. The box itself is opened
    // without blocking and deletes itself when closed, so callers go on at once.
    if (m_alert) {
        m_alert(message);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"), message, QMessageBox::Ok,
                                m_editor.widget()->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Returns true just when a screen was opened. Unless textOnly is set, an image under the point
// wins over a paragraph; an image lookup that finds nothing or fails falls through to the
// paragraph. A failed paragraph lookup is shown to the user, while finding none returns false
// silently. While an edit is open the call does nothing.
bool PdfContentEditor::beginEditAt(const QPointF &notePoint, bool textOnly)
{
    if (!m_editor.note() || m_session.isOpen())
        return false;
    persistence::NotePDFStorage storage(m_manager.factories());
    pdf::Result<pdf::Document> document = storage.pdfDocument(*m_editor.note());
    if (!document) {
        alert(document.error().message);
        return false;
    }
    const pdf::NoteLayout layout = m_editor.pdfView().layout();
    if (!textOnly) {
        pdf::Result<bool> image = m_session.openImageAt(document.value(), layout, notePoint);
        if (image && image.value()) {
            openImageScreen();
            return true;
        }
    }
    pdf::Result<bool> paragraph = m_session.openParagraphAt(document.value(), layout, notePoint);
    if (!paragraph) {
        alert(paragraph.error().message);
        return false;
    }
    if (!paragraph.value())
        return false;
    openTextScreen();
    return true;
}

void PdfContentEditor::beginTextEditAt(const QPointF &notePoint)
{
    if (m_editor.modes().mode() != editor::CASENAME::PDFEITTEXTSHOULD)
        m_editor.modes().changeCase(editor::CASENAME::PDFEITTEXTSHOULD);
    // Focus in the words is what starts typing: eventFilter sees it arrive and queues beginTyping,
    // so the accessory bar comes without a further click.
    if (beginEditAt(notePoint, true) && m_textEdit)
        m_textEdit->setFocus(Qt::OtherFocusReason);
}

// Makes the row of buttons that stands by the box, in the order of the list. Object names are
// derived from the titles, so "Done" becomes "pdfEdit-Done", and renaming a title renames its
// button for whoever looks it up.
void PdfContentEditor::buildBar(const QList<std::pair<QString, std::function<void()>>> &actions)
{
    auto *bar = new QWidget(m_editor.canvas().viewport());
    bar->setObjectName(QStringLiteral("pdfEditActionBar"));
    bar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (const auto &[title, run] : actions) {
        auto *button = new QToolButton(bar);
        button->setText(title);
        button->setObjectName(QStringLiteral("pdfEdit-") + title);
        // run refers into actions, which may be gone once this call returns, so the lambda keeps
        // its own copy.
        connect(button, &QToolButton::clicked, this, [run = run] { run(); });
        row->addWidget(button);
    }
    // Gives the bar its real height now, which placeScreens needs to stand it clear above the box.
    bar->adjustSize();
    bar->show();
    m_bar = bar;
}

// Builds the paragraph's editor over the page. The order counts: the style host must exist before
// the line height is fitted, the view must have its final zoom before the text is measured at it,
// and the session's bound must be placed on screen before the wrapped lines are counted.
void PdfContentEditor::openTextScreen()
{
    const PDFEditVariables &state = m_session.state();
    m_box = {};
    m_box.view = transform::EditBoxView{true, true, state.bound, 0, std::nullopt, {}};
    m_box.bound = state.bound;
    auto *edit = new QTextEdit(m_editor.canvas().viewport());
    edit->setObjectName(QStringLiteral("pdfParagraphEditor"));
    edit->setFrameShape(QFrame::NoFrame);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->document()->setDocumentMargin(kPaperMargin);
    // Paper under the words: the cut paragraph is not drawn twice while it is typed in.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    edit->setPalette(palette);
    // Without a cut paragraph the editor starts with black 12-point Helvetica.
    const QFont pageFont = state.cut ? state.cut->font.font : QFont(QStringLiteral("Helvetica"), 12);
    m_style = std::make_unique<ParagraphStyleHost>(pageFont, state.cut ? state.cut->look.color : QColor(Qt::black),
                                                   m_session.textAlignment(),
                                                   textstyles::FontCatalogue::shared().hasFamily(pageFont.family()));
    // Forgets what an earlier editor showed. showParagraphLook skips the block formats when
    // nothing differs, and the new document has none of them yet.
    m_shownLook = {};
    edit->setPlainText(state.contents);
    // Remembered so that paragraphTextChanged can tell typed words from a mere change of format.
    m_shownText = state.contents;
    // The words' own edit menu (cut, copy, paste, select) with "Style" as its one item of ours.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QTextEdit::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *menu = editMenu()) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_textEdit->viewport()->mapToGlobal(at));
        }
    });
    // In a QTextEdit mouse presses go to the viewport and focus events to the edit itself, so both
    // are watched.
    m_wordsViewport = edit->viewport();
    m_wordsViewport->installEventFilter(this);
    edit->installEventFilter(this);
    // A paragraph running past the view's sides is brought whole into view before its editor is placed.
    canvas::NoteCanvasView &view = m_editor.canvas();
    if (const std::optional<canvas::NoteViewport> zoomed = zoomedToParagraph(view.noteViewport(), state.bound)) {
        view.setZoomScale(zoomed->zoomScale());
        view.setContentOffset(zoomed->contentOffset());
    }
    edit->show();
    m_textEdit = edit;
    // Connected after the text is set, so that filling the editor is not taken for typing.
    connect(edit, &QTextEdit::textChanged, this, &PdfContentEditor::paragraphTextChanged);
    m_frame = new transform::SelectionFrameItem;
    m_frame->setZValue(kOverlayZ + 2);
    m_editor.canvas().scene()->addItem(m_frame);
    buildBar({{QStringLiteral("Delete"), [this] { deleteParagraph(); }},
              {QStringLiteral("Done"), [this] { finishEditing(); }}});
    setupAccessoryBar();
    fitParagraphLineHeight();
    placeScreens();
    // Counted once the editor has its width, as the starting value that followParagraphSize passes
    // on at the first change.
    m_lineCount = laidOutLineCount(*edit->document());
    m_editor.modes().changeCase(editor::CASENAME::PDFEITTEXTING);
    showEditMenu();
}

// Brings the editor's font, text colour, alignment and line height to the paragraph's look at this
// zoom, writing just what differs. The comparisons also end a loop: a change of format emits
// textChanged, which leads through placeScreens back here.
void PdfContentEditor::showParagraphLook(double zoom)
{
    if (!m_textEdit || !m_style)
        return;
    const ParagraphRestyle look = m_style->drawnLook();
    // Note points are view pixels at zoom 1.
    QFont font = look.font;
    // A 12-point font at zoom 1.5 is shown 18 pixels high. The floor of 1 is needed because QFont
    // takes no pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(look.font.pointSizeF() * zoom))));
    if (m_textEdit->font() != font)
        m_textEdit->setFont(font);
    if (m_textEdit->palette().color(QPalette::Text) != look.color) {
        QPalette palette = m_textEdit->palette();
        palette.setColor(QPalette::Text, look.color);
        m_textEdit->setPalette(palette);
    }
    const ShownLook shown{zoom, m_lineHeight, m_style->alignment()};
    if (shown == m_shownLook)
        return;
    // Recorded before the formats are written, so that the nested call they cause finds nothing to
    // do and returns.
    m_shownLook = shown;
    QTextBlockFormat format;
    format.setAlignment(shown.alignment);
    QTextCursor cursor(m_textEdit->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    // Zero stands for no line height fitted yet and leaves the blocks with the font's own. The
    // height is kept in points and turned into pixels here, so 14 becomes 28 at zoom 2.
    if (m_lineHeight > 0)
        setFixedLineHeight(*m_textEdit->document(), m_lineHeight * zoom);
}

// Finds the line height at which the words stand as tall as the paragraph's box. The look is shown
// twice: first without a line height, to put the right font on the document that is measured, then
// with the fitted one.
void PdfContentEditor::fitParagraphLineHeight()
{
    if (!m_textEdit || !m_style)
        return;
    const double zoom = m_editor.canvas().noteViewport().zoomScale();
    m_lineHeight = 0;
    showParagraphLook(zoom);
    const QRectF bound = m_session.state().bound;
    // Laid out at the view's zoom in the font the words are shown in, measured back in points.
    const double width = bound.width() * zoom + 4;
    const QTextDocument &document = *m_textEdit->document();
    // The search runs in points and the layout in pixels: at zoom 2 a line height of 14 is laid
    // out as 28, and the measured height is halved again. The 4 extra pixels of width are the ones
    // placeScreens gives the editor, so that lines break at the same words.
    m_lineHeight = fitLineHeight(bound.height(), [&](double lineHeight) {
                       return heightWithLineHeight(document, width, lineHeight * zoom) / zoom;
                   }).lineHeight;
    m_session.state().lineHeight = m_lineHeight;
    showParagraphLook(zoom);
}

void PdfContentEditor::paragraphTextChanged()
{
    // Done for changes of format too, since they can alter the height the words need.
    placeScreens();
    // Only the words: a change of their look alone is no edit.
    if (!m_textEdit || m_textEdit->toPlainText() == m_shownText)
        return;
    // Stored before the box is resized: resizing can change formats and call this slot again, and
    // that nested call must see no new words.
    m_shownText = m_textEdit->toPlainText();
    closeEditMenu();  // typing takes the menu away
    followParagraphSize();
}

// Fits the session's box to the words. The text is measured unwrapped, for its longest line, and
// wrapped at the box's present width, both turned from pixels into points; fittingTextBoxSize
// picks the new size from these. When it gives none the box stays, and when it gives one the
// top-left corner keeps its place.
void PdfContentEditor::followParagraphSize()
{
    if (!m_textEdit)
        return;
    const double zoom = m_editor.canvas().noteViewport().zoomScale();
    const QRectF bound = m_session.state().bound;
    const QTextDocument &document = *m_textEdit->document();
    annotations::TextBoxMeasure measure;
    const double lineHeight = m_lineHeight * zoom;
    {
        // Unwrapped: the width of its longest line.
        const std::unique_ptr<QTextDocument> unwrapped(document.clone());
        unwrapped->setDefaultFont(document.defaultFont());
        unwrapped->setDocumentMargin(0);
        unwrapped->setTextWidth(-1);
        if (lineHeight > 0)
            setFixedLineHeight(*unwrapped, lineHeight);
        measure.natural = QSizeF(unwrapped->idealWidth() / zoom, unwrapped->size().height() / zoom);
    }
    measure.fittedAtBoxWidth = QSizeF(bound.width(), heightWithLineHeight(document, bound.width() * zoom + 4, lineHeight) / zoom);
    measure.boxSize = bound.size();
    if (const std::optional<QSizeF> size = annotations::fittingTextBoxSize(m_lineCount, bound, 0, measure, std::nullopt))
        m_session.setBound(QRectF(bound.topLeft(), *size), 0);
    // Renewed after the fitting, which is given the count from before this change.
    m_lineCount = laidOutLineCount(document);
    placeScreens();
}

void PdfContentEditor::showEditMenu()
{
    if (!m_textEdit || !m_session.isTextOpen())
        return;
    components::XevMenuController &menu = components::XevMenuController::shared();
    // The menu is shared by the whole program, so items left by an earlier user are cleared first.
    menu.resetMenu();
    // The shared menu can outlive this editor, so its items hold guarded pointers and do nothing
    // once the editor is gone.
    menu.addItem(QStringLiteral("Edit Text"), [self = QPointer<PdfContentEditor>(this)] {
        if (self && self->m_textEdit)
            self->m_textEdit->setFocus(Qt::OtherFocusReason);
    });
    menu.addItem(QStringLiteral("Style"), [self = QPointer<PdfContentEditor>(this)] {
        if (self)
            self->openStyleEditor();
    });
    menu.addItem(QStringLiteral("Delete"), [self = QPointer<PdfContentEditor>(this)] {
        if (self)
            self->deleteParagraph();
    });
    // Pointing at the words and the bar over them together, so that the menu leaves "Done" in sight.
    const QRect target = m_bar ? m_textEdit->geometry().united(m_bar->geometry()) : m_textEdit->geometry();
    menu.setTargetRect(QRectF(target), m_editor.canvas().viewport());
    menu.setMenuVisible(true);
    m_menuShown = true;
}

void PdfContentEditor::closeEditMenu()
{
    // Resets the shared menu just when this editor filled it, so that a menu put up by someone
    // else is left alone.
    if (m_menuShown)
        components::XevMenuController::shared().resetMenu();
    m_menuShown = false;
}

// Makes a font editor for the popover or for the keyboard's place. It starts from the present
// words in the paragraph's look, and its changes come back through restyleParagraph. done is run
// when the font editor reports that it is finished and may be empty. The result has no parent yet,
// so the caller must put it into a widget; it is null when no paragraph is open.
textstyles::FontEditViewController *PdfContentEditor::makeFontEditInputView(bool isPopover, std::function<void()> done)
{
    if (!m_textEdit || !m_style)
        return nullptr;
    auto state = std::make_unique<textstyles::FontEditState>(textstyles::FontCatalogue::shared(), m_style.get(),
                                                             m_style->styledText(m_textEdit->toPlainText(), m_lineHeight),
                                                             true, isPopover);
    state->changedCallback = [this](const text::AttributedString &restyled) { restyleParagraph(restyled); };
    state->doneCallback = [done = std::move(done)](const text::AttributedString &) {
        if (done)
            done();
    };
    auto *fontEditor = new textstyles::FontEditViewController(std::move(state));
    fontEditor->setObjectName(QStringLiteral("pdfParagraphFontEditor"));
    m_fontEditor = fontEditor;
    return fontEditor;
}

textstyles::FontEditViewController *PdfContentEditor::openStyleEditor()
{
    if (!m_textEdit || !m_style)
        return nullptr;
    // An open popover is dismissed first, so that two font editors do not style the same paragraph
    // side by side.
    if (m_stylePopover)
        m_stylePopover->dismiss();
    // The callback reads m_stylePopover when it runs, not now: the popover is made after the font
    // editor it holds.
    textstyles::FontEditViewController *fontEditor = makeFontEditInputView(true, [this] {
        if (m_stylePopover)
            m_stylePopover->dismiss();
    });
    auto *popover = new ui::Popover(fontEditor, m_editor.widget()->window());
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setSourceView(m_editor.canvas().viewport());
    popover->setSourceRect(m_textEdit->geometry());
    popover->setPreferredContentSize(QSize(400, 400));
    m_stylePopover = popover;
    popover->present();
    return fontEditor;
}

void PdfContentEditor::setupAccessoryBar()
{
    auto *bar = new ParagraphAccessoryBar(m_editor.canvas().viewport());
    bar->fontClicked = [this] { fontClicked(); };
    bar->doneClicked = [this] { doneClicked(); };
    bar->hide();  // it comes with the typing
    m_accessory = bar;
}

// Swaps the bar by the box for the accessory bar. This happens once per edit, since m_typing stays
// set until tearDownScreens; losing and regaining the focus later changes nothing. eventFilter
// queues the call, so it checks that there still is an accessory bar.
void PdfContentEditor::beginTyping()
{
    if (m_typing || !m_accessory)
        return;
    // Must be set before placeScreens, which places the accessory bar just while typing is on.
    m_typing = true;
    // The accessory bar stands in for the bar over the box while the words are typed in.
    if (m_bar)
        m_bar->hide();
    m_accessory->show();
    placeScreens();
}

// Switches between the two states: with the font editor already in place the click brings the
// keyboard back, otherwise the font editor is built and put under the bar.
void PdfContentEditor::fontClicked()
{
    if (!m_accessory || !m_textEdit)
        return;
    if (m_inputView) {
        keyboardClicked();
        return;
    }
    // The empty callback makes the font editor's own done action do nothing here; the accessory
    // bar's buttons close it.
    textstyles::FontEditViewController *fontEditor = makeFontEditInputView(false, {});
    if (!fontEditor)
        return;
    auto *input = new QWidget(m_editor.canvas().viewport());
    input->setObjectName(QStringLiteral("pdfParagraphInputView"));
    input->setAutoFillBackground(true);
    input->setBackgroundRole(QPalette::Window);
    auto *pin = new QVBoxLayout(input);
    pin->setContentsMargins(0, 0, 0, 0);
    fontEditor->setParent(input);
    pin->addWidget(fontEditor);
    // Set before placeScreens, which sizes the input view and picks the side of the words with
    // room for it.
    m_inputView = input;
    m_accessory->setFontEditorShown(true);
    placeScreens();
    input->show();
    input->raise();
    // Typing goes on in the words: the caret stays there.
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

void PdfContentEditor::keyboardClicked()
{
    // The font editor is a child of this widget and is deleted with it.
    delete m_inputView;
    if (m_accessory)
        m_accessory->setFontEditorShown(false);
    if (m_textEdit)
        m_textEdit->setFocus(Qt::OtherFocusReason);
    // Without the input view less height is needed, so a bar that stood above the words may fit
    // below them again.
    placeScreens();
}

void PdfContentEditor::doneClicked()
{
    // Typing ends; its end is the end of the edit.
    if (m_textEdit)
        m_textEdit->clearFocus();
    finishEditing();
}

// Returns a new menu that belongs to the caller, or null when no paragraph is open. The context
// menu handler in openTextScreen has it deleted on closing.
QMenu *PdfContentEditor::editMenu()
{
    if (!m_textEdit)
        return nullptr;
    QMenu *menu = m_textEdit->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("pdfParagraphEditMenu"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Style"), this, [self = QPointer<PdfContentEditor>(this)] {
        if (self)
            self->openStyleEditor();
    });
    return menu;
}

textstyles::FontEditViewController *PdfContentEditor::styleEditor() const
{
    return m_fontEditor;
}

// Takes the font editor's text as the paragraph's new look. The style host reads it first and
// settles the font family, and the session state is then filled from the host and not from the
// text itself.
void PdfContentEditor::restyleParagraph(const text::AttributedString &restyled)
{
    if (!m_textEdit || !m_style || !m_session.isTextOpen())
        return;
    m_style->restyle(restyled);
    // The font editor keeps the line height at least the new font's own.
    if (m_style->lineHeight() > 0)
        m_session.state().lineHeight = m_lineHeight = m_style->lineHeight();
    PDFEditVariables &state = m_session.state();
    state.restyle = m_style->drawnLook();
    state.restyledAlignment = m_style->alignment();
    // A new look is an edit even when the words and the box stay.
    state.boundChanged = true;
    // Placed before the box is fitted: this puts the new font and line height on the document that
    // followParagraphSize then measures.
    placeScreens();
    followParagraphSize();
}

// Sets up the image edit from scene items, which scroll and zoom with the page, and a bar of
// buttons, which does not. The z values stack them: the veil over the page, the lifted image on it
// and the frame with its handles on top.
void PdfContentEditor::openImageScreen()
{
    const PDFEditVariables &state = m_session.state();
    m_box = {};
    m_box.view = transform::EditBoxView{false, false, state.bound, 0, std::nullopt, {}};
    m_box.bound = state.bound;
    QGraphicsScene *scene = m_editor.canvas().scene();
    // The image is lifted off the page: its old place is veiled while its box is moved (placeScreens
    // sizes the veil).
    m_veil = scene->addRect(state.originalBound, Qt::NoPen, QColor(255, 255, 255, 230));
    m_veil->setZValue(kOverlayZ);
    m_imageItem = scene->addPixmap(QPixmap::fromImage(state.image.isNull() ? QImage() : state.image.mirrored(false, false)));
    m_imageItem->setZValue(kOverlayZ + 1);
    m_imageItem->setTransformationMode(Qt::SmoothTransformation);
    m_frame = new transform::SelectionFrameItem;
    m_frame->setZValue(kOverlayZ + 2);
    scene->addItem(m_frame);
    QList<std::pair<QString, std::function<void()>>> actions = {
        {QStringLiteral("Save"), [this] {
             const QString path = QFileDialog::getSaveFileName(m_editor.widget(), QStringLiteral("Save"),
                                                               QStringLiteral("image.jpg"), QStringLiteral("JPEG (*.jpg)"));
             // A cancelled dialog gives an empty path, and then nothing is saved or reported. 90
             // is the JPEG quality on Qt's scale of 0 to 100.
             if (!path.isEmpty() && !m_session.state().image.save(path, "JPEG", 90))
                 alert(QStringLiteral("The image could not be saved."));
         }}};
    // Offered just when the clipboard holds an image as the screen opens. The clipboard is read
    // again at the click, and replaceImage ignores a null image if it has changed by then.
    if (!QApplication::clipboard()->image().isNull())
        actions.append({QStringLiteral("Paste Image"), [this] { replaceImage(QApplication::clipboard()->image()); }});
    actions.append({QStringLiteral("Delete"), [this] { deleteImage(); }});
    actions.append({QStringLiteral("Replace"), [this] { askHowToReplaceImage(); }});
    actions.append({QStringLiteral("Done"), [this] { finishEditing(); }});
    buildBar(actions);
    placeScreens();
    m_editor.modes().changeCase(editor::CASENAME::PDFEITTEXTING);
}

// Puts the parts of the open edit where the session's bound now lies. The editor and the bars are
// given view pixels, the scene items note coordinates. The parts are tested one by one because a
// text edit has no image or veil and an image edit has no text editor. Without an open session it
// does nothing, so scroll and resize events may call it at any time.
void PdfContentEditor::placeScreens()
{
    if (!m_session.isOpen())
        return;
    const canvas::NoteViewport viewport = m_editor.canvas().noteViewport();
    const QRectF bound = m_session.state().bound;
    // Rounded outwards to whole pixels, so that no edge of the box is cut off.
    const QRect shown = QRectF(viewport.viewPointOf(bound.topLeft()), viewport.viewPointOf(bound.bottomRight())).toAlignedRect();
    if (m_veil && viewport.zoomScale() > 0) {
        // The page's drawing of the lifted image blends into the pixel row round its bound: the veil
        // reaches one screen pixel further at the zoom shown.
        const double pixel = 1.0 / viewport.zoomScale();
        // At zoom 2 a screen pixel is half a note unit, so the veil grows by 0.5 on each side. It
        // covers the image's old place and stays there while the box moves.
        m_veil->setRect(m_session.state().originalBound.adjusted(-pixel, -pixel, pixel, pixel));
    }
    if (m_textEdit) {
        const double zoom = viewport.zoomScale();
        // Comes before the document's height is read below, because the font and the line height
        // decide that height.
        showParagraphLook(zoom);
        // Wide enough for its words; as tall as they need, and never shorter than the paragraph was.
        const int height = std::max(shown.height(), int(m_textEdit->document()->size().height()) + 2);
        // A few pixels of paper round the words, so that no edge of the old glyphs shows beside them.
        m_textEdit->setGeometry(QRect(shown.topLeft() - QPoint(kPaperMargin, kPaperMargin),
                                      QSize(shown.width() + 4 + 2 * kPaperMargin, height + 2 * kPaperMargin)));
        // The grey frame of a paragraph being typed in, round the editor's frame in note coordinates.
        if (m_frame && m_box.view) {
            // height is in pixels, so dividing by the zoom gives note units: 150 pixels at zoom
            // 1.5 make a frame 100 high. The frame thus follows the words even where they need
            // more room than the bound has.
            m_box.view->frame = QRectF(bound.topLeft(), QSizeF(bound.width(), height / zoom));
            m_frame->setLayout(transform::layoutEditBoxFrame(m_box, true, zoom));
        }
    }
    if (m_imageItem) {
        const QPixmap pixmap = m_imageItem->pixmap();
        // QTransform applies the last call first: the pixmap is scaled to the box, its centre is
        // moved to the origin, it is turned there and then carried to the box's centre. In another
        // order it would turn about a corner. A pixmap of 200 by 100 in a box of 50 by 50 is
        // scaled by 0.25 and 0.5.
        QTransform place;
        place.translate(bound.center().x(), bound.center().y());
        place.rotate(m_session.state().rotationAngle);
        place.translate(-bound.width() / 2, -bound.height() / 2);
        if (!pixmap.isNull())
            place.scale(bound.width() / pixmap.width(), bound.height() / pixmap.height());
        m_imageItem->setTransform(place);
        m_frame->setLayout(transform::layoutEditBoxFrame(m_box, false, viewport.zoomScale()));
    }
    if (m_bar) {
        QPoint at = shown.topLeft() - QPoint(0, m_bar->height() + 30);  // clear of the frame's handles
        // Too near the view's top the bar would be cut off, so it goes below the box instead.
        if (at.y() < 0)
            at.setY(shown.bottom() + 30);
        m_bar->move(at);
        m_bar->raise();
    }
    if (m_textEdit && m_accessory && m_typing)
        placeAccessory(m_editor.canvas().viewport()->size());
}

// Places the accessory bar and, when shown, the input view within room, the viewport's size in
// pixels. It uses the editor's geometry, so placeScreens calls it after that is set.
void PdfContentEditor::placeAccessory(const QSize &room)
{
    // Attached under the words, as wide as they are and never narrower than the font editor; the input
    // view under the bar. Where there is no room below, the two stand above the words instead (the input
    // view on top, the bar against the words).
    const QRect words = m_textEdit->geometry();
    const int inputHeight = m_inputView ? kInputViewSize.height() : 0;
    // Words 300 wide get a bar of 400; in a view just 350 wide it is cut to 350.
    const int width = std::min(std::max(words.width(), kInputViewSize.width()), std::max(room.width(), 1));
    // Shifts the bar left when it would pass the right edge: words at 700 in a view of 1000 with a
    // bar of 400 give 600. The inner maximum keeps the upper limit from dropping below the lower
    // one, which std::clamp does not allow.
    const int x = std::clamp(words.left(), 0, std::max(0, room.width() - width));
    // QRect::bottom() is the last row inside the rectangle, so one is added to reach the first row
    // under it.
    const int below = words.bottom() + 1 + kAccessoryGap;
    // With the input view the pair needs 50 + 400 pixels, so in a view 800 high it fits when below
    // is at most 350.
    const bool fitsBelow = below + ParagraphAccessoryBar::kHeight + inputHeight <= room.height();
    const int barTop = fitsBelow ? below : words.top() - kAccessoryGap - ParagraphAccessoryBar::kHeight;
    m_accessory->setGeometry(x, barTop, width, ParagraphAccessoryBar::kHeight);
    m_accessory->raise();
    if (m_inputView) {
        const int inputTop = fitsBelow ? barTop + ParagraphAccessoryBar::kHeight : barTop - inputHeight;
        m_inputView->setGeometry(x, inputTop, width, inputHeight);
        m_inputView->raise();
    }
}

// Removes the parts of either kind of edit and resets what belongs to one edit. Parts that were
// not made are null, and deleting null does nothing. The session is left alone; closeEditing and
// the failure branch of store close it themselves.
void PdfContentEditor::tearDownScreens()
{
    closeEditMenu();
    if (m_stylePopover)
        m_stylePopover->dismiss();
    delete m_inputView;
    delete m_accessory;
    m_typing = false;
    m_style.reset();
    m_lineHeight = 0;
    // Cleared before the editor is deleted: the viewport goes with it, and eventFilter compares
    // watched objects with this pointer.
    m_wordsViewport = nullptr;
    delete m_textEdit;
    delete m_bar;
    delete m_imageItem;
    delete m_veil;
    delete m_frame;
    // Reset because placeScreens and press test these pointers to learn which parts exist.
    m_imageItem = nullptr;
    m_veil = nullptr;
    m_frame = nullptr;
    m_box = {};
    m_dragging = false;
}

// Carries a moved, resized or turned m_box over to the session. This must come before
// placeScreens, which reads the bound and the angle from the session and not from m_box.
void PdfContentEditor::boxChanged()
{
    m_session.setBound(m_box.bound, m_box.rotationAngle);
    placeScreens();
}

// Shifts the open box by dx and dy in note units; eventFilter uses it for the arrow keys.
void PdfContentEditor::moveInPlaceEditorBox(double dx, double dy)
{
    if (!m_session.isOpen())
        return;
    m_box.bound.translate(dx, dy);
    m_box.boundChanged = true;
    boxChanged();
}

// With nothing open, a press tries to open an edit at its point. In an image edit a press that the
// drag accepts starts moving, resizing or turning the box. In a text edit a press within 10 note
// units of the box is left alone. Any other press ends the edit, and a further press is needed to
// open the next one.
void PdfContentEditor::press(const ui::PointerSample &sample)
{
    const QPointF point = sample.position;
    if (!m_session.isOpen()) {
        beginEditAt(point, false);
        return;
    }
    if (m_session.isImageOpen() && m_frame
        && m_drag.begin(m_box, point, m_editor.canvas().noteViewport().zoomScale(), m_frame->frameLayout().handles)) {
        m_dragging = true;
        return;
    }
    if (m_session.isTextOpen() && m_session.state().bound.adjusted(-10, -10, 10, 10).contains(point))
        return;
    // A click outside the box ends the edit.
    finishEditing();
}

void PdfContentEditor::move(const QList<ui::PointerSample> &samples)
{
    if (!m_dragging || samples.isEmpty())
        return;
    // Just the newest sample of the batch is used, so the box is placed once however many arrive
    // together.
    const QPointF point = samples.back().position;
    switch (m_drag.state()) {
    case transform::EditBoxDragState::Moving: m_drag.move(m_box, point); break;
    case transform::EditBoxDragState::Expanding: m_drag.resize(m_box, point); break;
    case transform::EditBoxDragState::Rotating: m_drag.rotate(m_box, point); break;
    case transform::EditBoxDragState::None: return;
    }
    boxChanged();
}

void PdfContentEditor::release()
{
    m_drag.end();
    m_dragging = false;
}

// Ends the drag as a release does: the box stays where the last move put it.
void PdfContentEditor::cancel()
{
    release();
}

// Ends the image edit at once, like Done, but asks the session for the page without the image.
void PdfContentEditor::deleteImage()
{
    if (!m_session.isImageOpen())
        return;
    store(m_session.finishImage(m_editor.pdfView().layout(), true));
}

void PdfContentEditor::askHowToReplaceImage()
{
    if (!m_session.isImageOpen())
        return;
    auto *question = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("How would you like to replace the image?"),
                                     QMessageBox::NoButton, m_editor.widget()->window());
    question->setObjectName(QStringLiteral("pdfEditReplaceQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *file = question->addButton(QStringLiteral("Choose a File"), QMessageBox::AcceptRole);
    QPushButton *library = question->addButton(QStringLiteral("Import from Library"), QMessageBox::AcceptRole);
    question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // The question does not block, so the answer arrives here later. Cancel matches neither button
    // and changes nothing.
    connect(question, &QMessageBox::buttonClicked, this, [this, file, library](QAbstractButton *clicked) {
        if (clicked == file)
            chooseReplacement(QStringLiteral("Choose a File"), QString());
        else if (clicked == library)
            chooseReplacement(QStringLiteral("Import from Library"), toolbars::picturesFolder());
    });
    question->open();
}

void PdfContentEditor::chooseReplacement(const QString &title, const QString &folder)
{
    // The user's pictures folder stands for the photo library; both ways pick one picture file.
    auto *picker = new QFileDialog(m_editor.widget()->window(), title, folder,
                                   QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)"));
    picker->setObjectName(QStringLiteral("pdfEditReplacementPicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFileMode(QFileDialog::ExistingFile);
    picker->setOption(QFileDialog::DontUseNativeDialog);
    connect(picker, &QFileDialog::fileSelected, this, &PdfContentEditor::replaceImageFromFile);
    picker->open();
}

void PdfContentEditor::replaceImageFromFile(const QString &path)
{
    // The picker does not block either, so the image edit may have ended before a file was chosen.
    if (!m_session.isImageOpen() || path.isEmpty())
        return;
    // Bounded: a small file must not make us allocate gigabytes of decoded picture.
    const toolbars::DecodedPicture picture = toolbars::decodePicture(path);
    if (picture.image.isNull())
        alert(QStringLiteral("The picture cannot be read."));
    else
        replaceImage(picture.image);
}

void PdfContentEditor::replaceImage(const QImage &picture)
{
    if (!m_session.isImageOpen() || picture.isNull())
        return;
    QImage scaled = picture;
    // Brings the longer side down to 1024 and keeps the proportions: 4096 by 2048 becomes 1024 by
    // 512. Smaller pictures keep their size.
    if (scaled.width() > 1024 || scaled.height() > 1024)
        scaled = scaled.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_session.replaceImage(scaled);
    if (m_imageItem)
        m_imageItem->setPixmap(QPixmap::fromImage(scaled));
    // The item's transform is scaled by the pixmap's own size, so it must be worked out again for
    // the new picture.
    placeScreens();
}

// Deleting is finishing with no words: the emptied text goes to the session the same way as an
// edited one.
void PdfContentEditor::deleteParagraph()
{
    if (!m_textEdit)
        return;
    m_textEdit->clear();
    finishEditing();
}

// Ends whichever edit is open and stores its result. The words are read from the editor as the
// argument to finishText, before store runs and deletes that editor. Without an open session it
// returns, so a second Done does nothing.
void PdfContentEditor::finishEditing()
{
    if (!m_session.isOpen())
        return;
    const pdf::NoteLayout layout = m_editor.pdfView().layout();
    if (m_session.isImageOpen())
        store(m_session.finishImage(layout));
    else
        store(m_session.finishText(m_textEdit ? m_textEdit->toPlainText() : m_session.state().contents, layout));
}

void PdfContentEditor::closeEditing()
{
    m_session.close();
    tearDownScreens();
}

// Takes the outcome of an edit. The screens go first, whatever the outcome; then a failure is
// shown, an unchanged page ends the matter, and a changed page is put into the note's document and
// saved.
void PdfContentEditor::store(const pdf::Result<FinishedEdit> &finished)
{
    tearDownScreens();
    // Goes back just when the editing mode is still on, so that a mode chosen in the meantime is
    // kept.
    if (m_editor.modes().mode() == editor::CASENAME::PDFEITTEXTING)
        m_editor.modes().changeCase(editor::CASENAME::PDFEITTEXTSHOULD);
    if (!finished) {
        m_session.close();
        alert(finished.error().message);
        if (m_stored)
            m_stored(finished.error().message);
        return;
    }
    // Nothing to write. The empty message tells m_stored that the edit ended without an error.
    if (!finished.value().changed || !m_editor.note()) {
        if (m_stored)
            m_stored({});
        return;
    }
    persistence::NotePDFStorage storage(m_manager.factories());
    pdf::Result<pdf::Document> document = storage.pdfDocument(*m_editor.note());
    if (!document) {
        alert(document.error().message);
        return;
    }
    const int pageIndex = finished.value().pageIndex;
    if (pdf::Result<void> replaced = replacePage(document.value(), pageIndex, finished.value().page); !replaced) {
        alert(replaced.error().message);
        return;
    }
    // One undo step: the slice holding the page is written again, and undo puts its bytes back.
    auto pages = std::make_shared<pdf::Document>(std::move(document).value());
    // Shared by the writing step and the completion step below, both of which may run after this
    // method has returned. The first leaves its error text here for the second.
    auto failure = std::make_shared<QString>();
    persistence::RecordEditor records(m_manager);
    records.edit<persistence::Note>(
        {m_editor.note()->objectID()},
        [&manager = m_manager, pages, pageIndex, failure](persistence::Note &note, store::ManagedObjectContext &) {
            // This step uses the manager and the shared pages, not the editor, so the write does
            // not depend on the editor still being there.
            persistence::NotePDFStorage writer(manager.factories());
            if (pdf::Result<void> saved = writer.savePDFDocument(note, *pages, pageIndex, false); !saved)
                *failure = saved.error().message;
        },
        // The save ends later, on the main queue: the editor (and its pane) may have gone by then.
        [self = QPointer<PdfContentEditor>(this), failure](const persistence::Result<void> &outcome) {
            if (!self)
                return;
            // The page's own write error comes first, because saving the record can succeed even
            // when that write failed. An empty message means both went well.
            const QString message = !failure->isEmpty() ? *failure : outcome.ok() ? QString() : outcome.errorMessage();
            // After a success the view is reloaded, unless another edit has been opened meanwhile;
            // a reload would change the page under it.
            if (!message.isEmpty())
                self->alert(message);
            // The view let the new token pass while the edit was open: it shows the stored page now.
            else if (!self->m_session.isOpen())
                self->m_editor.pdfView().reloadDocumentKeepingPosition();
            if (self->m_stored)
                self->m_stored(message);
        });
}

// Watches the canvas view, the words' editor and its viewport. Key presses that act on an image's
// box are consumed; the other events go on to their receiver. Typing and the menu are started by
// zero timers, so that the focus change or click is fully handled, caret included, before widgets
// are shown or hidden.
bool PdfContentEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_session.isImageOpen()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // One note unit per key press, ten with Shift.
        const double step = (key->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        switch (key->key()) {
        case Qt::Key_Left: moveInPlaceEditorBox(-step, 0); return true;
        case Qt::Key_Right: moveInPlaceEditorBox(step, 0); return true;
        case Qt::Key_Up: moveInPlaceEditorBox(0, -step); return true;
        case Qt::Key_Down: moveInPlaceEditorBox(0, step); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: finishEditing(); return true;
        default: break;
        }
    }
    // The words take the caret: they are typed in from now on, with the accessory bar.
    if (event->type() == QEvent::FocusIn && m_textEdit && watched == m_textEdit)
        QTimer::singleShot(0, this, &PdfContentEditor::beginTyping);
    // A click into the words while they are not typed in offers the paragraph's menu (and puts the caret there).
    if (event->type() == QEvent::MouseButtonPress && m_textEdit && watched == m_wordsViewport
        && !m_textEdit->hasFocus() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, &PdfContentEditor::showEditMenu);
    // The editor and its viewport are left out because placeScreens sets their size itself, and
    // their resize events would call it again from within.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && watched != m_wordsViewport && watched != m_textEdit)
        placeScreens();
    return QObject::eventFilter(watched, event);
}

}  // namespace pdfcontent
