/*
 * Decides which buttons and which hint a compact page shows, from the page and two flags alone.
 * Most buttons only name a toolbar item, while the share and settings buttons carry their own
 * action, caption and symbol. CompactToolbarModel::pagePressed later acts on the PageButton built
 * here, so the action and the item have to fit together.
 */
#include "toolbars/compact/CompactPages.h"

namespace toolbars {

namespace {

PageButton itemButton(ToolbarItem item)
{
    // Caption and symbol stay empty because an item button takes its look from the item.
    return {PageAction::Item, item, QString(), QString()};
}

}  // namespace

QList<PageButton> pageButtons(CyclePage page, bool notesFlavour, bool peopleSharing)
{
    using I = ToolbarItem;
    switch (page) {
    case CyclePage::Text:
    case CyclePage::Search:
        return {};
    case CyclePage::Brush: {
        QList<PageButton> buttons;
        // The pen button goes in before the eraser, so the eraser is second with the notes flavour
        // and first without it.
        if (notesFlavour)
            buttons.append(itemButton(I::AddPen));
        buttons.append(itemButton(I::Eraser));
        return buttons;
    }
    case CyclePage::Shapes:
        return {itemButton(I::Shape0),
                itemButton(I::Shape1),
                itemButton(I::Shape2),
                itemButton(I::Shape3),
                itemButton(I::Shape4),
                itemButton(I::ShapeBorderColor),
                itemButton(I::ShapeBackColor),
                itemButton(I::ShapeBorderSize)};
    case CyclePage::Image:
        return {itemButton(I::ImageSeeAllPhotos),
                itemButton(I::ImageCamera)};
    case CyclePage::Selector:
        return {itemButton(I::Paste)};
    case CyclePage::EditPDF:
        return {itemButton(I::EditPDFLabel), itemButton(I::EditPDFDone)};
    case CyclePage::FormBuilder:
        return {itemButton(I::AddWidgetQuick),
                itemButton(I::AddTextInputBox),
                itemButton(I::AddButton),
                itemButton(I::AddCheckbox),
                itemButton(I::AddRadio),
                itemButton(I::AddChoicesPopup),
                itemButton(I::FormSelector)};
    case CyclePage::Stamp:
        return {itemButton(I::AddCustomStamp)};
    case CyclePage::Share: {
        // FixedSpace only fills the item field here: pagePressed reads the item for
        // PageAction::Item and goes by the action otherwise.
        QList<PageButton> buttons{
            {PageAction::SharePDF, I::FixedSpace, QStringLiteral("Share PDF"), QStringLiteral("square.and.arrow.up")}};
        if (peopleSharing)
            buttons.append({PageAction::AddPeople, I::FixedSpace, QStringLiteral("Add People"),
                            QStringLiteral("person.crop.circle.badge.plus")});
        return buttons;
    }
    case CyclePage::Settings:
        return {{PageAction::ShowSidebar, I::FixedSpace, QStringLiteral("Sidebar"), QStringLiteral("sidebar.left")},
                {PageAction::DarkMode, I::FixedSpace, QStringLiteral("Dark Mode"), QStringLiteral("moon.fill")},
                {PageAction::ThumbnailsView, I::FixedSpace, QStringLiteral("Thumbnails"), QStringLiteral("square.grid.2x2")}};
    case CyclePage::Watermark:
        return {itemButton(I::AddWatermark)};
    }
    // Reached only by a page value without a case above; the switch has no default, so compilers
    // can warn when a new page is not handled.
    return {};
}

QString pageHint(CyclePage page)
{
    switch (page) {
    case CyclePage::Text: return QStringLiteral("Click the page to add text");
    case CyclePage::Selector: return QStringLiteral("Drag around objects to select them");
    // Pages without a hint give a null string, for which isEmpty() is true.
    default: return QString();
    }
}

}  // namespace toolbars
