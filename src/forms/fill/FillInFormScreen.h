#pragma once

#include "forms/fill/FillInFormModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QToolButton;

namespace foundation {
class DispatchQueue;
}

namespace forms::fill {

class FillPageView;

// The fill-in form screen: the pages of one PDF with its own form fields to type into, tick and choose,
// the pen to write on the pages (a signature, say) and the eraser to take writing away again, and Save,
// which writes a filled-in copy into the caches folder and hands it to the export picker. The document
// it came from and the library are never changed; Done asks whether to leave (everything entered is then
// dropped) or to save first. Pages are drawn on a worker. Main thread.
class FillInFormScreen final : public QWidget {
    Q_OBJECT
public:
    FillInFormScreen(std::unique_ptr<FillInFormModel> model, QWidget *parent = nullptr);
    ~FillInFormScreen() override;

    FillInFormModel &model() { return *m_model; }
    // Points per pixel of the pages as shown.
    double scale() const { return m_scale; }

    // Where the copies are written (the user's caches folder unless set).
    void setCopyFolder(const QString &folder) { m_copyFolder = folder; }
    // The export picker, handed the written copy; by default a save dialog that copies it where the user
    // says. A write that failed is reported through `reportProblem` (a warning dialog by default).
    std::function<void(const QString &path)> exportPicker;
    std::function<void(const QString &message)> reportProblem;
    // Leaving the screen (Done, then Exit).
    std::function<void()> closed;

    void toggleDrawing();
    void toggleEraser();
    // Save: the copy written and handed to the picker; the path written, empty when nothing was.
    QString exportFilledPDF();
    // Done: asks "Exit Fill Form Mode?".
    void confirmExit();
    // Every field editor shows the model's value again (after a radio button turned the others off).
    void refreshFields();

    QList<FillPageView *> pageViews() const { return m_pages; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *eraserButton() const { return m_eraser; }
    // All pages drawn (for tests and screenshots).
    bool pagesReady() const;

private:
    void renderPages();
    void modesChanged();

    std::unique_ptr<FillInFormModel> m_model;
    double m_scale = 1.25;
    QString m_copyFolder;
    QScrollArea *m_scroll = nullptr;
    QList<FillPageView *> m_pages;
    QToolButton *m_draw = nullptr;
    QToolButton *m_eraser = nullptr;
    std::unique_ptr<foundation::DispatchQueue> m_renderQueue;
    std::shared_ptr<bool> m_alive;
};

}  // namespace forms::fill
