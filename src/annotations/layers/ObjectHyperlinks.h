#pragma once

#include "persistence/manager/RecordEditor.h"

#include <QString>

#include <functional>
#include <memory>

namespace persistence {
class Annotation;
}

namespace annotations {

class AnnotationOverlayHost;

// The web links of objects on the overlay: the menu a tap on a linked object opens, the prompts that
// add or edit a link, opening, copying and removing it. Menus, prompts and alerts go through the
// overlay's presenter; without one nothing is shown (and so nothing changes). Stored links get
// "http://" in front when they have no "://" (mail addresses keep "mailto:"). A change is one step of
// the record editor (the record looked up by object ID in its write context, a record that cannot be
// found left alone, saved with an undo entry and the editor's reading position). Main thread only.
class ObjectHyperlinks {
public:
    // Texts shown.
    static inline const QString kOpenLink = QStringLiteral("Open Link");
    static inline const QString kCopyLink = QStringLiteral("Copy Link");
    static inline const QString kEditLink = QStringLiteral("Edit Link");
    static inline const QString kSelectObject = QStringLiteral("Select Object");
    static inline const QString kRemoveLink = QStringLiteral("Remove Link");
    static inline const QString kCancel = QStringLiteral("Cancel");
    static inline const QString kHyperlink = QStringLiteral("Hyperlink");
    static inline const QString kURL = QStringLiteral("URL");
    static inline const QString kOK = QStringLiteral("OK");
    static inline const QString kNewLinkEmpty = QStringLiteral("Pleaase input url.");
    static inline const QString kEditLinkEmpty = QStringLiteral("Please input url.");
    static inline const QString kInvalidLink = QStringLiteral("Please input valid url.");
    static inline const QString kCannotOpen = QStringLiteral("Cannot open url ");

    ObjectHyperlinks(AnnotationOverlayHost &host, persistence::RecordEditor editor);

    // The action sheet of a linked object: its address as message, then "Open Link", the copy and edit
    // items, "Select Object" (runs `selectObject`), "Remove Link" and "Cancel".
    void showLinkMenu(const std::shared_ptr<persistence::Annotation> &annotation,
                      std::function<void()> selectObject);
    // The prompt for a new link (empty field, placeholder "URL").
    void promptForHyperlink(const std::shared_ptr<persistence::Annotation> &annotation);
    // The prompt holding the current address.
    void editHyperlink(const std::shared_ptr<persistence::Annotation> &annotation, const QString &current);
    // "OK" of the new-link prompt: an empty text is refused, anything else stored.
    void saveHyperlink(const QString &typed, const std::shared_ptr<persistence::Annotation> &annotation);
    // "OK" of the edit prompt: an empty text or one that is no URL is refused.
    void saveEditedHyperlink(const QString &typed,
                             const std::shared_ptr<persistence::Annotation> &annotation);
    // Opens the stored address: web and mail addresses at once, any other scheme only after the user
    // agreed; an address that is no URL, or that the desktop cannot open, gives "Cannot open url " and
    // the address as stored.
    void openLink(const QString &stored);
    // Clears the link (address, page and point) at once.
    void removeLink(const std::shared_ptr<persistence::Annotation> &annotation);

private:
    void store(const std::shared_ptr<persistence::Annotation> &annotation,
               const std::optional<QString> &address);
    void presentPrompt(const std::shared_ptr<persistence::Annotation> &annotation, const QString &text,
                       bool edit);
    void showCannotOpen(const QString &stored);

    AnnotationOverlayHost &m_host;
    persistence::RecordEditor m_editor;
};

}  // namespace annotations
