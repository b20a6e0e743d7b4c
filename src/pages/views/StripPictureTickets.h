#pragma once

#include "pages/CoverChooser.h"

#include <QHash>
#include <QPair>

namespace pages {

// Which background drawing of a strip item is the one to show. Each request for an item's picture
// takes a ticket; a drawing that finishes is shown only while its ticket is still the item's latest,
// so a picture drawn for an older strap colour never covers a newer one that finished first.
class StripPictureTickets {
public:
    // A new ticket for the item, making every earlier ticket of it stale.
    quint64 issue(CoverStrip strip, int item);
    bool isLatest(CoverStrip strip, int item, quint64 ticket) const;
    // Every ticket of the strip becomes stale (the strip is filled anew).
    void forgetStrip(CoverStrip strip);

private:
    quint64 m_next = 0;
    QHash<QPair<int, int>, quint64> m_latest;
};

}  // namespace pages
