#pragma once

#include "mainwindow/PaneSlots.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QLayout;

namespace editor {
class NoteEditorController;
}
namespace inkpanels {
class DrawToolsHost;
}
namespace pages {
class CoverChooserHead;
class PageGridDialog;
class PageStripPanel;
}
namespace persistence {
class OpenNoteObserver;
struct OpenNoteChange;
}
namespace stamps {
class CustomStampActions;
class WatermarkActions;
}
namespace toolbars {
class ICyclePhoneToolbarController;
class CyclePanelSheet;
class PresetStripsRow;
class IPadToolbarController;
}

namespace forms::builder {
class NoteFormController;
}
namespace media {
class ReplaySession;
}

namespace mainwindow {

class RecordingButton;

class NoteSearchBar;
class PaneBarOverflow;
class NoteToolbarAdapter;

// The note container: the note canvas (the editor's controller) under the editing toolbar (with the
// document's name and close item), the "Draw Tools" button of the ink panels and "Pages". Adapts editor::NoteEditorController to the window's NotePane.
class NoteCanvasPane final : public NotePane {
public:
    explicit NoteCanvasPane(MainWindowServices &services);
    ~NoteCanvasPane() override;

    QWidget *paneWidget() override { return m_widget; }
    bool canDraggableInStackScrollView(const PanInfo &pan) override;
    // The pane moving sideways: a document at its top stays pinned there.
    void dragBegan(const PanInfo &) override;
    void dragMoved(const PanInfo &) override;
    void dragEnded(const PanInfo &) override;
    void dragAnimationBegan() override;
    void dragAnimationAnimator() override;
    void dragAnimationEnded() override;
    void didClosed() override;

    void openNote(const store::ObjectID &note, int page) override;
    void closeNote() override;
    std::optional<QString> openNoteRecordName() const override;
    void showPage(int page) override;
    void focusDocument() override;
    std::optional<double> textListWidth() override;
    void flushPendingSaves() override;
    void notePagesStored() override;

    bool hasEditor() const override;
    bool overlayHasSelection() const override;
    bool pasteboardHasAnnotations() const override;
    bool canSelectAll() const override;
    // The menu's commands as notePaneCommandFor says; a tool command presses the toolbar's button.
    void performCommand(MenuAction action) override;
    bool showLibrarySearchInPanel(QWidget *screen, std::function<void(QWidget *)> giveBack) override;
    bool cancelLibrarySearchInPanel() override;

    editor::NoteEditorController &controller() { return *m_controller; }
    // Opens the time-stamped comments of the video link with the record name (its badge on the page).
    void showVideoComments(const QString &recordName);
    QWidget *videoCommentsScreen() const { return m_videoComments; }
    // Recording and replay of the open note's edits; none without a history manager.
    media::ReplaySession *replaySession() const { return m_replay.get(); }
    pages::PageStripPanel &pageStrip() { return *m_strip; }
    toolbars::IPadToolbarController &toolbar() { return *m_toolbar; }
    toolbars::ICyclePhoneToolbarController &compactToolbar() { return *m_compactToolbar; }
    // The sheet the compact toolbar lies in, which slides up to show the library.
    toolbars::CyclePanelSheet &panelSheet() { return *m_panelSheet; }
    // Opens the page grid of the open note (modal); nothing without a note.
    void showPageGrid();
    // The note's pages loaded again after they changed, the reader kept on their page at their zoom.
    void reloadPagesKeepingPosition();
    // The search inside the open note (the toolbar's search item, Ctrl+F).
    // The search inside the note, made on first use.
    NoteSearchBar &searchBar();
    void openSearch();
    // The toolbar's thumbnail item: a menu to show or hide the page strip or open the page grid.
    void showSidebarChoices();
    // The page strip shows or hides as the user default "showThumb" says (the compact settings page).
    void showStripAsDefaultsSay();
    // Show/Hide Thumbnail: "showThumb" flips, and the strip follows it.
    void toggleThumbnailStrip();
    void applySidebarChoice(const QString &title);
    // The eraser options' clear buttons: the annotations of the page in view, or of the whole note.
    int clearAnnotations(bool pageOnly);
    // Opens the cover and paper chooser of the open note beside the editor (a newer one replaces an
    // open one), on the paper side; nothing without a note.
    void showCoverPanel();
    // The chooser while it is open, else null.
    pages::CoverChooserHead *coverChooser() const;
    // The stamp builder and the placing of stamps; the watermark sheet.
    stamps::CustomStampActions &customStamps() { return *m_customStamps; }
    // The form builder's sheets and the pressed push buttons of this pane's note.
    forms::builder::NoteFormController &formFields() { return *m_forms; }
    stamps::WatermarkActions &watermark() { return *m_watermark; }

private:
    // What shows the open note follows its changes: the title on the bar and the toolbar, the strip's
    // entries and pictures, the page grid while it is open.
    void followNoteChange(const persistence::OpenNoteChange &change);
    void showTitle();
    // The wide toolbar shows unless the pane is compact; in the notes flavour only while a tool's second
    // row gives it something to show.
    void showWideToolbar(bool compact);
    // Hands the bar's buttons and the preset strips to the wide toolbar, or back to their own rows.
    void useWideToolbarRows(bool wide);
    MainWindowServices &m_services;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_videoComments;  // the comments of a video link, while open
    QLabel *m_title = nullptr;
    editor::NoteEditorController *m_controller = nullptr;  // a child of m_widget
    inkpanels::DrawToolsHost *m_drawTools = nullptr;        // a child of m_widget
    pages::PageStripPanel *m_strip = nullptr;               // a child of m_widget
    toolbars::IPadToolbarController *m_toolbar = nullptr;   // a child of m_widget
    toolbars::ICyclePhoneToolbarController *m_compactToolbar = nullptr;   // in m_panelSheet, shown while narrow
    toolbars::CyclePanelSheet *m_panelSheet = nullptr;      // a child of m_widget over its bottom, shown while narrow
    toolbars::PresetStripsRow *m_strips = nullptr;          // a child of m_widget
    QHBoxLayout *m_bar = nullptr;                           // the pane's bar above the toolbar
    QList<QWidget *> m_barButtons;                          // its draw tools, page grid and recording buttons
    RecordingButton *m_recordButton = nullptr;                 // the toolbar's microphone, in the bar
    PaneBarOverflow *m_barOverflow = nullptr;               // what of the bar has no room, a child of m_widget
    bool m_stripShownWhenWide = true;
    // Whether the compact toolbar showed at the last change of the window's width (none before the first).
    std::optional<bool> m_shownCompact;
    NoteToolbarAdapter *m_toolbarAdapter = nullptr;   // a child of m_widget
    forms::builder::NoteFormController *m_forms = nullptr;  // a child of m_widget
    NoteSearchBar *m_searchBar = nullptr;             // a child of m_widget, once a search needed it
    QPointer<pages::CoverChooserHead> m_coverChooser;   // a head panel in m_widget's column while open
    QLayout *m_body = nullptr;                            // the row of the note and its strip
    persistence::OpenNoteObserver *m_noteObserver = nullptr;  // a child of m_widget
    QPointer<pages::PageGridDialog> m_grid;                   // while it is open
    // Recording and replaying the open note's edits; goes before the widget and its editor.
    std::unique_ptr<media::ReplaySession> m_replay;
    stamps::CustomStampActions *m_customStamps = nullptr;     // a child of m_widget
    stamps::WatermarkActions *m_watermark = nullptr;          // a child of m_widget
};

// The factory the executables give PaneFactories::noteContainer.
std::unique_ptr<NotePane> makeNoteCanvasPane(MainWindowServices &services);

}  // namespace mainwindow
