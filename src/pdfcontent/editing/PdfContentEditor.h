#pragma once

#include "editor/PdfContentEditHook.h"
#include "platform/text/AttributedString.h"
#include "pdfcontent/editing/PDFEditSession.h"
#include "pdfcontent/editing/ParagraphAccessoryBar.h"
#include "transform/EditBoxDrag.h"

#include <QObject>
#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <memory>

class QGraphicsPixmapItem;
class QMenu;
class QGraphicsRectItem;
class QWidget;

namespace editor {
class NoteEditorController;
}
namespace persistence {
class PersistenceManager;
}
namespace textstyles {
class FontEditViewController;
}
namespace transform {
class SelectionFrameItem;
}
namespace ui {
class Popover;
}

namespace pdfcontent {

class ParagraphStyleHost;

// The screens of PDF content editing in one note editor. In the PDF-edit mode (the toolbar's "Edit",
// or "Edit PDF Text" of the page text's menu) a click on an image of a page opens it: the image in a
// box that drags move and whose handles resize and turn it, with "Save", "Paste Image", "Delete",
// "Replace" and "Done" above it. A click on a paragraph opens its words in an editor laid over it, in the
// page's font and colour with the line height that fills the paragraph's height, with "Delete" and
// "Done" above it and the popup menu "Edit Text", "Style", "Delete" pointing at it (again on a click into the words
// while they are not being typed in); "Style" opens the font editor for the whole paragraph. Done (or a click outside, or leaving the mode)
// writes the page into the note as one undo step; an unchanged edit writes nothing. What an edit cannot
// do is said in an alert and the page is left as it was.
class PdfContentEditor final : public QObject, public editor::PdfContentEditHook, private peninput::PointerTool {
    Q_OBJECT
public:
    PdfContentEditor(editor::NoteEditorController &editor, persistence::PersistenceManager &manager);
    ~PdfContentEditor() override;

    // editor::PdfContentEditHook
    peninput::PointerTool &pointerTool() override { return *this; }
    bool isEditOpen() const override { return m_session.isOpen(); }
    bool isImageEditOpen() const override { return m_session.isImageOpen(); }
    void finishEditing() override;
    void closeEditing() override;
    void beginTextEditAt(const QPointF &notePoint) override;

    // Opens what lies at a note point: an image first, else a paragraph (unless textOnly). False when
    // nothing opened (an alert says why when something was there but cannot be edited).
    bool beginEditAt(const QPointF &notePoint, bool textOnly);

    const PDFEditSession &session() const { return m_session; }
    // The open paragraph's editor, the bar of actions over the box (tests drive them).
    QTextEdit *textEditor() const { return m_textEdit; }
    QWidget *actionBar() const { return m_bar; }
    // Image actions of the bar.
    void deleteImage();
    void replaceImage(const QImage &picture);
    // "Replace": asks whether the new picture comes from a file or the pictures library, then picks it.
    void askHowToReplaceImage();
    void deleteParagraph();
    // The shared popup menu "Edit Text", "Style", "Delete" pointing at the open paragraph.
    void showEditMenu();
    void closeEditMenu();
    // "Style": the font editor over the paragraph, as a popover; its changes restyle the whole paragraph.
    textstyles::FontEditViewController *openStyleEditor();
    textstyles::FontEditViewController *styleEditor() const;
    // The words' edit menu (a right click): the text editor's own actions, then "Style". The caller owns it.
    QMenu *editMenu();
    // While the words are typed in: the accessory bar under them ("Edit Font " / "Keyboard", "Done") and,
    // after "Edit Font ", the font editor shown below it in the keyboard's place (the input view).
    ParagraphAccessoryBar *accessoryBar() const { return m_accessory; }
    QWidget *inputView() const { return m_inputView; }
    bool isTyping() const { return m_typing; }
    // The bar's left button: the font editor in the keyboard's place, or back to typing.
    void fontClicked();
    // Back to typing: the input view goes, the button reads "Edit Font " again.
    void keyboardClicked();
    // The bar's "Done": typing ends, and with it the edit (the page is stored).
    void doneClicked();
    // The line height the paragraph is shown with (points).
    double lineHeight() const { return m_lineHeight; }
    // Moves the open box by whole points (the arrow keys).
    void moveInPlaceEditorBox(double dx, double dy);

    // Told after every store of an edited page, with its outcome message (empty on success).
    void setStored(std::function<void(const QString &)> stored) { m_stored = std::move(stored); }
    // The alert shown when an edit cannot open or be written (tests replace the dialog).
    void setAlert(std::function<void(const QString &)> alert) { m_alert = std::move(alert); }

private:
    // peninput::PointerTool
    void press(const ui::PointerSample &sample) override;
    void move(const QList<ui::PointerSample> &samples) override;
    void release() override;
    void cancel() override;

    void chooseReplacement(const QString &title, const QString &folder);
    void replaceImageFromFile(const QString &path);
    void openTextScreen();
    void setupAccessoryBar();
    void beginTyping();
    // A font editor for the open paragraph, made the current one; its changes restyle the paragraph.
    textstyles::FontEditViewController *makeFontEditInputView(bool isPopover, std::function<void()> done);
    void openImageScreen();
    void placeScreens();
    void placeAccessory(const QSize &room);
    void tearDownScreens();
    void store(const pdf::Result<FinishedEdit> &finished);
    void alert(const QString &message);
    // The box changed (a drag, a nudge): the session and the screens follow.
    void boxChanged();
    // The paragraph's look at the view's zoom: font, colour, alignment, line height (only what changed).
    void showParagraphLook(double zoom);
    void fitParagraphLineHeight();
    void paragraphTextChanged();
    void restyleParagraph(const text::AttributedString &restyled);
    // The paragraph's box follows its words (one line grows sideways, several lines downwards).
    void followParagraphSize();
    void buildBar(const QList<std::pair<QString, std::function<void()>>> &actions);
    bool eventFilter(QObject *watched, QEvent *event) override;

    editor::NoteEditorController &m_editor;
    persistence::PersistenceManager &m_manager;
    PDFEditSession m_session;
    transform::PDFEditVariables m_box;  // the box as the drags and the frame see it
    transform::EditBoxDrag m_drag;
    bool m_dragging = false;
    QPointer<QTextEdit> m_textEdit;
    QPointer<QWidget> m_bar;
    QObject *m_wordsViewport = nullptr;  // compared only: the words' editor may be going
    bool m_menuShown = false;  // the shared popup menu is the paragraph's
    QPointer<ui::Popover> m_stylePopover;
    QPointer<textstyles::FontEditViewController> m_fontEditor;
    QPointer<ParagraphAccessoryBar> m_accessory;
    QPointer<QWidget> m_inputView;  // holds the font editor in the keyboard's place
    bool m_typing = false;          // the words have been typed in since the paragraph opened
    std::unique_ptr<ParagraphStyleHost> m_style;
    double m_lineHeight = 0;  // points
    struct ShownLook {
        double zoom = 0;
        double lineHeight = 0;
        Qt::Alignment alignment;
        friend bool operator==(const ShownLook &, const ShownLook &) = default;
    } m_shownLook;
    QString m_shownText;
    int m_lineCount = 0;  // lines of the words before their last change
    QGraphicsPixmapItem *m_imageItem = nullptr;
    QGraphicsRectItem *m_veil = nullptr;
    transform::SelectionFrameItem *m_frame = nullptr;
    std::function<void(const QString &)> m_stored;
    std::function<void(const QString &)> m_alert;
};

}  // namespace pdfcontent
