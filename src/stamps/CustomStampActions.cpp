/*
 * Runs the stamp builder's popover and puts stamps on the current page. A press on the toolbar
 * item first ends editing, then opens the sheet; the sheet's added signal closes the popover and
 * leads to addCustomStamp. That method and placeCustomStamp both size the stamp for the current
 * zoom and hand it to the floating view's additions, but only the first also passes a callback
 * that writes a preset.
 */
#include "stamps/CustomStampActions.h"

#include "stamps/CustomStampSheet.h"

#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "overlay/ObjectAdditions.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/ui/ColorAssets.h"
#include "platform/ui/Popover.h"

#include <QLineEdit>

namespace stamps {

CustomStampActions::CustomStampActions(editor::NoteEditorController &controller,
                                       persistence::PersistenceManager &manager, QObject *parent)
    : QObject(parent), m_controller(controller), m_manager(manager)
{
}

CustomStampActions::~CustomStampActions()
{
    // The QPointer is null once the popover is gone, so only a live one is scheduled for deletion.
    if (m_popover)
        m_popover->deleteLater();
}

void CustomStampActions::customStampClicked(QWidget *anchor)
{
    QPointer<QWidget> source(anchor);
    // The control may be destroyed before editing has ended. The QPointer then reads null and the
    // builder is anchored at the controller's widget instead.
    m_controller.finishEditing([this, source, hadAnchor = anchor != nullptr] {
        // Tested inside the callback, because what counts is whether a note is open once editing
        // has ended.
        if (!m_controller.note())
            return;
        showCustomStampBuilder(hadAnchor ? source.data() : nullptr);
    });
}

void CustomStampActions::showCustomStampBuilder(QWidget *anchor)
{
    m_controller.floatingView().deselectAll();
    if (m_popover)
        m_popover->dismiss();
    auto *sheet = new CustomStampSheet(m_manager.mainThreadManagedObjectContext(), m_manager.factories());
    auto *popover = new ui::Popover(sheet, m_controller.widget()->window());
    popover->setObjectName(QStringLiteral("customStampPopover"));
    // The builder's screens keep the light look whatever the window's: the popover and the sheet in it.
    popover->setPalette(ui::builtPalette(ui::Appearance::Light));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setSourceView(anchor ? anchor : m_controller.widget());
    popover->setPreferredContentSize(CustomStampSheet::preferredSize());
    // With the popover as context object, this connection ends when the popover does, so the
    // captured pointer is not used after that.
    QObject::connect(sheet, &CustomStampSheet::cancelled, popover, [popover] { popover->dismiss(); });
    QObject::connect(sheet, &CustomStampSheet::added, this, [this, popover](const CustomStampAttributes &attributes) {
        popover->dismiss();
        addCustomStamp(attributes);
    });
    // Deletion has to be deferred: on Add, the sheet is still emitting its signal, and
    // `attributes` refers to the sheet's own member, which addCustomStamp reads after the
    // dismissal.
    QObject::connect(popover, &ui::Popover::dismissed, popover, [popover] { popover->deleteLater(); });
    m_popover = popover;
    popover->present();
    sheet->textField()->setFocus();
    // With the whole caption selected, the first key typed replaces the default "Name".
    sheet->textField()->selectAll();
}

CustomStampSheet *CustomStampActions::openSheet() const
{
    return m_popover ? qobject_cast<CustomStampSheet *>(m_popover->contentWidget()) : nullptr;
}

// Returns false without an open note, and then `completion` is never called.
bool CustomStampActions::addCustomStamp(const CustomStampAttributes &attributes,
                                        persistence::RecordEditor::Completion completion)
{
    if (!m_controller.note())
        return false;
    const PlacedStampSize placed = placedStampSize(attributes.boxName, attributes.boxstyle, attributes.capitalized,
                                                   m_controller.canvas().noteViewport().zoomScale());
    persistence::EntityFactories &factories = m_manager.factories();
    // The callback holds its own copy of the attributes, so it does not depend on the sheet they
    // came from. The factories are held by reference and belong to the manager, which must outlive
    // the callback.
    return m_controller.floatingView().additions().addCustomStamp(
        attributes.boxName, attributes.textColor, attributes.boxstyle, attributes.capitalized, placed.fontSize,
        placed.size, std::move(completion), [&factories, attributes](store::ManagedObjectContext &context) {
            if (auto preset = factories.createCustomStamp(context, false))
                writeCustomStampPreset(*preset, attributes);
        });
}

bool CustomStampActions::placeCustomStamp(const toolbars::CustomStampOrg &preset,
                                          persistence::RecordEditor::Completion completion)
{
    if (!m_controller.note())
        return false;
    // The size is worked out at each placing, so one preset gets a smaller font in page units when
    // the view is zoomed in.
    const PlacedStampSize placed = placedStampSize(preset.caption, preset.boxStyle, preset.capitalized,
                                                   m_controller.canvas().noteViewport().zoomScale());
    return m_controller.floatingView().additions().addCustomStamp(preset.caption, preset.color, preset.boxStyle,
                                                                  preset.capitalized, placed.fontSize, placed.size,
                                                                  std::move(completion));
}

ui::Popover *CustomStampActions::openPopover() const
{
    return m_popover.data();
}

}  // namespace stamps
