#include "forms/builder/PushButtonLinks.h"

#include "annotations/layers/LinkOpening.h"

#include <QRegularExpression>

namespace forms::builder {

namespace {

// A scheme before a colon, without dots so that "example.com:8080/path" still counts as a bare host.
bool hasOwnScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+\\-]*:"));
    return text.contains(QLatin1String("://")) || scheme.match(text).hasMatch();
}

}  // namespace

PushButtonLink pushButtonLink(const QString &stored)
{
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString address = hasOwnScheme(trimmed) ? trimmed : QStringLiteral("http://") + trimmed;
    PushButtonLink link;
    link.url = QUrl(address, QUrl::StrictMode);
    link.mayOpen = annotations::linkOpening(link.url) == annotations::LinkOpening::Open;
    return link;
}

QString cannotOpenMessage(const QString &stored)
{
    return QStringLiteral("Cannot open url ") + stored;
}

}  // namespace forms::builder
