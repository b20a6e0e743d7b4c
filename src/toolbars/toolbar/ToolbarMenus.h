#pragma once

#include <QString>
#include <QStringList>

namespace toolbars {

// One entry of the share or more menu: its title and the symbol of its image (empty for none).
struct MenuEntry {
    QString title;
    QString symbol;
    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};

// "Share PDF", "Add People" (only when the window can share documents with other people), "Convert to
// Word" (only when a record service, which converts, is chosen) and, in the notes flavour, "Share on Inkwarden".
QList<MenuEntry> shareMenuEntries(bool notesFlavour, bool conversionConfigured, bool peopleSharing);
// The more menu of the medium and small widths: "Share PDF", "Add People" (as in the share menu), "Share
// on Inkwarden" (notes flavour), "Search", "Thumbnail".
QList<MenuEntry> moreMenuEntries(bool notesFlavour, bool peopleSharing);
// The paper menu: "Paper Background" (notebooks only), "Search", "Show/Hide Thumbnails".
QStringList paperMenuEntries(bool isNotebook);

// What the replay time item shows for a length in seconds: whole minutes and seconds, "02:05".
QString replayTimeText(double seconds);

// The question asked before the open note is uploaded for conversion.
QString conversionConsentQuestion();

}  // namespace toolbars
