#pragma once

#include "toolbars/toolbar/AnnotationTool.h"
#include "toolbars/toolbar/BarLayouts.h"
#include "toolbars/toolbar/ShapeItems.h"
#include "toolbars/toolbar/ToolbarMenus.h"
#include "toolbars/toolbar/WidthClass.h"

#include <functional>
#include <optional>

class QImage;

namespace toolbars {

class ToolbarDelegate;

// What the tablet toolbar's widgets do for the model: redraw a row from the model, follow a changed
// state, and open the menus, pickers and questions the model asks for. Every menu answers through the
// callback it is given, after it has closed.
class TabletToolbarView {
public:
    virtual ~TabletToolbarView() = default;
    virtual void topBarChanged() = 0;
    virtual void secondRowChanged() = 0;
    // An item's look follows a state of the model (tints, toggles, undo and redo, shape icons, titles).
    virtual void itemStateChanged(ToolbarItem item) = 0;
    virtual void showMenu(ToolbarItem anchor, const QList<MenuEntry> &entries, std::function<void(QString)> chosen) = 0;
    virtual void showMoreTools(ToolbarItem anchor, bool undoable, bool redoable, std::function<void()> undo,
                               std::function<void()> redo) = 0;
    virtual void showPictureSourceChoice(ToolbarItem anchor) = 0;
    virtual void showCamera() = 0;
    // The border-width picker or a colour popover of the shape row, anchored at the item.
    virtual void showShapePicker(ToolbarItem item) = 0;
    virtual void askConsent(const QString &question, std::function<void()> agreed) = 0;
    virtual void showAlert(const QString &message) = 0;
    // The brush strip marks its first preset when it has none marked; the strips clear their selection.
    virtual void selectFirstBrushIfNone() {}
    virtual void clearStripSelection() {}
};

// The tablet and desktop toolbar without its widgets: the active tool, the width class, the shape
// properties, the recording and replay toggles, which items each row shows, and what every press does
// through the editor's delegate. Main thread only.
class TabletToolbarModel {
public:
    struct Options {
        bool notesFlavour = false;
        bool conversionConfigured = false;  // "Convert to Word" is offered
        std::function<bool()> pasteboardHasAnnotations;
        bool peopleSharing = false;  // "Add People" is offered: the window can share with other people
    };

    explicit TabletToolbarModel(Options options);

    void setDelegate(ToolbarDelegate *delegate) { m_delegate = delegate; }
    ToolbarDelegate *delegate() const { return m_delegate; }
    void setView(TabletToolbarView *view) { m_view = view; }
    const Options &options() const { return m_options; }

    // ---- State ----
    AnnotationTool currentAnnotationTool() const { return m_tool; }
    TOOLBARSTATE toolbarState() const { return m_width.state(); }
    bool isFormSelectorSelected() const { return m_formSelector; }
    bool shouldDrawWithPencil() const { return m_drawWithPencil; }
    void setShouldDrawWithPencil(bool pencil) { m_drawWithPencil = pencil; }
    const ShapeProperties &shape() const { return m_shape; }
    bool isUndoEnabled() const { return m_undoEnabled; }
    bool isRedoEnabled() const { return m_redoEnabled; }
    bool isRecording() const { return m_recording; }
    bool isReplayPlaying() const { return m_replayPlaying; }
    bool isSpeed15x() const { return m_speed15x; }
    bool isAutoScroll() const { return m_autoScroll; }
    bool isZooming() const { return m_zooming; }
    bool isHandwriting() const { return m_handwriting; }
    bool isEraserSelected() const { return m_eraserSelected; }
    const QString &documentTitle() const { return m_title; }
    QString replayTimeTitle() const { return m_replayTime; }
    double replayLength() const { return m_replayLength; }
    // Whether the note's recordings hold anything to replay: play, the step back and the slider act
    // only then.
    bool canReplay() const { return m_replayLength > 0; }
    double replayProgress() const { return m_replayProgress; }

    // ---- Rows ----
    BarEntries topBarItems() const;
    SecondRow secondRow() const;
    double height() const;

    // ---- Layout ----
    // A layout pass at this width: the top row is rebuilt when the width class changes.
    void layoutWidth(double width);

    // ---- Presses ----
    // A tool button of the top row (ToolText ... ToolFormBuilder); any other item is ignored.
    void pressToolButton(ToolbarItem button);
    // Every other item of both rows.
    void itemClicked(ToolbarItem item);
    void undoClicked();
    void redoClicked();
    void replaySliderMoved(double seconds);
    // A picture chosen in the strip, a file or the camera, decoded: added to the open note.
    void insertPicture(const QImage &image);

    // ---- Hooks the editor, the key commands and the replay call ----
    // Without pressing only the second row follows; pressing acts as the tool's button.
    void selectTool(AnnotationTool tool, bool pressButton);
    void setDocumentTitle(const QString &title);
    // The open note's history changed (every did-save): undo and redo follow what the editor can do.
    void historyChanged();
    void setUndoEnabled(bool enabled);
    void setRedoEnabled(bool enabled);
    void syncShapeItems(std::optional<int> index, std::optional<QColor> borderColor, std::optional<QColor> fillColor,
                        std::optional<double> borderWidth);
    void clearPresetSelection();
    // The brush row's eraser was chosen (true) or left for a pen (false): its item shows it.
    void selectBrush(bool eraserOn);
    void setReplayProgress(double seconds);
    // The timeline's length changed (a recording stored or deleted): slider and time follow.
    void setReplayLength(double seconds);
    // The replay started, paused or ended by itself.
    void replayStateChanged();
    void showEditPDFDoneBar();
    void showEditPDFBar();
    void clipboardChanged();
    // Picked from the border-width picker or a colour popover.
    void borderSizePicked(const QString &entry);
    void borderColorPicked(const QColor &color);
    void fillColorPicked(const QColor &color);

private:
    void updateBottomToolbar(AnnotationTool tool);
    void refreshUI();
    void enterFormSelector();
    void microphone();
    void playPause();
    void shareChoice(const QString &title);
    void moreChoice(const QString &title);
    void paperChoice(const QString &title);
    void showMoreTools();

    Options m_options;
    ToolbarDelegate *m_delegate = nullptr;
    TabletToolbarView *m_view = nullptr;
    AnnotationTool m_tool = AnnotationTool::None;
    ToolbarWidthTracker m_width;
    bool m_formSelector = false;
    bool m_drawWithPencil = false;
    ShapeProperties m_shape;
    bool m_undoEnabled = false;
    bool m_redoEnabled = false;
    bool m_recording = false;
    bool m_replayPlaying = false;
    bool m_speed15x = false;
    bool m_autoScroll = true;
    bool m_zooming = false;
    bool m_handwriting = true;
    bool m_eraserSelected = false;
    QString m_title;
    QString m_replayTime = QStringLiteral("00:00");
    double m_replayLength = 0;
    double m_replayProgress = 0;
    std::optional<BarEntries> m_editPdfBar;  // the PDF edit bars replace the second row's items
};

}  // namespace toolbars
