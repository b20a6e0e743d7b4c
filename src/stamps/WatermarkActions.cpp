/*
 * Takes a press on the watermark item through to the stored note. Pending edits finish, a popover
 * is built around a new sheet holding the note's settings, and the sheet's done signal closes the
 * popover and then saves. The current page is asked for again at saving, so the strip's choice at
 * that moment counts. The weak popover pointer is the one record of an open sheet.
 */
#include "stamps/WatermarkActions.h"

#include "stamps/WatermarkSheet.h"

#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/ui/ColorAssets.h"
#include "platform/ui/Popover.h"

#include <QLineEdit>

namespace stamps {

WatermarkActions::WatermarkActions(editor::NoteEditorController &controller, persistence::PersistenceManager &manager,
                                   QObject *parent)
    : QObject(parent), m_controller(controller), m_manager(manager)
{
}

WatermarkActions::~WatermarkActions()
{
    // The popover is built on the editor's window, not on this object, so it has to be removed
    // here.
    if (m_popover)
        m_popover->deleteLater();
}

std::optional<int> WatermarkActions::currentPage() const
{
    // Without a page strip the first page is the current one.
    if (!m_currentPage)
        return 0;
    const std::optional<int> page = m_currentPage();
    // A negative page counts as none chosen: -1 gives no page, 0 the first page.
    return page && *page >= 0 ? page : std::nullopt;
}

void WatermarkActions::openWatermarkSettings(QWidget *anchor)
{
    // Held weakly because the control may be destroyed before the callback runs; the pointer then
    // reads null and the sheet opens at the canvas.
    QPointer<QWidget> source(anchor);
    m_controller.finishEditing([this, source, hadAnchor = anchor != nullptr] {
        if (!m_controller.note())
            return;
        presentWatermarkSheet(hadAnchor ? source.data() : nullptr);
    });
}

void WatermarkActions::presentWatermarkSheet(QWidget *anchor)
{
    m_controller.floatingView().deselectAll();
    // The old popover deletes itself through its own dismissed connection, so its pointer can be
    // overwritten below.
    if (m_popover)
        m_popover->dismiss();
    auto *sheet = new WatermarkSheet(watermarkSettings(), currentPage(), m_manager.mainThreadManagedObjectContext(),
                                     m_manager.factories());
    auto *popover = new ui::Popover(sheet, m_controller.widget()->window());
    popover->setObjectName(QStringLiteral("watermarkPopover"));
    // The builder's screens keep the light look whatever the window's: the popover and the sheet in it.
    popover->setPalette(ui::builtPalette(ui::Appearance::Light));
    popover->setSourceView(anchor ? anchor : m_controller.widget());
    popover->setPreferredContentSize(WatermarkSheet::preferredSize());
    QObject::connect(sheet, &WatermarkSheet::cancelled, popover, [popover] { popover->dismiss(); });
    // The settings are a reference into the sheet, so saving after dismiss() relies on the popover
    // being deleted later and not at once.
    QObject::connect(sheet, &WatermarkSheet::done, this, [this, popover](const forms::WatermarkSettings &settings) {
        popover->dismiss();
        saveWatermarkSettings(settings);
    });
    // A dismissal can begin inside one of the sheet's own signals; deleting at once would destroy
    // objects whose code is still running.
    QObject::connect(popover, &ui::Popover::dismissed, popover, [popover] { popover->deleteLater(); });
    m_popover = popover;
    popover->present();
    sheet->textField()->setFocus();
}

WatermarkSheet *WatermarkActions::openSheet() const
{
    // The pointer clears when the popover is deleted, not when it is dismissed, so a sheet just
    // closed can still be returned until the event loop runs.
    return m_popover ? qobject_cast<WatermarkSheet *>(m_popover->contentWidget()) : nullptr;
}

forms::WatermarkSettings WatermarkActions::watermarkSettings() const
{
    const std::shared_ptr<persistence::Note> &note = m_controller.note();
    if (!note)
        return {};
    return forms::watermarkSettings({note->watermarkAll(), note->watermarkPages()}, currentPage());
}

bool WatermarkActions::saveWatermarkSettings(const forms::WatermarkSettings &settings,
                                             persistence::RecordEditor::Completion completion)
{
    const std::shared_ptr<persistence::Note> &note = m_controller.note();
    if (!note)
        return false;
    const std::optional<int> page = currentPage();
    // The page is taken now, before the store work; the note is read again in the write context.
    if (settings.addTo != 0 && !page)
        return false;
    const int found = m_controller.floatingView().editor().edit<persistence::Note>(
        {note->objectID()},
        [settings, page](persistence::Note &stored, store::ManagedObjectContext &) {
            const std::optional<forms::StoredWatermark> saved =
                forms::savedWatermark({stored.watermarkAll(), stored.watermarkPages()}, settings, page);
            // Without a result both attributes keep their stored values.
            if (!saved)
                return;
            stored.setWatermarkAll(saved->watermarkAll);
            stored.setWatermarkPages(saved->watermarkPages);
        },
        std::move(completion));
    return found > 0;
}

ui::Popover *WatermarkActions::openPopover() const
{
    return m_popover.data();
}

}  // namespace stamps
