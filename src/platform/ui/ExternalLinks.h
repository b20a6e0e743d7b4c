#pragma once

#include <QUrl>

namespace ui {

// The one way a link leaves the application for the system's handler. Links come from text other
// people wrote and from documents, so only web and mail addresses are handed on.

// True for http, https and mailto links (scheme case does not matter) that are valid.
bool isAllowedExternalLink(const QUrl &url);

// Opens an allowed link with the system; returns false, opening nothing, for any other link.
bool openExternalLink(const QUrl &url);

}  // namespace ui
