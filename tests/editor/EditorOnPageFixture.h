#pragma once

// An editor in an 800 x 600 window over the overlay fixture's note, whose one page is a text PDF:
// `storePage` gives the note its page, `showEditor` (after the records are saved) makes the editor and
// makes its window the active one, since keys reach the scene's focus item only there.

#include "editor/NoteEditorController.h"
#include "overlay/OverlayStoreFixture.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/CanvasFixtures.h"

#include <QApplication>
#include <QWidget>

#include <memory>

class EditorOnPageFixture : public OverlayStoreFixture {
public:
    void TearDown() override
    {
        controller.reset();
        OverlayStoreFixture::TearDown();
    }

protected:
    void storePage()
    {
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(1));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
    }
    void showEditor()
    {
        window.resize(800, 600);
        controller = std::make_unique<editor::NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    QWidget window;
    std::unique_ptr<editor::NoteEditorController> controller;
};
