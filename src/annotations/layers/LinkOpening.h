#pragma once

#include <QString>
#include <QUrl>

namespace annotations {

// Which links open without asking. A link stored in a note may come from anyone who shared or published
// it (or from an imported PDF), so only web pages and mail addresses go straight to the desktop; every
// other scheme (files, local programs, custom handlers) is opened only after the user agreed.
enum class LinkOpening { Open, Ask, Refuse };

// Open for http, https and mailto (in any case); Refuse for an address that is not a valid URL or has
// no scheme; Ask otherwise.
LinkOpening linkOpening(const QUrl &url);

// The address a typed or stored link stands for: "http://" in front of a text without "://", except a
// mail address ("mailto:…"), which keeps its own scheme.
QString linkAddress(const QString &text);

}  // namespace annotations
