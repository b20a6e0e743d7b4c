/*
 * Lets tests run a toolbar model with no editor and no window. Delegate and view append short text
 * lines to one list, so the order of calls across both can be compared. What the model asks is
 * answered from public fields that a test sets beforehand, and a menu's or a consent question's
 * callback is kept until the test calls it as a user would. The rig owns all the parts and
 * connects them.
 */
#pragma once

// A recording delegate and view for the tablet toolbar model, shared by the model's tests.

#include "toolbars/toolbar/TabletToolbarModel.h"
#include "toolbars/toolbar/ToolbarDelegate.h"

#include <QStringList>

namespace toolbartest {

// Writes every call it receives into one ordered log, shared with the view.
class RecordingDelegate : public toolbars::ToolbarDelegate {
public:
    // Keeps a reference to the log, so the list has to outlive the delegate.
    explicit RecordingDelegate(QStringList &log) : m_log(log) {}
    void toolSelected(toolbars::AnnotationTool tool) override
    {
        m_log.append(QStringLiteral("toolSelected %1").arg(int(tool)));
    }
    void undo() override { m_log.append(QStringLiteral("undo")); }
    void redo() override { m_log.append(QStringLiteral("redo")); }
    // Questions leave no line in the log, so a test's expected log does not depend on how often
    // the model asks.
    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return redoable; }
    void setShapeKind(int kind) override { m_log.append(QStringLiteral("setShapeKind %1").arg(kind)); }
    void setShapeBorderSize(int size) override { m_log.append(QStringLiteral("setShapeBorderSize %1").arg(size)); }
    // QColor::name() gives the #rrggbb form and leaves out the alpha, so colours that differ only
    // in transparency look the same in the log.
    void setShapeBorderColor(const QColor &c) override { m_log.append(QStringLiteral("border ") + c.name()); }
    void setShapeFillColor(const QColor &c) override { m_log.append(QStringLiteral("fill ") + c.name()); }
    // Runs the continuation before returning, so tests need no event loop. It must not be empty,
    // since calling an empty std::function throws.
    void finishEditing(std::function<void()> then) override
    {
        m_log.append(QStringLiteral("finishEditing"));
        then();
    }
    // The wanted state is not recorded: showing, hiding and toggling leave the same line.
    void toggleThumbnails(std::optional<bool>) override { m_log.append(QStringLiteral("toggleThumbnails")); }
    void openSearch() override { m_log.append(QStringLiteral("openSearch")); }
    void addPenClicked() override { m_log.append(QStringLiteral("addPen")); }
    void drawWithPencilChanged(bool pencil) override
    {
        m_log.append(QStringLiteral("drawWithPencil %1").arg(pencil ? "on" : "off"));
    }
    void addFormFieldClicked(toolbars::FormFieldButton button) override
    {
        m_log.append(QStringLiteral("addFormField %1").arg(int(button)));
    }
    void exportNote() override { m_log.append(QStringLiteral("exportNote")); }
    void collaborateNote() override { m_log.append(QStringLiteral("collaborateNote")); }
    void convertToWord() override { m_log.append(QStringLiteral("convertToWord")); }
    bool hasOpenNote() const override { return openNote; }
    bool isNotebook() const override { return notebook; }
    void insertImage(const QImage &image) override
    {
        m_log.append(QStringLiteral("insertImage %1x%2").arg(image.width()).arg(image.height()));
    }
    // The length in seconds that the test has set; with the default of 0 the note holds no
    // recording.
    double loadRecordings() override { return recordingsLength; }
    // Keeps playing in step with the calls, so isReplayPlaying answers as a real replay would. A
    // test may also set the field itself, for a replay that starts or ends without a click.
    void playReplay() override
    {
        m_log.append(QStringLiteral("playReplay"));
        playing = true;
    }
    void pauseReplay() override
    {
        m_log.append(QStringLiteral("pauseReplay"));
        playing = false;
    }
    void stopReplay() override
    {
        m_log.append(QStringLiteral("stopReplay"));
        playing = false;
    }
    bool isReplayPlaying() const override { return playing; }

    // The defaults describe an open note with an empty history and no recordings; a test changes
    // just what it is about.
    bool undoable = false;
    bool redoable = false;
    bool openNote = true;
    bool notebook = false;
    bool playing = false;
    double recordingsLength = 0;

private:
    QStringList &m_log;
};

// Draws nothing. It logs the requests and keeps the last menu and the last callbacks, so that a
// test can go on from there.
class RecordingView : public toolbars::TabletToolbarView {
public:
    explicit RecordingView(QStringList &log) : m_log(log) {}
    void topBarChanged() override { m_log.append(QStringLiteral("topBar")); }
    void secondRowChanged() override { m_log.append(QStringLiteral("secondRow")); }
    // Not logged, so that logs compared as a whole do not depend on how often single items are
    // refreshed.
    void itemStateChanged(toolbars::ToolbarItem) override {}
    // Each menu replaces the one before, so choose belongs to the menu shown last. The item it
    // should open at is not recorded.
    void showMenu(toolbars::ToolbarItem, const QList<toolbars::MenuEntry> &entries,
                  std::function<void(QString)> chosen) override
    {
        m_log.append(QStringLiteral("menu"));
        menu = entries;
        choose = std::move(chosen);
    }
    // arg() writes a bool as 1 or 0, which gives lines such as "moreTools 0 1". The two callbacks
    // are dropped, so a test cannot undo or redo through this menu.
    void showMoreTools(toolbars::ToolbarItem, bool undoable, bool redoable, std::function<void()>,
                       std::function<void()>) override
    {
        m_log.append(QStringLiteral("moreTools %1 %2").arg(undoable).arg(redoable));
    }
    void showPictureSourceChoice(toolbars::ToolbarItem) override { m_log.append(QStringLiteral("pictureSource")); }
    void showCamera() override {}
    void showShapePicker(toolbars::ToolbarItem) override {}
    // Nothing is agreed here: the action waits in consent until the test calls it, which lets the
    // test look at the log before and after.
    void askConsent(const QString &, std::function<void()> agreed) override
    {
        m_log.append(QStringLiteral("askConsent"));
        consent = std::move(agreed);
    }
    void showAlert(const QString &message) override { m_log.append(QStringLiteral("alert ") + message); }
    void selectFirstBrushIfNone() override { m_log.append(QStringLiteral("selectFirstBrush")); }

    QList<toolbars::MenuEntry> menu;
    std::function<void(QString)> choose;
    std::function<void()> consent;

private:
    QStringList &m_log;
};

// A model wired to a recording delegate and view, in the PDF flavour unless told.
struct ToolbarRig {
    // The clipboard callback captures this, so a rig has to stay where it was built and must not
    // be copied or moved.
    explicit ToolbarRig(bool notesFlavour = false, bool conversion = false, bool peopleSharing = false)
        : delegate(log), view(log), model({notesFlavour, conversion,
                                           [this] {
                                               ++pasteboardReads;
                                               return pasteboard;
                                           },
                                           peopleSharing})
    {
        model.setDelegate(&delegate);
        model.setView(&view);
    }
    // The order of the members matters. The log comes first because delegate and view bind to it,
    // and the model comes last, so it is destroyed before the objects it points to.
    QStringList log;
    bool pasteboard = false;
    int pasteboardReads = 0;
    RecordingDelegate delegate;
    RecordingView view;
    toolbars::TabletToolbarModel model;
};

}  // namespace toolbartest
