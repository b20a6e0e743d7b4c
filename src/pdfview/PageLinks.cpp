/*
 * Decides what link a tap on a page finds, what its menu offers, and how it is opened, edited or
 * removed. A tap is matched against the link records shown on the page first and then against an
 * address in the tapped word, so a record that leads somewhere wins over the text beneath it.
 * linkAddress supplies a missing http scheme for typed, stored and detected addresses, except mail
 * addresses found in text, which get mailto. Opening passes through linkOpening, which picks
 * between refusing, asking and opening directly.
 */
#include "pdfview/PageLinks.h"

#include "annotations/AnnotationKinds.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/PageText.h"
#include "platform/ui/ExternalLinks.h"

#include <QRegularExpression>

namespace pdfview {

QString linkAddress(const QString &text)
{
    if (text.contains(QLatin1String("://")))
        return text;
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = schemed.match(text);
    bool hasScheme = match.hasMatch();
    if (hasScheme) {
        // "example.com:8080/path" and "localhost:3000" are a host and a port, not a scheme.
        static const QRegularExpression port(QStringLiteral("^\\d+(/.*)?$"), QRegularExpression::DotMatchesEverythingOption);
        const QString name = match.captured(1);
        // Both conditions are needed: "tel:123" has digits after the colon, but its name has no
        // dot and is not localhost, so it stays a scheme.
        if ((name.contains(QLatin1Char('.')) || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) &&
            port.match(match.captured(2)).hasMatch())
            hasScheme = false;
    }
    return hasScheme ? text : QLatin1String("http://") + text;
}

LinkOpening linkOpening(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return LinkOpening::Refuse;
    return ui::isAllowedExternalLink(url) ? LinkOpening::Open : LinkOpening::Ask;
}

QStringList PageLinks::menuItems(const PageLinkHit &hit)
{
    // Editing and removing need a stored record, which an address detected in the text does not
    // have.
    if (hit.record)
        return {kOpenLink, kCopyLink, kEditLink, kRemoveLink, kCancel};
    return {kOpenLink, kCopyLink, kCancel};
}

QString PageLinks::detectLink(const QString &text)
{
    static const QRegularExpression address(QStringLiteral(
        "[A-Za-z][A-Za-z0-9+.\\-]*://[^\\s]+"                        // with a scheme
        "|[\\w.+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)*\\.[A-Za-z]{2,}"     // a mail address
        "|(?:[\\w\\-]+\\.)+[A-Za-z]{2,}(?::\\d+)?(?:/[^\\s]*)?"));  // a host name, perhaps a path
    QString found = address.match(text).captured(0);
    while (!found.isEmpty() && QStringLiteral(".,;:!?)]}'\"").contains(found.back()))
        found.chop(1);
    return found;
}

// The two points are the same tap in different coordinates: userPoint is tested against the record
// bounds, textPoint against the page text. Where records overlap, the first in the list that leads
// somewhere is taken.
std::optional<PageLinkHit> PageLinks::linkAt(const std::vector<ShownMarkup> &shownOnPage, int pageCount,
                                             const QPointF &userPoint, const pdf::PageText *text,
                                             const QPointF &textPoint)
{
    for (const ShownMarkup &shown : shownOnPage) {
        if (shown.kind != annotations::AnnotationKind::Link || !shown.bounds.contains(userPoint))
            continue;
        PageLinkHit hit;
        hit.record = shown;
        const QUrl url(linkAddress(shown.linkURL));
        if (!shown.linkURL.isEmpty() && url.isValid()) {
            hit.url = url;
            // The message is percent-decoded for reading, while the URL to open keeps its
            // encoding.
            hit.message = QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
            return hit;
        }
        // A link that leads nowhere (no address, a page that is not there) leaves the tap to what lies
        // under it.
        hit.goTo = linkTargetOf(shown.linkPage, shown.linkPoint, pageCount);
        if (hit.goTo)
            return hit;
    }
    if (!text)
        return std::nullopt;
    const std::optional<pdf::TextRange> word = text->wordAt(textPoint);
    if (!word)
        return std::nullopt;
    const QString detected = detectLink(text->text(*word));
    if (detected.isEmpty())
        return std::nullopt;
    const bool mail = detected.contains(QLatin1Char('@')) && !detected.contains(QLatin1String("://"));
    const QUrl url(mail ? QLatin1String("mailto:") + detected : linkAddress(detected), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    PageLinkHit hit;
    hit.detectedText = detected;
    hit.url = url;
    hit.message = detected;
    return hit;
}

std::optional<QString> PageLinks::saveHyperlink(const QString &typed, const ShownMarkup &record,
                                                persistence::RecordEditor &editor,
                                                persistence::RecordEditor::Completion completion)
{
    // A returned string is the error to show; no value means the edit was handed to the editor. On
    // an error the completion is not called.
    if (typed.isEmpty())
        return kEmptyURL;
    if (!QUrl(typed, QUrl::StrictMode).isValid())
        return kInvalidURL;
    const QString address = linkAddress(typed);
    editor.edit<persistence::Annotation>(
        {record.id}, [&](persistence::Annotation &annotation, store::ManagedObjectContext &) { annotation.setLinkURL(address); },
        std::move(completion));
    return std::nullopt;
}

void PageLinks::removeLink(const ShownMarkup &record, persistence::RecordEditor &editor,
                           persistence::RecordEditor::Completion completion)
{
    editor.remove({record.id}, {}, std::move(completion));
}

std::optional<QString> PageLinks::openLink(const QString &stored, const Ask &ask, const Opener &open)
{
    const QUrl url(linkAddress(stored), QUrl::StrictMode);
    switch (linkOpening(url)) {
    case LinkOpening::Refuse:
        return kCannotOpen + stored;
    case LinkOpening::Ask:
        // Declining is not an error, so no message is returned. Without an ask callback the link
        // counts as declined.
        if (!ask || !ask(url))
            return std::nullopt;
        break;
    case LinkOpening::Open:
        break;
    }
    // A missing opener is reported like a failed one, and the message shows the address as stored,
    // without an added scheme.
    if (!open || !open(url))
        return kCannotOpen + stored;
    return std::nullopt;
}

}  // namespace pdfview
