/*
 * Supplies an editor delegate and a toolbar view that write the calls they receive as short
 * strings into a public list, so a test can compare a whole sequence of calls, order included. The
 * delegate shows what the model asks of the editor, the view what it asks of the screen. The view
 * also calls back into the model while it is being told to turn, which puts the model through the
 * same nested call as a real carousel.
 */
#pragma once

// A recording editor delegate and view for the compact toolbar's tests.

#include "toolbars/compact/CompactToolbarModel.h"
#include "toolbars/toolbar/ToolbarDelegate.h"

#include <QStringList>

namespace compacttest {

// Undo, redo and the border size leave no trace in the log, so an empty log does not prove that
// they were not called.
class LogDelegate : public toolbars::ToolbarDelegate {
public:
    void toolSelected(toolbars::AnnotationTool tool) override { log.append(QStringLiteral("tool %1").arg(int(tool))); }
    void undo() override {}
    void redo() override {}
    bool canUndo() const override { return false; }
    bool canRedo() const override { return false; }
    void setShapeKind(int kind) override { log.append(QStringLiteral("shape %1").arg(kind)); }
    void setShapeBorderSize(int) override {}
    void setShapeBorderColor(const QColor &color) override { log.append(QStringLiteral("border ") + color.name()); }
    void setShapeFillColor(const QColor &color) override { log.append(QStringLiteral("fill ") + color.name()); }
    void pasteAtCenter() override { log.append(QStringLiteral("paste")); }
    void eraserSelected() override { log.append(QStringLiteral("eraser")); }
    void exportNote() override { log.append(QStringLiteral("export")); }
    void collaborateNote() override { log.append(QStringLiteral("collaborate")); }
    void toggleThumbnails(std::optional<bool> sidebar) override
    {
        // The first condition asks whether a value was passed, the inner one what it is: no value
        // logs "thumbnails", true "thumbnails sidebar" and false "thumbnails grid".
        log.append(sidebar ? QStringLiteral("thumbnails %1").arg(*sidebar ? "sidebar" : "grid") : QStringLiteral("thumbnails"));
    }
    void openSearch() override { log.append(QStringLiteral("openSearch")); }
    void finishPDFEditing() override { log.append(QStringLiteral("finishPDF")); }
    void openWatermarkSettings() override { log.append(QStringLiteral("watermark")); }
    void selectSearchResult(int index) override { log.append(QStringLiteral("result %1").arg(index)); }
    void clearSearchHighlights() override { log.append(QStringLiteral("clearHighlights")); }

    QStringList log;
};

class LogView : public toolbars::CompactToolbarView {
public:
    explicit LogView(toolbars::CompactToolbarModel &model) : m_model(model) {}
    // Turning reports the item change at once, as the carousel does.
    void turnCarousel(int index) override
    {
        // Logged before the callback, so "turn" stands ahead of any "page" entry the callback
        // causes.
        log.append(QStringLiteral("turn %1").arg(index));
        m_model.carouselItemChanged(index);
    }
    void showSubToolbar(toolbars::AnnotationTool tool) override
    {
        log.append(QStringLiteral("page %1").arg(int(tool)));
    }
    void pagesChanged() override {}

    QStringList log;

private:
    // Held by reference, so the model has to outlive the view.
    toolbars::CompactToolbarModel &m_model;
};

}  // namespace compacttest
