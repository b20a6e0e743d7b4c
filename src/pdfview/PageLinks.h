#pragma once

#include "pdfview/LinkTargets.h"
#include "pdfview/MarkupChanges.h"
#include "persistence/manager/RecordEditor.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace pdf {
class PageText;
}

namespace pdfview {

// The address a typed or stored link stands for: "http://" in front only when the text names no scheme
// ("example.com/a", "localhost:8080"); a text with a scheme ("https://…", "mailto:a@b") is kept.
QString linkAddress(const QString &text);

// Which links open without asking: web pages and mail addresses; any other scheme (files, programs,
// custom handlers) only after the user agreed; an address that makes no URL is refused.
enum class LinkOpening { Open, Ask, Refuse };
LinkOpening linkOpening(const QUrl &url);

// A link record shown on a page under a point, or a web address found in the word under it.
struct PageLinkHit {
    std::optional<ShownMarkup> record;  // a stored link (can be edited and removed)
    std::optional<LinkTarget> goTo;     // a link to a place in the note: a tap jumps there, no menu
    QString detectedText;               // else the address as it stands in the page's text
    QUrl url;                           // what "Open Link" opens
    QString message;                    // the menu's message: the decoded address, or the detected text
};

// The links on a note's pages: a tap on a shown link record opens its menu ("Open Link", copy, edit,
// "Remove Link", "Cancel"); a tap on a word that is a web or mail address opens a smaller one ("Open
// Link", copy, "Cancel"). Edits and removals are one undo step each through the record editor.
class PageLinks {
public:
    static inline const QString kOpenLink = QStringLiteral("Open Link");
    static inline const QString kCopyLink = QStringLiteral("Copy Link");
    static inline const QString kEditLink = QStringLiteral("Edit Link");
    static inline const QString kRemoveLink = QStringLiteral("Remove Link");
    static inline const QString kCancel = QStringLiteral("Cancel");
    static inline const QString kHyperlink = QStringLiteral("Hyperlink");
    static inline const QString kOK = QStringLiteral("OK");
    static inline const QString kEmptyURL = QStringLiteral("Please input url.");
    static inline const QString kInvalidURL = QStringLiteral("Please input valid url.");
    static inline const QString kCannotOpen = QStringLiteral("Cannot open url ");

    // The menu items of a hit, in order.
    static QStringList menuItems(const PageLinkHit &hit);

    // The link under a point of a page (its user space): the first shown link record whose bounds hold
    // it and that leads somewhere (an address that makes a URL, else a place among the `pageCount`
    // pages), else an address in the word under it (`textPoint` in the page text's space). None for a
    // plain word or off the text.
    static std::optional<PageLinkHit> linkAt(const std::vector<ShownMarkup> &shownOnPage, int pageCount,
                                             const QPointF &userPoint, const pdf::PageText *text,
                                             const QPointF &textPoint);
    // The first address in a text (a web address with or without scheme, or a mail address); empty
    // when there is none.
    static QString detectLink(const QString &text);

    // "OK" of the edit prompt: the message to show for an empty text or one that makes no URL (nothing
    // stored), else nothing and the record's address is stored.
    static std::optional<QString> saveHyperlink(const QString &typed, const ShownMarkup &record,
                                                persistence::RecordEditor &editor,
                                                persistence::RecordEditor::Completion completion = {});
    // "Remove Link": the whole record goes, as one undo step.
    static void removeLink(const ShownMarkup &record, persistence::RecordEditor &editor,
                           persistence::RecordEditor::Completion completion = {});

    // "Open Link": web and mail addresses open at once; other schemes are handed to `ask`, opened only
    // when it agrees. The message to show ("Cannot open url " and the address as stored) when the
    // address makes no URL, is refused, or the desktop cannot open it.
    using Ask = std::function<bool(const QUrl &)>;
    using Opener = std::function<bool(const QUrl &)>;
    static std::optional<QString> openLink(const QString &stored, const Ask &ask, const Opener &open);
};

}  // namespace pdfview
