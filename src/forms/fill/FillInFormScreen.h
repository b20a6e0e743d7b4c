#pragma once

#include "forms/fill/FillInFormModel.h"
#include "inkpanels/BrushDetailViewController.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QToolButton;

namespace foundation {
class DispatchQueue;
}
namespace ink {
class BrushBase;
}
namespace persistence {
class EntityFactories;
}
namespace store {
class ManagedObjectContext;
}
namespace ui {
class Popover;
}

namespace forms::fill {

class FillPageView;

// What the screen's brush popover reads its palette from (the user's stored colours). Without a context
// Draw still works, with the pen it has, and no popover opens.
struct FillInFormServices {
    std::shared_ptr<store::ManagedObjectContext> context;
    persistence::EntityFactories *factories = nullptr;
};

// The fill-in form screen: the pages of one PDF with its own form fields to type into, tick and choose,
// the file's own push buttons (going to a place in the document, resetting the form, opening a web or mail
// address after asking; buttons that would run the document's scripts or send the form away are shown
// but not pressed), the pen to write on the pages (a signature, say) with the brush popover's colour and
// width, the eraser to take writing away again, and Save, which writes a filled-in copy into the caches
// folder and hands it to the export picker. The document it came from and the library are never
// changed; Done asks whether to leave (everything entered is then dropped) or to save first. Pages are
// drawn on a worker. Main thread.
class FillInFormScreen final : public QWidget, private inkpanels::IBrushDetailDelegate {
    Q_OBJECT
public:
    FillInFormScreen(std::unique_ptr<FillInFormModel> model, FillInFormServices services = {}, QWidget *parent = nullptr);
    ~FillInFormScreen() override;

    FillInFormModel &model() { return *m_model; }
    // Pixels per point of the pages as shown; the screen's 100 %.
    double scale() const { return m_scale; }
    static constexpr double kBaseScale = 1.25;

    // Where the copies are written (the user's caches folder unless set).
    void setCopyFolder(const QString &folder) { m_copyFolder = folder; }
    // The export picker, handed the written copy; by default a save dialog that copies it where the user
    // says. A write that failed is reported through `reportProblem` (a warning dialog by default).
    std::function<void(const QString &path)> exportPicker;
    std::function<void(const QString &message)> reportProblem;
    // Asked before a push button's address is opened ("Open …?" by default), and how it is opened (the
    // system's handler by default; false when it could not).
    std::function<void(const QUrl &url, std::function<void(bool open)> answer)> confirmOpeningLink;
    std::function<bool(const QUrl &url)> openLink;
    // Leaving the screen (Done, then Exit). Without it the screen closes itself.
    std::function<void()> closed;

    void toggleDrawing();
    void toggleEraser();
    // Save: the copy written and handed to the picker; the path written, empty when nothing was.
    QString exportFilledPDF();
    // Done: asks "Exit Fill Form Mode?".
    void confirmExit();
    // Every field editor shows the model's value again (after a radio button or a reset).
    void refreshFields();

    // The pen: its colour and width go into every stroke drawn from now on.
    const std::shared_ptr<ink::BrushBase> &brush() const { return m_brush; }
    // The brush popover shown by Draw; null when none is open.
    inkpanels::BrushDetailViewController *brushDetail() const { return m_brushDetail; }

    // What one of the file's push buttons does when pressed.
    void performAction(const pdf::FieldAction &action);
    // Shows a destination: its page, at its place and zoom where it names them.
    void goTo(const pdf::FieldAction &destination);
    // The page at the top of the view.
    int currentPage() const;

    QList<FillPageView *> pageViews() const { return m_pages; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *eraserButton() const { return m_eraser; }
    QToolButton *doneButton() const { return m_done; }
    QToolButton *saveButton() const { return m_save; }
    // All pages drawn (for tests and screenshots).
    bool pagesReady() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildPages();
    void followLook();
    void setScale(double scale);
    void renderPages();
    void modesChanged();
    void showBrushDetail();
    void problem(const QString &message);
    void openAddress(const QString &address);

    void brushDetailEditDetails() override {}
    void brushDetailDelete() override {}
    void brushDetailDuplicate() override {}
    void brushDetailColorChanged(const QColor &color) override;
    void brushDetailSizeChanged(double size) override;

    std::unique_ptr<FillInFormModel> m_model;
    FillInFormServices m_services;
    std::shared_ptr<ink::BrushBase> m_brush;
    double m_scale = kBaseScale;
    QString m_copyFolder;
    QScrollArea *m_scroll = nullptr;
    QList<FillPageView *> m_pages;
    QToolButton *m_done = nullptr;
    QToolButton *m_draw = nullptr;
    QToolButton *m_eraser = nullptr;
    QToolButton *m_save = nullptr;
    QPointer<ui::Popover> m_popover;
    QPointer<inkpanels::BrushDetailViewController> m_brushDetail;
    std::unique_ptr<foundation::DispatchQueue> m_renderQueue;
    std::shared_ptr<bool> m_alive;  // the current drawing of the pages; false once they are drawn anew
};

}  // namespace forms::fill
