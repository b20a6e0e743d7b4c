/*
 * Holds the state of a tablet toolbar and turns clicks, tool commands and editor changes into
 * calls on two parties: the view, which shows the bars and menus, and the delegate, which acts on
 * the document. Clicks enter at itemClicked, which passes tool buttons to pressToolButton; the
 * tool itself is set in updateBottomToolbar, which tells the view but not the delegate. The rows
 * and the height are computed from the current tool on request, so a change signal carries no row
 * with it. Either party may be null, so calls to them are guarded. Menu choices come back through
 * callbacks as titles and are matched as text.
 */
#include "toolbars/toolbar/TabletToolbarModel.h"

#include "toolbars/toolbar/ToolbarDelegate.h"

namespace toolbars {

namespace {

// Only called with the form builder's add-field items.
FormFieldButton formFieldButtonOf(ToolbarItem item)
{
    // AddWidgetQuick has no case of its own and reaches QuickStart through the default.
    switch (item) {
    case ToolbarItem::AddTextInputBox:
        return FormFieldButton::TextInputBox;
    case ToolbarItem::AddButton:
        return FormFieldButton::Button;
    case ToolbarItem::AddCheckbox:
        return FormFieldButton::Checkbox;
    case ToolbarItem::AddRadio:
        return FormFieldButton::Radio;
    case ToolbarItem::AddChoicesPopup:
        return FormFieldButton::Choices;
    default:
        return FormFieldButton::QuickStart;
    }
}

std::optional<AnnotationTool> toolOfButton(ToolbarItem button)
{
    // The form builder is listed here but not in buttonOfTool, so the two are not exact inverses;
    // selectTool handles that tool by name. EditText is in neither, and itemClicked toggles it in
    // its own case.
    switch (button) {
    case ToolbarItem::ToolText:
        return AnnotationTool::Text;
    case ToolbarItem::ToolBrush:
        return AnnotationTool::Brush;
    case ToolbarItem::ToolSelect:
        return AnnotationTool::Selector;
    case ToolbarItem::ToolStamp:
        return AnnotationTool::Stamp;
    case ToolbarItem::ToolImage:
        return AnnotationTool::Image;
    case ToolbarItem::ToolShapes:
        return AnnotationTool::Shapes;
    case ToolbarItem::ToolFormBuilder:
        return AnnotationTool::FormBuild;
    default:
        return std::nullopt;
    }
}

std::optional<ToolbarItem> buttonOfTool(AnnotationTool tool)
{
    switch (tool) {
    case AnnotationTool::Text:
        return ToolbarItem::ToolText;
    case AnnotationTool::Brush:
        return ToolbarItem::ToolBrush;
    case AnnotationTool::Selector:
        return ToolbarItem::ToolSelect;
    case AnnotationTool::Stamp:
        return ToolbarItem::ToolStamp;
    case AnnotationTool::Image:
        return ToolbarItem::ToolImage;
    case AnnotationTool::Shapes:
        return ToolbarItem::ToolShapes;
    default:
        return std::nullopt;
    }
}

int shapeIndexOf(ToolbarItem item)
{
    // The numbers match the range 0 to 5 that the free syncShapeItems accepts; -1 tells
    // itemClicked to go on to its switch.
    switch (item) {
    case ToolbarItem::Shape0:
        return 0;
    case ToolbarItem::Shape1:
        return 1;
    case ToolbarItem::Shape2:
        return 2;
    case ToolbarItem::Shape3:
        return 3;
    case ToolbarItem::Shape4:
        return 4;
    case ToolbarItem::Shape5:
        return 5;
    default:
        return -1;
    }
}

}  // namespace

TabletToolbarModel::TabletToolbarModel(Options options) : m_options(std::move(options)) {}

BarEntries TabletToolbarModel::topBarItems() const
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    return toolbars::topBarItems(m_tool, m_width.state(), m_options.notesFlavour);
}

SecondRow TabletToolbarModel::secondRow() const
{
    // Only the selector's row offers Paste; asking the clipboard is a round trip to the window system.
    const bool pasteboard = m_tool == AnnotationTool::Selector && m_options.pasteboardHasAnnotations &&
                            m_options.pasteboardHasAnnotations();
    SecondRow row = secondRowFor(m_tool, m_options.notesFlavour, pasteboard);
    // An edit-PDF bar replaces the items and strip of whatever tool is active and forces the row
    // to show, whatever the tool's own row says. The tint list of the tool's row stays.
    if (m_editPdfBar) {
        row.items = *m_editPdfBar;
        row.strip = SecondRowStrip::None;
        row.shown = true;
    }
    return row;
}

double TabletToolbarModel::height() const
{
    // The whole row is built to learn whether it is shown, so with the selector active asking for
    // the height also queries the clipboard.
    return secondRow().shown ? kToolbarHeightWithSecondRow : kToolbarHeightWithoutSecondRow;
}

void TabletToolbarModel::layoutWidth(double width)
{
    // The top bar is announced only when layout() returns true, so other resizes do not make the
    // view rebuild it.
    if (m_width.layout(width))
        refreshUI();
}

void TabletToolbarModel::refreshUI()
{
    if (m_view)
        m_view->topBarChanged();
}

// Sets the tool and drops an edit-PDF bar, which would otherwise keep covering the new tool's row.
// The delegate is not told here: a caller that wants the editor to follow calls toolSelected
// itself. Passing the current tool again is allowed and just signals the row, as clipboardChanged
// does.
void TabletToolbarModel::updateBottomToolbar(AnnotationTool tool)
{
    m_tool = tool;
    m_editPdfBar.reset();
    if (m_view)
        m_view->secondRowChanged();
}

// Pressing the active tool's button turns the tool off: with Text active, ToolText leads to None;
// with Brush active, it leads to Text. Items that are no tool button are ignored.
void TabletToolbarModel::pressToolButton(ToolbarItem button)
{
    const std::optional<AnnotationTool> tool = toolOfButton(button);
    if (!tool)
        return;
    if (*tool == AnnotationTool::Brush) {
        if (m_tool == AnnotationTool::Brush) {
            if (m_delegate)
                m_delegate->toolSelected(AnnotationTool::None);
            updateBottomToolbar(AnnotationTool::None);
            return;
        }
        // For the brush the delegate hears first, then the view makes sure a brush is selected,
        // and the row changes last. The other tools change the row first and tell the delegate
        // after it.
        if (m_delegate)
            m_delegate->toolSelected(AnnotationTool::Brush);
        if (m_view)
            m_view->selectFirstBrushIfNone();
        updateBottomToolbar(AnnotationTool::Brush);
        return;
    }
    const AnnotationTool next = m_tool == *tool ? AnnotationTool::None : *tool;
    updateBottomToolbar(next);
    if (m_delegate)
        m_delegate->toolSelected(next);
    // Runs on leaving the form builder as well as on entering it, so the selector mode does not
    // carry over to the next visit. The form builder has its own top row, hence the refresh.
    if (*tool == AnnotationTool::FormBuild) {
        m_formSelector = false;
        if (m_view)
            m_view->itemStateChanged(ToolbarItem::FormSelector);
        refreshUI();
    }
}

// With pressButton the call behaves as a click, toggle included: asking for the active tool
// switches it off. Without it the model and the second row follow but toolSelected is not called,
// so a delegate reporting its own change gets no echo.
void TabletToolbarModel::selectTool(AnnotationTool tool, bool pressButton)
{
    if (!pressButton) {
        updateBottomToolbar(tool);
        return;
    }
    if (const std::optional<ToolbarItem> button = buttonOfTool(tool)) {
        // Stamps included: a stamp key command chooses the stamp tool like its button.
        pressToolButton(*button);
        return;
    }
    if (tool == AnnotationTool::EditText) {
        itemClicked(ToolbarItem::EditText);
        return;
    }
    if (tool == AnnotationTool::FormBuild) {
        pressToolButton(ToolbarItem::ToolFormBuilder);
        refreshUI();
        return;
    }
    // Tools without a button or a branch above, such as Recording, end at None here.
    updateBottomToolbar(AnnotationTool::None);
    if (m_delegate)
        m_delegate->toolSelected(AnnotationTool::None);
}

void TabletToolbarModel::itemClicked(ToolbarItem item)
{
    using I = ToolbarItem;
    // Tool buttons and shape kinds are settled before the switch, which therefore has no cases for
    // them.
    if (toolOfButton(item)) {
        pressToolButton(item);
        return;
    }
    if (const int shape = shapeIndexOf(item); shape >= 0) {
        if (m_delegate)
            m_delegate->setShapeKind(shape);
        // Stored after the delegate's call, so a syncShapeItems or clearPresetSelection run from
        // inside that call cannot undo the mark of the clicked kind.
        m_shape.selectedShapeIdx = shape;
        if (m_view)
            m_view->itemStateChanged(item);
        return;
    }
    switch (item) {
    case I::EditText: {
        const AnnotationTool next = m_tool == AnnotationTool::EditText ? AnnotationTool::None : AnnotationTool::EditText;
        updateBottomToolbar(next);
        if (m_delegate)
            m_delegate->toolSelected(next);
        break;
    }
    case I::Paste:
        if (m_delegate)
            m_delegate->pasteAtCenter();
        break;
    case I::EditPDFDone:
        if (m_delegate)
            m_delegate->finishPDFEditing();
        break;
    case I::Back:
        if (m_delegate)
            m_delegate->closeEditorPane();
        break;
    case I::Paper:
        // Both are needed: the delegate's answer decides the entries and the view shows them.
        if (m_view && m_delegate) {
            QList<MenuEntry> entries;
            for (const QString &title : paperMenuEntries(m_delegate->isNotebook()))
                entries.append({title, QString()});
            // The callback gets the chosen title, and paperChoice compares it literally, so a
            // reworded entry needs the same change there; an unknown title does nothing. The
            // callback holds this, so the model must still exist when it runs. The share and more
            // menus work the same way.
            m_view->showMenu(item, entries, [this](const QString &title) { paperChoice(title); });
        }
        break;
    case I::Share:
        if (m_view)
            m_view->showMenu(item, shareMenuEntries(m_options.notesFlavour, m_options.conversionConfigured, m_options.peopleSharing),
                             [this](const QString &title) { shareChoice(title); });
        break;
    case I::Thumbnail:
        if (thumbnailOpensMoreMenu(m_width.state())) {
            if (m_view)
                m_view->showMenu(item, moreMenuEntries(m_options.notesFlavour, m_options.peopleSharing),
                                 [this](const QString &title) { moreChoice(title); });
        } else if (m_delegate) {
            m_delegate->toggleThumbnails(std::nullopt);
        }
        break;
    case I::Search:
        if (m_delegate)
            m_delegate->openSearch();
        break;
    case I::MoreTool:
        showMoreTools();
        break;
    case I::AddWatermark:
        if (m_delegate)
            m_delegate->openWatermarkSettings();
        break;
    case I::FormBuilderSecond:
        // Goes through the toggle, so a click while the form builder is active leaves it.
        pressToolButton(I::ToolFormBuilder);
        break;
    case I::FormBuildDone:
        // Sets None directly instead of toggling, so Done ends at None whatever tool was active.
        // Both bars are signalled before the delegate hears of it.
        updateBottomToolbar(AnnotationTool::None);
        refreshUI();
        if (m_delegate)
            m_delegate->toolSelected(AnnotationTool::None);
        break;
    case I::FormSelector:
        if (m_formSelector) {
            // Leaving the selector returns the form builder's own mode: the tool stays formbuild.
            m_formSelector = false;
            if (m_view)
                m_view->itemStateChanged(item);
        } else {
            enterFormSelector();
        }
        break;
    case I::AddCustomStamp:
        if (m_delegate)
            m_delegate->customStampClicked();
        break;
    case I::AddWidgetQuick:
    case I::AddTextInputBox:
    case I::AddButton:
    case I::AddCheckbox:
    case I::AddRadio:
    case I::AddChoicesPopup:
        if (m_delegate)
            m_delegate->addFormFieldClicked(formFieldButtonOf(item));
        break;
    case I::AddPen:
        if (m_delegate)
            m_delegate->addPenClicked();
        break;
    case I::Eraser:
        // The click leaves m_eraserSelected alone; selectBrush sets it.
        if (m_delegate)
            m_delegate->eraserSelected();
        break;
    case I::Zoom:
        // Zoom mode is kept here and signalled to the view; the delegate gets no call.
        m_zooming = !m_zooming;
        if (m_view)
            m_view->itemStateChanged(item);
        break;
    case I::DrawWithPencil:
        // Flipped before the calls, so the delegate and the view both meet the new value. The
        // replay speed and auto-scroll items keep the same order.
        m_drawWithPencil = !m_drawWithPencil;
        if (m_delegate)
            m_delegate->drawWithPencilChanged(m_drawWithPencil);
        if (m_view)
            m_view->itemStateChanged(item);
        break;
    case I::ShapeBorderColor:
    case I::ShapeBackColor:
    case I::ShapeBorderSize:
        if (m_view)
            m_view->showShapePicker(item);
        break;
    case I::ImageSeeAllPhotos:
        if (m_view)
            m_view->showPictureSourceChoice(item);
        break;
    case I::ImageCamera:
        if (m_view)
            m_view->showCamera();
        break;
    case I::Microphone:
        microphone();
        break;
    case I::StartRecording:
        // A running replay is told to stop before recordTapped is called. The recording mark is
        // also set before that call, so code run from it already finds recording on.
        if (m_delegate && m_delegate->isReplayPlaying())
            m_delegate->stopReplay();
        updateBottomToolbar(AnnotationTool::None);
        m_recording = true;
        if (m_delegate)
            m_delegate->recordTapped();
        // Reads the play state again after the stop above, so the play item does not keep a stale
        // state.
        replayStateChanged();
        refreshUI();
        break;
    case I::RecordingTime:
        if (m_delegate)
            m_delegate->stopRecording();
        m_recording = false;
        refreshUI();
        break;
    case I::ReplayPlayPause:
        playPause();
        break;
    case I::ReplayList:
        if (m_delegate)
            m_delegate->showReplayList();
        break;
    case I::ReplaySpeed15x:
        m_speed15x = !m_speed15x;
        if (m_delegate)
            m_delegate->setReplaySpeed15x(m_speed15x);
        if (m_view)
            m_view->itemStateChanged(item);
        break;
    case I::Backward10:
        if (m_delegate)
            m_delegate->replayFromStart();
        replayStateChanged();
        break;
    case I::AutoScroll:
        m_autoScroll = !m_autoScroll;
        if (m_delegate)
            m_delegate->setReplayAutoScroll(m_autoScroll);
        if (m_view)
            m_view->itemStateChanged(item);
        break;
    default:
        break;
    }
}

void TabletToolbarModel::enterFormSelector()
{
    m_formSelector = true;
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::FormSelector);
}

// One item with three outcomes, tested in this order: an open replay row is closed and its replay
// stopped; a running recording is stopped; otherwise the recordings are loaded and the replay row
// opens. Without a delegate the length is 0.
void TabletToolbarModel::microphone()
{
    if (m_tool == AnnotationTool::Recording) {
        updateBottomToolbar(AnnotationTool::None);
        if (m_delegate)
            m_delegate->stopReplay();
        replayStateChanged();
        return;
    }
    if (m_recording) {
        m_recording = false;
        if (m_delegate)
            m_delegate->stopRecording();
        return;
    }
    const double length = m_delegate ? m_delegate->loadRecordings() : 0;
    // Length, position and time text are set before the row is signalled, so a view that reads
    // them while building the row gets the values of the recordings just loaded.
    m_replayLength = std::max(0.0, length);
    m_replayProgress = 0;
    m_replayTime = replayTimeText(length);
    updateBottomToolbar(AnnotationTool::Recording);
    replayStateChanged();
}

void TabletToolbarModel::playPause()
{
    // The item shows the replay's own state, so a stop from elsewhere never leaves it showing pause.
    if (m_delegate) {
        if (m_delegate->isReplayPlaying())
            m_delegate->pauseReplay();
        else
            m_delegate->playReplay();
    }
    replayStateChanged();
}

void TabletToolbarModel::replayStateChanged()
{
    // Asks the delegate each time instead of counting clicks; with no delegate the replay counts
    // as not playing.
    m_replayPlaying = m_delegate && m_delegate->isReplayPlaying();
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::ReplayPlayPause);
}

void TabletToolbarModel::setReplayLength(double seconds)
{
    m_replayLength = std::max(0.0, seconds);
    // A shorter length pulls the position back: position 45 with a new length of 30 becomes 30.
    // The text then shows the length alone until the next setReplayProgress.
    m_replayProgress = std::min(m_replayProgress, m_replayLength);
    m_replayTime = replayTimeText(m_replayLength);
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::ReplayingTime);
}

void TabletToolbarModel::setReplayProgress(double seconds)
{
    m_replayProgress = seconds;
    // The time shows where the replay stands, of how long the recordings are.
    m_replayTime = replayTimeText(seconds) + QStringLiteral(" / ") + replayTimeText(m_replayLength);
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::ReplayingTime);
}

void TabletToolbarModel::replaySliderMoved(double seconds)
{
    // The stored position and time text are not touched here; they change when setReplayProgress
    // is called.
    if (m_delegate)
        m_delegate->seekReplay(seconds);
}

void TabletToolbarModel::shareChoice(const QString &title)
{
    if (!m_delegate)
        return;
    if (title == QLatin1String("Share PDF")) {
        m_delegate->exportNote();
    } else if (title == QLatin1String("Add People")) {
        m_delegate->collaborateNote();
    } else if (title == QLatin1String("Convert to Word")) {
        // Checked before the question, so the user is not asked to agree to a conversion that
        // could not start.
        if (!m_options.conversionConfigured || !m_delegate->hasOpenNote() || !m_view)
            return;
        // The document leaves this computer only after the user agreed.
        m_view->askConsent(conversionConsentQuestion(), [this] {
            // The answer may come after the note was closed, so the delegate and the note are
            // checked again.
            if (m_delegate && m_delegate->hasOpenNote())
                m_delegate->convertToWord();
        });
    }
}

void TabletToolbarModel::moreChoice(const QString &title)
{
    if (!m_delegate)
        return;
    // The first two titles lead to the same calls as in shareChoice, so a changed wording has to
    // be followed in both methods.
    if (title == QLatin1String("Share PDF"))
        m_delegate->exportNote();
    else if (title == QLatin1String("Add People"))
        m_delegate->collaborateNote();
    else if (title == QLatin1String("Search"))
        m_delegate->openSearch();
    else if (title == QLatin1String("Thumbnail"))
        m_delegate->toggleThumbnails(std::nullopt);
}

void TabletToolbarModel::paperChoice(const QString &title)
{
    if (!m_delegate)
        return;
    if (title == QLatin1String("Paper Background"))
        m_delegate->showCoverPanel();
    else if (title == QLatin1String("Search"))
        m_delegate->openSearch();
    else if (title == QLatin1String("Show/Hide Thumbnails"))
        m_delegate->toggleThumbnails(std::nullopt);
}

void TabletToolbarModel::showMoreTools()
{
    if (!m_delegate || !m_view)
        return;
    // The menu waits for editing to finish, so canUndo and canRedo are read with the last edit
    // settled; read earlier, they could be out of date. Both pointers are tested again because the
    // callback may run later.
    m_delegate->finishEditing([this] {
        if (!m_delegate || !m_view)
            return;
        m_view->showMoreTools(ToolbarItem::MoreTool, m_delegate->canUndo(), m_delegate->canRedo(),
                              [this] { undoClicked(); }, [this] { redoClicked(); });
    });
}

void TabletToolbarModel::undoClicked()
{
    // The enabled states are not changed here; historyChanged reads them again from the delegate.
    if (m_delegate)
        m_delegate->undo();
}

void TabletToolbarModel::redoClicked()
{
    if (m_delegate)
        m_delegate->redo();
}

void TabletToolbarModel::insertPicture(const QImage &image)
{
    // A null image, which decodePicture returns for a file it cannot read, is dropped silently.
    if (m_delegate && !image.isNull())
        m_delegate->insertImage(image);
}

void TabletToolbarModel::setDocumentTitle(const QString &title)
{
    m_title = title;
    // The title is signalled through the Back item.
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::Back);
}

void TabletToolbarModel::historyChanged()
{
    // Without a delegate both items are disabled.
    setUndoEnabled(m_delegate && m_delegate->canUndo());
    setRedoEnabled(m_delegate && m_delegate->canRedo());
}

void TabletToolbarModel::setUndoEnabled(bool enabled)
{
    m_undoEnabled = enabled;
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::Undo);
}

void TabletToolbarModel::setRedoEnabled(bool enabled)
{
    m_redoEnabled = enabled;
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::Redo);
}

void TabletToolbarModel::syncShapeItems(std::optional<int> index, std::optional<QColor> borderColor,
                                        std::optional<QColor> fillColor, std::optional<double> borderWidth)
{
    // The qualifier picks the free function, which the member of the same name would hide. Values
    // that were not given stay as stored, yet the items below are signalled on each call.
    toolbars::syncShapeItems(m_shape, index, borderColor, fillColor, borderWidth);
    if (m_view)
        for (ToolbarItem item : {ToolbarItem::Shape0, ToolbarItem::ShapeBorderColor, ToolbarItem::ShapeBackColor,
                                 ToolbarItem::ShapeBorderSize})
            m_view->itemStateChanged(item);
}

void TabletToolbarModel::clearPresetSelection()
{
    // Just the mark goes; the stored width and colours stay.
    m_shape.selectedShapeIdx = -1;
    if (m_view) {
        m_view->itemStateChanged(ToolbarItem::Shape0);
        m_view->clearStripSelection();
    }
}

void TabletToolbarModel::selectBrush(bool eraserOn)
{
    // An unchanged state sends no signal, so repeated calls do not make the view redraw.
    if (m_eraserSelected == eraserOn)
        return;
    m_eraserSelected = eraserOn;
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::Eraser);
}

void TabletToolbarModel::showEditPDFDoneBar()
{
    // The bar stays over the tool's own row until updateBottomToolbar clears it, so the next tool
    // change ends it.
    m_editPdfBar = BarEntries{{ToolbarItem::Flex1}, {ToolbarItem::EditPDFDone}, {ToolbarItem::Flex2}};
    if (m_view)
        m_view->secondRowChanged();
}

void TabletToolbarModel::showEditPDFBar()
{
    // The bar of the edit-text tool's own row.
    m_editPdfBar = secondRowFor(AnnotationTool::EditText, m_options.notesFlavour, false).items;
    if (m_view)
        m_view->secondRowChanged();
}

void TabletToolbarModel::clipboardChanged()
{
    // Setting the same tool again signals the row, and secondRow then asks the clipboard anew, so
    // Paste appears or goes away. Other tools' rows do not ask the clipboard and need no signal.
    if (m_tool == AnnotationTool::Selector)
        updateBottomToolbar(AnnotationTool::Selector);
}

void TabletToolbarModel::borderSizePicked(const QString &entry)
{
    // Text that is no width leaves the stored value, the view and the delegate untouched; "12pt"
    // stores 12 and sends 12 on.
    const std::optional<int> size = parseBorderSizeText(entry);
    if (!size)
        return;
    m_shape.selectedShapeBorderSize = *size;
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::ShapeBorderSize);
    if (m_delegate)
        m_delegate->setShapeBorderSize(*size);
}

void TabletToolbarModel::borderColorPicked(const QColor &color)
{
    // Stored before the signal, so a view that reads the colour from itemStateChanged gets the new
    // one. Unlike syncShapeItems, which follows a selection, a pick also goes to the delegate.
    m_shape.selectedShapeBorderColor = color;
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::ShapeBorderColor);
    if (m_delegate)
        m_delegate->setShapeBorderColor(color);
}

void TabletToolbarModel::fillColorPicked(const QColor &color)
{
    // Keeps the order of borderColorPicked: store, signal the view, then tell the delegate.
    m_shape.selectedShapeBackColor = color;
    if (m_view)
        m_view->itemStateChanged(ToolbarItem::ShapeBackColor);
    if (m_delegate)
        m_delegate->setShapeFillColor(color);
}

}  // namespace toolbars
