/*
 * Sorts link addresses by scheme into open, ask or refuse, and completes addresses that lack a
 * scheme.
 */
#include "annotations/layers/LinkOpening.h"

#include "persistence/WebAddressHelpers.h"

namespace annotations {

LinkOpening linkOpening(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return LinkOpening::Refuse;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return LinkOpening::Open;
    return LinkOpening::Ask;
}

QString linkAddress(const QString &text)
{
    if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return text;
    return persistence::ensureURLScheme(text);
}

}  // namespace annotations
