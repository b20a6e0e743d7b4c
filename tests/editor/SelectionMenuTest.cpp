// The editor's context menu: the overlay's selection menu limited to the commands the editor carries out,
// and the paste menu where nothing is selected.

#include "editor/SelectionMenu.h"

#include <gtest/gtest.h>

using namespace editor;
using annotations::AnnotationKind;

namespace {

overlay::IndexedRecord menuRecord(AnnotationKind kind, bool isInline = false)
{
    overlay::IndexedRecord record;
    record.recordName = QStringLiteral("Annotation.%1").arg(int(kind));
    record.kind = kind;
    record.isInline = isInline;
    return record;
}

QStringList menuTitles(const QList<overlay::MenuItem> &items)
{
    QStringList titles;
    for (const overlay::MenuItem &item : items)
        titles << item.title;
    return titles;
}

}  // namespace

TEST(SelectionMenuTest, TheMenuOffersOnlyWhatTheEditorCarriesOut)
{
    const overlay::PasteboardState empty;
    overlay::PasteboardState full;
    full.hasAnnotations = true;
    full.hasImage = true;
    const QString dash = QStringLiteral("\u2014");
    const struct {
        const char *why;
        QList<overlay::IndexedRecord> selection;
        overlay::PasteboardState pasteboard;
        bool notes;
        QStringList titles;
    } rows[] = {
        {"a floating text box in the notes program", {menuRecord(AnnotationKind::FreeText)}, empty, true,
         {"Cut", "Copy", "Delete", "Duplicate", "Edit Text", "Convert to Inline"}},
        {"an inline text box", {menuRecord(AnnotationKind::FreeText, true)}, empty, true,
         {"Cut", "Copy", "Delete", "Duplicate", "Edit Text", "Convert to Floating"}},
        {"the PDF program moves nothing into text", {menuRecord(AnnotationKind::FreeText)}, full, false,
         {"Cut", "Copy", "Paste", "Delete", "Duplicate", "Edit Text"}},
        {"one inline and one floating shape", {menuRecord(AnnotationKind::Square), menuRecord(AnnotationKind::Circle, true)},
         empty, true, {"Cut", "Copy", "Delete", "Duplicate", "Convert to Inline", "Convert to Floating"}},
        {"a line offers its styles", {menuRecord(AnnotationKind::Line)}, empty, false,
         {"Cut", "Copy", "Delete", "Duplicate", dash + dash, "- - - -", dash + QStringLiteral("\u25B6\uFE0E"),
          QStringLiteral("\u25C0\uFE0E") + dash, QStringLiteral("\u25C0\uFE0E") + dash + QStringLiteral("\u25B6\uFE0E")}},
        {"nothing selected: the paste menu", {}, full, true, {"Paste Image", "Paste"}},
        {"nothing selected and nothing to paste", {}, empty, true, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(menuTitles(editorMenuItems(row.selection, row.pasteboard, row.notes)), row.titles) << row.why;
}

TEST(SelectionMenuTest, CommandsWithoutWorkHereStayOut)
{
    for (const overlay::OverlayAction action :
         {overlay::OverlayAction::Hyperlink, overlay::OverlayAction::EditProperties, overlay::OverlayAction::Style,
          overlay::OverlayAction::Cover, overlay::OverlayAction::Uncover, overlay::OverlayAction::SelectAllRadios})
        EXPECT_FALSE(editorPerformsMenuAction(action)) << int(action);
}
