#pragma once

#include <QString>
#include <QUrl>

namespace forms::builder {

// What a push button's stored link leads to. Links come from other people's documents, so a button opens
// only web pages and mail addresses, and only after the user agreed; every other scheme (files, shares,
// scripts, custom handlers) is refused with the "Cannot open url" alert.
struct PushButtonLink {
    QUrl url;              // the address opened, when it may be
    bool mayOpen = false;  // http, https or mailto, and a valid address
};

// A text with a scheme of its own ("https://…", "mailto:…", "javascript:…") keeps it; a bare host and
// path ("example.com/form") is a web page and gets "http://" in front.
PushButtonLink pushButtonLink(const QString &stored);

// The alert shown when a button's link is refused or fails to open: "Cannot open url " and the stored text.
QString cannotOpenMessage(const QString &stored);

}  // namespace forms::builder
