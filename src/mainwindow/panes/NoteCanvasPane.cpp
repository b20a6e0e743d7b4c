#include "mainwindow/panes/NoteCanvasPane.h"

#include "media/videolink/YoutubeViewController.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"

#include "mainwindow/panes/NotePaneChoices.h"
#include "mainwindow/panes/NotePaneCommands.h"
#include "mainwindow/panes/NoteSearchBar.h"
#include "mainwindow/panes/NoteToolbarAdapter.h"
#include "mainwindow/panes/RecordingButton.h"
#include "forms/builder/NoteFormController.h"

#include "pdfcontent/editing/PdfContentEditor.h"
#include "editor/EditorActions.h"
#include "editor/EraserClearing.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/NoteEditorController.h"
#include "editor/ScrollGeometry.h"
#include "environment/Environment.h"
#include "inkpanels/DrawToolsHost.h"
#include "inkpanels/IEraserOptionsController.h"
#include "overlay/FloatingView.h"
#include "pages/views/CoverChooserHead.h"
#include "pages/views/PageGridDialog.h"
#include "pages/views/PageStripPanel.h"
#include "pdfview/IPDFView.h"
#include "pdfview/NotePages.h"
#include "pdfview/PageTextLayer.h"
#include "platform/ui/MenuFitting.h"
#include "textnotes/TextListLayer.h"
#include "platform/canvas/NoteCanvasView.h"
#include "peninput/NotePenInput.h"
#include "mainwindow/panes/PaneBarOverflow.h"
#include "mainwindow/panes/ReadingPosition.h"
#include "peninput/PenToolButtons.h"
#include "persistence/entities/Note.h"
#include "media/replay/ReplaySession.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/OpenNoteObserver.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "search/SearchResult.h"
#include "stamps/CustomStampActions.h"
#include "stamps/WatermarkActions.h"
#include "textboxes/FontBase.h"
#include "toolbars/compact/views/ICyclePhoneToolbarController.h"
#include "toolbars/compact/views/CyclePanelSheet.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/ToolbarBrushDataSource.h"
#include "toolbars/strips/ToolbarTextDataSource.h"
#include "toolbars/strips/ToolbarStampCollectCell.h"
#include "toolbars/toolbar/ToolbarMenus.h"
#include "toolbars/toolbar/views/ElidingLabel.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QHBoxLayout>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mainwindow {

namespace {

constexpr int kBarSpacing = 6;

}  // namespace

NoteCanvasPane::NoteCanvasPane(MainWindowServices &services) : m_services(services)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("notePane"));
    m_widget->setAutoFillBackground(true);
    m_widget->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    // Its own spacing: a nested layout would take the pane's, which is none, and the buttons would touch.
    bar->setSpacing(kBarSpacing);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeNote"));
    QObject::connect(close, &QPushButton::clicked, m_widget, [this] { m_services.closeNotePane(); });
    m_title = new toolbars::ElidingLabel;  // cut short to the room the bar's buttons leave it
    m_title->setObjectName(QStringLiteral("noteTitle"));
    QFont font = m_title->font();
    font.setBold(true);
    m_title->setFont(font);
    auto *pagesButton = new QPushButton(QStringLiteral("Pages"));
    pagesButton->setObjectName(QStringLiteral("showPageGrid"));
    QObject::connect(pagesButton, &QPushButton::clicked, m_widget, [this] { showPageGrid(); });
    bar->addWidget(close);
    bar->addWidget(m_title, 1, Qt::AlignCenter);
    // The draw tool panels open from here until the toolbar's brush strip hosts them. The practice
    // canvas plugs in through drawTools.practiceAreaFactory; without it the panel shows a placeholder.
    inkpanels::DrawToolPanelServices drawTools;
    drawTools.context = services.persistenceManager().mainThreadManagedObjectContext();
    drawTools.factories = &services.persistenceManager().factories();
    drawTools.notesFlavour = app::isNoteEdition();
    drawTools.largeScreen = app::Environment::sharedEnvironment().deviceIdiom != app::DeviceIdiom::Phone;
    const inkpanels::DrawToolPanelServices stripServices = drawTools;
    m_drawTools = new inkpanels::DrawToolsHost(std::move(drawTools), m_widget);
    QWidget *drawToolsButton = m_drawTools->makeButton(m_widget);
    bar->addWidget(drawToolsButton);
    bar->addWidget(pagesButton);
    m_bar = bar;
    m_barButtons = {drawToolsButton, pagesButton};
    // Recording and replay: the toolbar's microphone (its row of replay controls; while recording it
    // stops the recording). It sits with the pane's buttons, which the wide toolbar's top row takes in.
    // A microphone only, so that the narrow top row still holds the other buttons whole; its text (and
    // the tip) says what it does, red while a recording runs.
    m_recordButton = new RecordingButton;
    QObject::connect(m_recordButton, &QPushButton::clicked, m_widget,
                     [this] { m_toolbar->model().itemClicked(toolbars::ToolbarItem::Microphone); });
    bar->addWidget(m_recordButton);
    m_barButtons.append(m_recordButton);
    layout->addLayout(bar);

    // The history recorder the application made is the manager that runs undo and redo.
    auto *history = dynamic_cast<persistence::HistoryManager *>(services.persistenceManager().historyRecorder());
    m_controller = new editor::NoteEditorController(services.persistenceManager(), history, m_widget);
    // A video link's comments badge opens its time-stamped comments in a window over the note.
    m_controller->floatingView().setVideoCommentsOpener([this](const QString &recordName) {
        showVideoComments(recordName);
    });
    m_controller->setClosePane([this] { m_services.closeNotePane(); });
    // Editing the text and images of PDF pages in the toolbar's Edit mode (owned by the controller).
    new pdfcontent::PdfContentEditor(*m_controller, services.persistenceManager());
    // Paragraphs of notebooks are covered for study in the notes program.
    m_controller->textListLayer().setCoversOffered(app::isNoteEdition());
    // The notes program offers moving objects into a notebook's text and out again in their menu.
    m_controller->setNotesFlavour(app::isNoteEdition());
    // The editing toolbar above the canvas. The notes flavour's toolbar has no top row, so there the bar
    // above keeps its close button, title and pen buttons and the toolbar shows only its second row.
    toolbars::TabletToolbarModel::Options toolbarOptions;
    toolbarOptions.notesFlavour = app::isNoteEdition();
    toolbarOptions.conversionConfigured = services.canConvertToWord();
    toolbarOptions.peopleSharing = services.canShareWithPeople();
    toolbarOptions.pasteboardHasAnnotations = [] { return editor::NoteEditorController::pasteboardHasAnnotations(); };
    m_toolbar = new toolbars::IPadToolbarController(std::move(toolbarOptions), m_widget);
    m_toolbarAdapter = new NoteToolbarAdapter(*m_controller, *m_toolbar, m_widget);
    m_toolbarAdapter->setCloseEditorPane([this] { m_services.closeNotePane(); });
    // The record and replay controls of the toolbar, with the history manager that keeps the edits.
    if (history) {
        m_replay = std::make_unique<media::ReplaySession>(*m_controller, services.persistenceManager(), *history);
        m_toolbarAdapter->setReplaySession(m_replay.get());
        QObject::connect(m_replay.get(), &media::ReplaySession::recordingChanged, m_recordButton,
                         [this](bool recording) { m_recordButton->setRecording(recording); });
    } else {
        m_recordButton->hide();
    }
    m_toolbarAdapter->setToggleThumbnails([this](std::optional<bool> sidebar) {
        if (!sidebar)
            showSidebarChoices();
        else if (*sidebar)
            showStripAsDefaultsSay();
        else
            showPageGrid();
    });
    // The options open on the toolbar's eraser item, the control that asked for them.
    m_toolbarAdapter->setShowEraserOptions(
        [this] { m_drawTools->openEraserOptions(m_toolbar->findChild<QWidget *>(QStringLiteral("toolbarEraser"))); },
        services.userDefaults());
    m_toolbarAdapter->setExportNote([this] {
        if (const auto &note = m_controller->note())
            m_services.shareNotes({note->objectID()});
    });
    m_toolbarAdapter->setConvertToWord([this] {
        if (const auto &note = m_controller->note())
            m_services.convertToWord(note->objectID(), true);
    });
    m_toolbarAdapter->setCollaborateNote([this] {
        if (const auto &note = m_controller->note())
            m_services.addPeople(note->objectID());
    });
    // The eraser removes what its options allow; their clear buttons empty the page in view or the note.
    m_controller->penInput().setEraserOptionsSource([this]() -> std::optional<peninput::EraserOptions> {
        if (!m_drawTools->eraserOptions())
            return std::nullopt;
        return peninput::EraserOptions{m_drawTools->eraserOptions()->options()};
    });
    m_drawTools->setEraserClearCallbacks([this] { clearAnnotations(true); }, [this] { clearAnnotations(false); });
    m_toolbarAdapter->setShowCoverPanel([this] { showCoverPanel(); });
    // The sheets open at the item pressed on the wide toolbar, else (the compact toolbar's) over the note.
    const auto anchorOf = [this](toolbars::ToolbarItem item) -> QWidget * {
        QWidget *anchor = m_toolbar->anchorWidget(item);
        return anchor && anchor->isVisible() ? anchor : nullptr;
    };
    m_toolbarAdapter->setCustomStampClicked(
        [this, anchorOf] { m_customStamps->customStampClicked(anchorOf(toolbars::ToolbarItem::AddCustomStamp)); });
    m_watermark = new stamps::WatermarkActions(*m_controller, services.persistenceManager(), m_widget);
    m_toolbarAdapter->setOpenWatermarkSettings(
        [this, anchorOf] { m_watermark->openWatermarkSettings(anchorOf(toolbars::ToolbarItem::AddWatermark)); });
    // A narrow pane shows the compact toolbar at its bottom instead, in a sheet that slides up over the
    // note to show the window's library (the pane keeps a row for the closed sheet, below).
    m_compactToolbar = new toolbars::ICyclePhoneToolbarController(*m_toolbar, app::isNoteEdition(), m_widget);
    // Its settings page flips "showThumb" in the defaults the strip follows.
    m_compactToolbar->model().setSettingsStores(services.userDefaults(), app::Environment::sharedEnvironment());
    m_panelSheet = new toolbars::CyclePanelSheet(*m_compactToolbar, m_widget);
    // The PDF flavour's panel shows the library grid; the notes flavour's list stays beside the note.
    if (!app::isNoteEdition())
        m_panelSheet->setLibraryLender([this] { return m_services.lendLibrary(); },
                                       [this](QWidget *library) { m_services.takeLibraryBack(library); });
    auto *penTools = app::isNoteEdition() ? new peninput::PenToolButtons(m_controller->penInput()) : nullptr;
    if (app::isNoteEdition()) {
        bar->addWidget(penTools);
        // Every button chooses through the editor's actions. "Select" is the selector tool: a drag draws the
        // lasso, a click still selects what it hits.
        QObject::connect(penTools, &peninput::PenToolButtons::toolClicked, m_widget,
                         [this](peninput::DrawingTool tool) { m_controller->actions().chooseDrawingTool(tool); });
        m_toolbar->setVisible(false);
        QObject::connect(m_toolbar, &toolbars::IPadToolbarController::heightChanged, m_widget, [this] {
            showWideToolbar(m_compactToolbar->isCompact());
        });
    } else {
        // The PDF flavour's toolbar has a top row of its own: it is the pane's bar, with the draw tools
        // and page grid buttons at its end.
        close->hide();
        m_title->hide();
        layout->addWidget(m_toolbar);
    }
    // The notes flavour's bar, narrower than its buttons, moves the recording button, the pen's tools, then the page grid and
    // draw tools buttons, into its overflow button. (The PDF flavour's bar holds only the last two, and
    // only while the compact toolbar shows.)
    if (penTools) {
        m_barOverflow = new PaneBarOverflow(*bar, *m_widget);
        // Recording yields first: it stays in the overflow's menu.
        m_barOverflow->setYieldRank(m_recordButton, -1);
        m_barOverflow->setYieldRank(penTools, 0);
        m_barOverflow->setYieldRank(pagesButton, 1);
        m_barOverflow->setYieldRank(drawToolsButton, 2);
    }
    // The brush and text-style preset strips, in a row under the bar until a toolbar hosts them.
    auto *strips = new toolbars::PresetStripsRow(stripServices, foundation::UserDefaults::standard(), m_widget);
    strips->brushChosen = [this](const std::shared_ptr<ink::BrushBase> &brush) {
        m_controller->applyBrushToSelection(brush);
    };
    strips->brushTapped = [this] { m_controller->actions().chooseDrawingTool(editor::DrawingTool::Pen); };
    strips->fontChosen = [this](const std::shared_ptr<textboxes::FontBase> &style) {
        m_controller->applyFontToSelection(style);
    };
    // A stamp of the strip goes on the page in view at 12 points on screen, selected.
    m_customStamps = new stamps::CustomStampActions(*m_controller, services.persistenceManager(), m_widget);
    strips->stampChosen = [this](const toolbars::CustomStampOrg &stamp) { m_customStamps->placeCustomStamp(stamp); };
    // The text strip marks the preset matching the text being edited or the selected text box.
    QObject::connect(&m_controller->actions(), &editor::EditorActions::textStyleShown, strips,
                     [strips](const std::shared_ptr<textboxes::FontBase> &style) {
                         if (style && strips->textStrip())
                             strips->textStrip()->selectMatchingFontStyle(*style);
                     });
    strips->setUp();
    // The notes flavour's pen buttons: a brush preset is marked only while the pen writes with it; the
    // preset comes back when the pen is chosen again.
    if (penTools) {
        auto marked = std::make_shared<bool>(true);  // setUp marked the first preset
        const auto follow = [strips, marked](peninput::DrawingTool tool) {
            if (brushPresetMarked(tool) == *marked || !strips->brushStrip())
                return;
            *marked = !*marked;
            strips->brushStrip()->setEraserSelected(!*marked);
        };
        QObject::connect(&m_controller->penInput(), &peninput::NotePenInput::toolChanged, strips, follow);
        follow(m_controller->penInput().tool());
    } else {
        // The PDF flavour's brush row shows the eraser as its tool while it erases (the key, the row's
        // item, the stylus's end): no preset is marked then, and the pen gets its preset back.
        QObject::connect(&m_controller->actions(), &editor::EditorActions::drawingToolChanged, strips,
                         [this, strips](editor::DrawingTool drawing) {
                             const bool erasing = drawing == editor::DrawingTool::Eraser;
                             if (m_toolbar->model().isEraserSelected() == erasing)
                                 return;
                             m_toolbar->model().selectBrush(erasing);
                             if (strips->brushStrip())
                                 strips->brushStrip()->setEraserSelected(erasing);
                         });
    }
    m_toolbarAdapter->setAddPen([this, strips] {
        strips->presentNewPenPopover(m_toolbar->anchorWidget(toolbars::ToolbarItem::AddPen));
    });
    m_strips = strips;
    layout->addWidget(strips);
    m_toolbarAdapter->setOpenSearch([this] { openSearch(); });
    // The form builder: the toolbar's add-field buttons, "Edit Properties" and pressed push buttons.
    m_forms = new forms::builder::NoteFormController(services.persistenceManager(), *m_controller,
                                                     &services.userDefaults(), m_widget);
    m_forms->setOpenSearch([this] { openSearch(); });
    m_forms->setExportNote([this] {
        if (const auto &note = m_controller->note())
            m_services.shareNotes({note->objectID()});
    });
    m_toolbarAdapter->setAddFormField([this](toolbars::FormFieldButton button) {
        using B = toolbars::FormFieldButton;
        using O = forms::IFormBuildOptions;
        switch (button) {
        case B::QuickStart:
            m_forms->presentFormQuickStart();
            break;
        case B::TextInputBox:
            m_forms->presentFormBuilder(O::textInputBox);
            break;
        case B::Button:
            m_forms->presentFormBuilder(O::button);
            break;
        case B::Checkbox:
            m_forms->presentFormBuilder(O::checkbox);
            break;
        case B::Radio:
            m_forms->presentFormBuilder(O::radio);
            break;
        case B::Choices:
            m_forms->presentFormBuilder(O::choicesgroup);
            break;
        }
    });
    m_toolbarAdapter->setSearchSteps([this](int index) { searchBar().showResult(index); },
                                     [this] { searchBar().close(); });
    auto *body = new QHBoxLayout;
    m_body = body;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_controller->widget(), 1);
    // The page strip on the trailing edge follows the editor and scrolls it.
    m_strip = new pages::PageStripPanel(services.persistenceManager(), m_widget);
    m_strip->setFixedWidth(160);
    m_strip->setShowPage([this](int page) { m_controller->showPage(page); });
    QObject::connect(m_strip, &pages::PageStripPanel::pagesChanged, m_widget, [this] { reloadPagesKeepingPosition(); });
    QObject::connect(&m_controller->canvas(), &canvas::NoteCanvasView::viewportChanged, m_widget, [this] {
        const canvas::NoteViewport &viewport = m_controller->canvas().noteViewport();
        pages::EditorScrollState state;
        state.offsetY = viewport.contentOffset().y();
        state.viewHeight = viewport.viewSize().height();
        state.zoomScale = viewport.zoomScale();
        state.topInset = viewport.contentInsets().top();
        state.bottomInset = viewport.contentInsets().bottom();
        state.contentHeight = viewport.contentSize().height() * viewport.zoomScale();
        m_strip->editorScrolled(state);
    });
    body->addWidget(m_strip);
    // A page watermark goes on the page chosen in the strip.
    m_watermark->setCurrentPage([this]() -> std::optional<int> {
        const int page = m_strip->selection().selectedIdx();
        return page >= 0 ? std::optional<int>(page) : std::nullopt;
    });
    m_noteObserver = new persistence::OpenNoteObserver(services.persistenceManager().mainThreadManagedObjectContext(), m_widget);
    QObject::connect(m_noteObserver, &persistence::OpenNoteObserver::changed, m_widget,
                     [this](const persistence::OpenNoteChange &change) { followNoteChange(change); });
    // The strip shows as the user left it last ("showThumb"); hidden until the user first shows it.
    const bool stripShown = app::Environment::showThumbIn(services.userDefaults());
    m_strip->setVisible(stripShown);
    m_stripShownWhenWide = stripShown;
    if (app::isNoteEdition())
        layout->addWidget(m_toolbar);
    layout->addLayout(body, 1);
    auto *compactRoom = new QWidget(m_widget);
    compactRoom->setFixedHeight(int(toolbars::PanelSlide::barHeight()));
    compactRoom->hide();
    layout->addWidget(compactRoom);
    // While narrow the page strip makes room for the page (the settings page's "Sidebar" brings it back);
    // widening restores it as it was.
    useWideToolbarRows(true);
    m_compactToolbar->followWidthOf(m_widget, [this, compactRoom](bool compact) {
        useWideToolbarRows(!compact);
        showWideToolbar(compact);
        compactRoom->setVisible(compact);
        m_panelSheet->setCompact(compact);
        if (compact) {
            m_stripShownWhenWide = m_strip->isVisibleTo(m_widget);
            m_strip->hide();
        } else {
            m_strip->setVisible(m_stripShownWhenWide);
        }
        // The other toolbar took over: its search ends and the editor's tool comes to rest for it.
        if (std::exchange(m_shownCompact, compact).has_value()) {
            if (m_searchBar)
                m_searchBar->close();
            m_controller->resetForIdiom(!compact);
        }
    });
}

void NoteCanvasPane::showWideToolbar(bool compact)
{
    const bool hasRows = !app::isNoteEdition() || m_toolbar->model().secondRow().shown;
    m_toolbar->setVisible(hasRows && !compact);
}

void NoteCanvasPane::useWideToolbarRows(bool wide)
{
    // The notes flavour's toolbar shows only while a tool has a second row, so its strips keep a row of
    // their own; the PDF flavour's wide toolbar is the pane's bar, with each strip in its tool's second
    // row. While narrow the compact toolbar stands for it: its brush, text and stamp pages show the
    // strips, and the PDF flavour's bar comes back.
    using toolbars::CyclePage;
    const auto stripsOnCompactPages = [this](bool on) {
        m_compactToolbar->setPageStrip(CyclePage::Brush, on ? m_strips->brushGroup() : nullptr);
        m_compactToolbar->setPageStrip(CyclePage::Text, on ? m_strips->textGroup() : nullptr);
        m_compactToolbar->setPageStrip(CyclePage::Stamp, on ? m_strips->stampGroup() : nullptr);
        // The compact brush page's add button is the notes flavour's item; the PDF flavour has none there.
        m_strips->setNewPenButtonShown(!on);
    };
    if (app::isNoteEdition()) {
        stripsOnCompactPages(!wide);
        if (wide)
            m_strips->takeBackGroups();
        m_strips->setVisible(wide);
        return;
    }
    using toolbars::SecondRowStrip;
    if (wide) {
        stripsOnCompactPages(false);
        m_bar->setContentsMargins(0, 0, 0, 0);
        for (QWidget *button : std::as_const(m_barButtons)) {
            button->show();  // the bar's overflow may have held it
            m_toolbar->addTopRowWidget(button);
        }
        if (m_barOverflow)
            m_barOverflow->refit();
        m_toolbar->setStripWidget(SecondRowStrip::Brushes, m_strips->brushGroup());
        m_toolbar->setStripWidget(SecondRowStrip::TextStyles, m_strips->textGroup());
        m_toolbar->setStripWidget(SecondRowStrip::Stamps, m_strips->stampGroup());
        m_strips->hide();
    } else {
        m_toolbar->setStripWidget(SecondRowStrip::Brushes, nullptr);
        m_toolbar->setStripWidget(SecondRowStrip::TextStyles, nullptr);
        m_toolbar->setStripWidget(SecondRowStrip::Stamps, nullptr);
        stripsOnCompactPages(true);
        m_strips->hide();
        m_bar->setContentsMargins(12, 6, 12, 6);
        for (QWidget *button : std::as_const(m_barButtons)) {
            button->setParent(m_widget);
            m_bar->addWidget(button);
            button->show();
        }
        if (m_barOverflow)
            m_barOverflow->refit();
    }
}

void NoteCanvasPane::showPageGrid()
{
    if (!m_controller->note())
        return;
    pages::PageGridDialog grid(m_services.persistenceManager(), m_controller->note(),
                               m_strip->selection().selectedIdx(), m_widget);
    grid.setWindowState(Qt::WindowMaximized);
    grid.setOpenPage([this](int page) { m_controller->showPage(page); });
    grid.setExtracted([this](const store::ObjectID &made) {
        QTimer::singleShot(0, m_widget, [this, made] { m_services.syncThenOpen(made, 0, true); });
    });
    QObject::connect(&grid, &pages::PageGridDialog::commandFinished, m_widget, [this] { reloadPagesKeepingPosition(); });
    m_grid = &grid;
    bool paperRequested = false;
    QObject::connect(&grid, &pages::PageGridDialog::paperRequested, m_widget, [&paperRequested] { paperRequested = true; });
    grid.exec();
    if (paperRequested)
        showCoverPanel();
}

void NoteCanvasPane::reloadPagesKeepingPosition()
{
    // Loading the pages again starts the note over at its first page and opening zoom; the reader
    // stays where they were instead.
    const std::optional<ReadingPosition> position = ReadingPosition::of(m_controller->canvas());
    m_controller->reloadPages();
    if (position)
        position->restore(m_controller->canvas());
}

pages::CoverChooserHead *NoteCanvasPane::coverChooser() const
{
    return m_coverChooser.data();
}

void NoteCanvasPane::showCoverPanel()
{
    if (!m_controller->note())
        return;
    if (m_coverChooser)
        m_coverChooser->close();
    // The preview shows in the editor only: the stored pages come back when it is taken back.
    auto show = [this](const std::optional<QByteArray> &document) {
        pdfview::IPDFView &view = m_controller->pdfView();
        if (document)
            view.attachDocument(pdfview::NotePages::fromBytes(*document));
        else
            view.reloadDocumentKeepingPosition();
    };
    m_coverChooser = new pages::CoverChooserHead(m_services.persistenceManager(), m_controller->note(),
                                                   m_strip->selection().selectedIdx(), std::move(show), m_widget);
    m_coverChooser->setAttribute(Qt::WA_DeleteOnClose);
    // A head panel over the note container (below the bars, above the note and its strip).
    if (auto *column = qobject_cast<QBoxLayout *>(m_widget->layout()))
        column->insertWidget(std::max(0, column->indexOf(m_body)), m_coverChooser);
    QObject::connect(m_coverChooser, &pages::CoverChooserHead::applied, m_widget, [this] { m_controller->reloadPages(); });
    m_coverChooser->show();
}

NoteSearchBar &NoteCanvasPane::searchBar()
{
    if (m_searchBar)
        return *m_searchBar;
    // Made when a search first needs it, in its place below the strips: most opens never search.
    m_searchBar = new NoteSearchBar(m_services.persistenceManager(), m_widget);
    m_searchBar->setContentWidth([this] { return m_services.noteContentWidth(); });
    m_searchBar->setShowHit([this](const search::SEARCHRESULT &hit) {
        const int page = hit.firstPageIdx.value_or(0);
        m_controller->showSearchResult(page, hit.firstPagePt, hit.lastPageIdx.value_or(page), hit.lastPagePt);
    });
    // While narrow, the compact toolbar's search page shows "(n) term" for the hit the editor shows and
    // steps through the hits; its Done ends the search.
    m_searchBar->setResultShown([this](int count, const QString &term, int index) {
        if (count == 0)
            m_controller->clearSearchHighlight();  // the search ended, or a new one began
        if (count > 0 && m_compactToolbar->isCompact())
            m_toolbar->model().selectTool(toolbars::AnnotationTool::Search, false);
        m_compactToolbar->model().setSearchResults(count, term, index);
    });
    auto *column = qobject_cast<QBoxLayout *>(m_widget->layout());
    column->insertWidget(column->indexOf(m_strips) + 1, m_searchBar);
    return *m_searchBar;
}

void NoteCanvasPane::openSearch()
{
    if (m_controller->note())
        searchBar().open(m_controller->note());
}

void NoteCanvasPane::showSidebarChoices()
{
    auto *menu = new QMenu(m_widget);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &title : sidebarChoices(m_strip->isVisibleTo(m_widget)))
        menu->addAction(title, m_widget, [this, title] { applySidebarChoice(title); });
    ui::fitMenuToItems(*menu);
    menu->popup(QCursor::pos());
}

void NoteCanvasPane::showStripAsDefaultsSay()
{
    const bool show = app::Environment::showThumbIn(m_services.userDefaults());
    m_strip->setVisible(show);
    m_stripShownWhenWide = show;
}

void NoteCanvasPane::toggleThumbnailStrip()
{
    app::Environment::setShowThumbIn(m_services.userDefaults(), !app::Environment::showThumbIn(m_services.userDefaults()));
    showStripAsDefaultsSay();
}

void NoteCanvasPane::applySidebarChoice(const QString &title)
{
    switch (sidebarChoice(title)) {
    case SidebarChoice::ToggleSidebar: {
        const bool show = !m_strip->isVisibleTo(m_widget);
        m_strip->setVisible(show);
        m_stripShownWhenWide = show;
        app::Environment::setShowThumbIn(m_services.userDefaults(), show);
        break;
    }
    case SidebarChoice::ShowThumbnailGrid:
        showPageGrid();
        break;
    case SidebarChoice::None:
        break;
    }
}

int NoteCanvasPane::clearAnnotations(bool pageOnly)
{
    if (!m_controller->note())
        return 0;
    std::optional<QRectF> page;
    if (pageOnly) {
        page = editor::pageInView(m_controller->pdfView().layout(),
                                  m_controller->canvas().noteViewport().visibleNoteRect());
        if (!page)
            return 0;
    }
    const int cleared = editor::clearAnnotations(m_controller->floatingView(), page);
    // With auto-deselect the eraser gives way to the pen once it has cleared.
    const inkpanels::IEraserOptionsController *options = m_drawTools->eraserOptions();
    if (options && options->isChecked(inkpanels::EraserOptionsEnum::autoDeselect, false) &&
        m_controller->actions().drawingTool() == editor::DrawingTool::Eraser)
        m_controller->actions().chooseTool(toolbars::AnnotationTool::Brush);
    return cleared;
}

NoteCanvasPane::~NoteCanvasPane()
{
    if (m_toolbarAdapter)
        m_toolbarAdapter->setReplaySession(nullptr);
    m_replay.reset();
    delete m_widget;
}

bool NoteCanvasPane::canDraggableInStackScrollView(const PanInfo &pan)
{
    // A pan beginning along the pane's left edge slides it; elsewhere only a pan on the editor at rest
    // does (a drag that draws, erases, moves the selection or selects page text stays the editor's),
    // never one on the toolbar.
    const auto frameInPane = [this](const QWidget *child) {
        return child && child->isVisible() ? QRectF(child->mapTo(m_widget, QPoint(0, 0)), QSizeF(child->size()))
                                           : QRectF();
    };
    editor::PaneEdgeQuery edge;
    edge.isPhone = app::Environment::sharedEnvironment().deviceIdiom == app::DeviceIdiom::Phone;
    edge.location = QPointF(pan.locationX, pan.locationY);
    edge.justBegan = pan.justBegan;
    edge.fingerDrawing = m_controller->currentMode() == editor::CASENAME::DRAWING_PENCILNOTEXIST;
    edge.editorFrame = frameInPane(m_controller->widget());
    edge.toolbarFrame = frameInPane(m_toolbar);
    return editor::paneMayDrag(edge, m_controller->canDragPane(QPointF(pan.translationX, pan.translationY)));
}

void NoteCanvasPane::dragBegan(const PanInfo &)
{
    m_controller->paneMovementBegan();
}

void NoteCanvasPane::dragMoved(const PanInfo &)
{
    m_controller->pinDuringPaneMovement();
}

void NoteCanvasPane::dragEnded(const PanInfo &)
{
    m_controller->pinDuringPaneMovement();
}

void NoteCanvasPane::dragAnimationBegan()
{
    m_controller->paneMovementBegan();
}

void NoteCanvasPane::dragAnimationAnimator()
{
    m_controller->pinDuringPaneMovement();
}

void NoteCanvasPane::dragAnimationEnded()
{
    m_controller->paneAnimationEnded();
}

void NoteCanvasPane::didClosed()
{
    flushPendingSaves();
    closeNote();
    m_services.notePaneDidClose();
}

void NoteCanvasPane::openNote(const store::ObjectID &note, int page)
{
    if (!m_controller->openNote(note, page))
        return;
    m_noteObserver->setNote(m_controller->note());
    m_strip->setNote(m_controller->note());
    showTitle();
    // A note opened from the library in the compact panel shows with the panel down.
    m_panelSheet->slideTo(toolbars::PanelSlide::Stop::Closed, false);
    focusDocument();
}

void NoteCanvasPane::focusDocument()
{
    if (m_controller->note())
        m_controller->widget()->setFocus(Qt::OtherFocusReason);
}

bool NoteCanvasPane::showLibrarySearchInPanel(QWidget *screen, std::function<void(QWidget *)> giveBack)
{
    if (!m_compactToolbar->isCompact() || !m_panelSheet->hostedLibrary())
        return false;
    // The library's own search button: over every document, sliding in over the library.
    return m_panelSheet->showSearch(screen, toolbars::PanelScreens::Request{true, true, true, true},
                                    std::move(giveBack));
}

bool NoteCanvasPane::cancelLibrarySearchInPanel()
{
    if (!m_panelSheet->showsSearch())
        return false;
    m_panelSheet->searchCancelled();
    return true;
}

void NoteCanvasPane::closeNote()
{
    // The library lent to the compact panel goes back to its place before the pane goes.
    m_panelSheet->slideTo(toolbars::PanelSlide::Stop::Closed, false);
    if (m_searchBar)
        m_searchBar->close();
    // The chooser belongs to the note going away: its previews go with it.
    if (m_coverChooser)
        m_coverChooser->close();
    // So does the page grid: a note deleted or put in the Trash elsewhere leaves no pages to manage.
    if (m_grid)
        m_grid->reject();
    m_controller->closeNote();
    m_noteObserver->setNote(nullptr);
    m_strip->setNote(nullptr);
    showTitle();
}

void NoteCanvasPane::showTitle()
{
    const auto &note = m_controller->note();
    m_title->setText(note ? note->displayName() : QString());
    m_toolbarAdapter->noteChanged();
}

void NoteCanvasPane::followNoteChange(const persistence::OpenNoteChange &change)
{
    using persistence::OpenNotePart;
    if (change.what & OpenNotePart::Title)
        showTitle();
    if (change.what & OpenNotePart::Pages) {
        m_strip->reloadIfDocumentChanged();
        if (m_grid)
            m_grid->reloadIfDocumentChanged();
    }
    // The watermark is drawn over every page, in the editor and in the pictures.
    if (change.what & OpenNotePart::Watermark)
        m_controller->canvas().refreshPages();
    // The pictures show the paper, the watermark and what lies on the pages.
    if (change.what & (OpenNotePart::Cover | OpenNotePart::Watermark))
        m_strip->redrawAllThumbnails();
    else if (change.what & OpenNotePart::Records)
        m_strip->redrawThumbnails(change.recordAreas);
}

std::optional<QString> NoteCanvasPane::openNoteRecordName() const
{
    return m_controller->openNoteRecordName();
}

void NoteCanvasPane::showPage(int page)
{
    m_controller->showPage(page);
}

std::optional<double> NoteCanvasPane::textListWidth()
{
    return m_controller->textListWidth();
}

void NoteCanvasPane::flushPendingSaves()
{
    m_controller->flushPendingSaves();
}

void NoteCanvasPane::notePagesStored()
{
    // The page view moves from the import's copy onto the stored pages in place; only a view that
    // showed neither is loaded again.
    if (!m_controller->pdfView().importedPagesStored())
        m_controller->reloadPages();
    // The strip leaves the import's copy for the stored pages (keeping its entries when they match).
    m_strip->reloadIfDocumentChanged();
}

bool NoteCanvasPane::hasEditor() const
{
    return m_controller->openNoteRecordName().has_value();
}

bool NoteCanvasPane::overlayHasSelection() const
{
    return m_controller->hasSelection();
}

bool NoteCanvasPane::pasteboardHasAnnotations() const
{
    return editor::NoteEditorController::pasteboardHasAnnotations();
}

bool NoteCanvasPane::canSelectAll() const
{
    // Select All selects the text of the page in view; a notebook's pages carry none (its paragraphs
    // take Ctrl+A themselves while typed in).
    const auto &note = m_controller->note();
    return note && !note->isNotebook().value_or(false);
}

void NoteCanvasPane::performCommand(MenuAction action)
{
    const NotePaneCommand command = notePaneCommandFor(action);
    switch (command.kind) {
    case NotePaneCommand::Kind::None:
        return;
    case NotePaneCommand::Kind::Editor:
        m_controller->perform(command.editor);
        return;
    case NotePaneCommand::Kind::PressTool:
        if (m_controller->note())
            m_toolbar->model().selectTool(command.tool, true);
        return;
    case NotePaneCommand::Kind::ToggleThumbnails:
        toggleThumbnailStrip();
        return;
    case NotePaneCommand::Kind::OpenSearch:
        openSearch();
        return;
    }
}

std::unique_ptr<NotePane> makeNoteCanvasPane(MainWindowServices &services)
{
    return std::make_unique<NoteCanvasPane>(services);
}

}  // namespace mainwindow

namespace mainwindow {

void NoteCanvasPane::showVideoComments(const QString &recordName)
{
    auto &manager = m_services.persistenceManager();
    auto video = persistence::fetchObjectByRecordName<persistence::Annotation>(
        recordName, *manager.mainThreadManagedObjectContext());
    if (!video || video->isDeleted())
        return;
    if (m_videoComments)
        m_videoComments->close();
    auto *screen = new media::YoutubeViewController(manager, video, m_widget);
    screen->setWindowFlag(Qt::Window);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    m_videoComments = screen;
    screen->show();
    screen->raise();
}

}  // namespace mainwindow
