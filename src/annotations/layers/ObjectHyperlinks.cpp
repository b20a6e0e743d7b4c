/*
 * Drives the link menu and prompts of an object and writes the outcome to its record. A menu
 * choice leads to opening, copying, editing or removing; confirmed prompts pass through a check
 * and linkAddress, and edits, new links and removals all end in store(). The presenter is asked
 * for from the host at each step rather than kept, because answers arrive through callbacks after
 * the starting call has returned.
 */
#include "annotations/layers/ObjectHyperlinks.h"

#include "annotations/AnnotationValues.h"
#include "annotations/layers/AnnotationOverlayHost.h"
#include "annotations/layers/LinkOpening.h"
#include "annotations/layers/OverlayPresenter.h"
#include "annotations/layers/RecordAccess.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

namespace annotations {

using persistence::Annotation;

ObjectHyperlinks::ObjectHyperlinks(AnnotationOverlayHost &host, persistence::RecordEditor editor)
    : m_host(host), m_editor(std::move(editor))
{
}

void ObjectHyperlinks::showLinkMenu(const std::shared_ptr<Annotation> &annotation,
                                    std::function<void()> selectObject)
{
    OverlayPresenter *presenter = m_host.presenter();
    if (!annotation || !presenter)
        return;
    QString address;
    QRectF source;
    // The address and rectangle are copied out on the record's queue; the block has finished when
    // this returns, so capturing locals by reference is sound and the menu handlers need not read
    // the record again.
    performOnRecordQueue(*annotation, [&] {
        address = annotation->linkURL().value_or(QString());
        source = boundRect(*annotation);
    });
    using Role = PresentedAction::Role;
    ActionSheetRequest sheet;
    sheet.message = address;
    sheet.sourceRect = source;
    // The handlers hold this object by raw pointer, so it must outlive the sheet. The annotation
    // is held by shared pointer and stays alive until the handlers are released.
    sheet.actions = {
        {kOpenLink, Role::Normal, [this, address] { openLink(address); }},
        {kCopyLink, Role::Normal,
         [this, address] {
             if (OverlayPresenter *p = m_host.presenter())
                 p->setClipboardText(address);
         }},
        {kEditLink, Role::Normal, [this, annotation, address] { editHyperlink(annotation, address); }},
        {kSelectObject, Role::Normal, std::move(selectObject)},
        {kRemoveLink, Role::Destructive, [this, annotation] { removeLink(annotation); }},
        {kCancel, Role::Cancel, {}},
    };
    presenter->presentActionSheet(sheet);
}

void ObjectHyperlinks::presentPrompt(const std::shared_ptr<Annotation> &annotation, const QString &text,
                                     bool edit)
{
    OverlayPresenter *presenter = m_host.presenter();
    if (!annotation || !presenter)
        return;
    TextPromptRequest prompt;
    prompt.title = kHyperlink;
    prompt.text = text;
    prompt.placeholder = edit ? QString() : kURL;
    prompt.webAddressKeyboard = true;
    prompt.confirmTitle = kOK;
    prompt.cancelTitle = kCancel;
    // The edit flag picks which check runs on the typed text, besides having chosen the
    // placeholder.
    prompt.confirmed = [this, annotation, edit](const QString &typed) {
        if (edit)
            saveEditedHyperlink(typed, annotation);
        else
            saveHyperlink(typed, annotation);
    };
    presenter->presentTextPrompt(prompt);
}

void ObjectHyperlinks::promptForHyperlink(const std::shared_ptr<Annotation> &annotation)
{
    presentPrompt(annotation, QString(), false);
}

void ObjectHyperlinks::editHyperlink(const std::shared_ptr<Annotation> &annotation, const QString &current)
{
    presentPrompt(annotation, current, true);
}

void ObjectHyperlinks::saveHyperlink(const QString &typed, const std::shared_ptr<Annotation> &annotation)
{
    if (typed.isEmpty()) {
        if (OverlayPresenter *presenter = m_host.presenter())
            presenter->showAlert(kNewLinkEmpty);
        return;
    }
    store(annotation, linkAddress(typed));
}

void ObjectHyperlinks::saveEditedHyperlink(const QString &typed,
                                           const std::shared_ptr<Annotation> &annotation)
{
    OverlayPresenter *presenter = m_host.presenter();
    if (typed.isEmpty()) {
        if (presenter)
            presenter->showAlert(kEditLinkEmpty);
        return;
    }
    if (!QUrl(typed, QUrl::StrictMode).isValid()) {
        if (presenter)
            presenter->showAlert(kInvalidLink);
        return;
    }
    store(annotation, linkAddress(typed));
}

void ObjectHyperlinks::showCannotOpen(const QString &stored)
{
    if (OverlayPresenter *presenter = m_host.presenter())
        presenter->showAlert(kCannotOpen + stored);
}

void ObjectHyperlinks::openLink(const QString &stored)
{
    OverlayPresenter *presenter = m_host.presenter();
    if (!presenter)
        return;
    const QUrl url(linkAddress(stored), QUrl::StrictMode);
    // Shared by the direct and the confirmed path. It captures the URL and text by value and looks
    // the presenter up afresh, as it may run long after openLink has returned. The alert shows the
    // address as stored, not the completed one.
    const auto open = [this, url, stored] {
        OverlayPresenter *p = m_host.presenter();
        if (!p)
            return;
        p->openExternally(url, [this, stored](bool opened) {
            if (!opened)
                showCannotOpen(stored);
        });
    };
    switch (linkOpening(url)) {
    case LinkOpening::Refuse:
        showCannotOpen(stored);
        return;
    case LinkOpening::Open:
        open();
        return;
    case LinkOpening::Ask:
        // Declining ends here without an alert; only a failed opening is reported.
        presenter->confirmOpeningLink(url, [open](bool agreed) {
            if (agreed)
                open();
        });
        return;
    }
}

void ObjectHyperlinks::removeLink(const std::shared_ptr<Annotation> &annotation)
{
    // No value, unlike an empty string, is what makes store() clear the page and point too.
    store(annotation, std::nullopt);
}

void ObjectHyperlinks::store(const std::shared_ptr<Annotation> &annotation,
                             const std::optional<QString> &address)
{
    if (!annotation)
        return;
    store::ObjectID id;
    // Only the ID is carried over to the writer, because the record passed in may belong to
    // another context than the one written in. It is read on the record's own queue.
    performOnRecordQueue(*annotation, [&] { id = annotation->objectID(); });
    // In the overlay's one background context when there is one, so that the note's steps land in the
    // order made.
    const std::shared_ptr<store::ManagedObjectContext> background = m_host.backgroundObjectContext();
    // Without a background context the editor is used as it was handed in.
    persistence::RecordEditor writer = background ? m_editor.writingIn(background) : m_editor;
    writer.edit<Annotation>({id}, [&](Annotation &record, store::ManagedObjectContext &) {
        record.setLinkURL(address);
        // Setting an address leaves the link's page and point as they are; only removal clears all
        // three.
        if (!address) {
            record.setLinkPage(std::nullopt);
            record.setLinkPoint(std::nullopt);
        }
    });
}

}  // namespace annotations
