/*
 * Numbers drawing requests from one counter shared by both strips and items, so forgetting a
 * strip's entries cannot let an old ticket match a later one.
 */
#include "pages/views/StripPictureTickets.h"

namespace pages {

quint64 StripPictureTickets::issue(CoverStrip strip, int item)
{
    const quint64 ticket = ++m_next;
    m_latest.insert({int(strip), item}, ticket);
    return ticket;
}

bool StripPictureTickets::isLatest(CoverStrip strip, int item, quint64 ticket) const
{
    // Issued tickets start at 1, so the default 0 matches none.
    return m_latest.value({int(strip), item}, 0) == ticket;
}

void StripPictureTickets::forgetStrip(CoverStrip strip)
{
    for (auto it = m_latest.begin(); it != m_latest.end();) {
        if (it.key().first == int(strip))
            it = m_latest.erase(it);
        else
            ++it;
    }
}

}  // namespace pages
