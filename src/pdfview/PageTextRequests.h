#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace canvas {
struct PageSource;
}
namespace foundation {
class ScheduledWork;
}
namespace pdf {
class PageTextCache;
}

namespace pdfview {

// The page texts the page view asks the page text cache for: at most one request per page at a time,
// and work that waits for the texts of some pages, run once each of them is built or failed. Requests
// of one `group` are cancelled together by the cache. Main thread.
class PageTextRequests {
public:
    explicit PageTextRequests(pdf::PageTextCache &texts);
    ~PageTextRequests();
    PageTextRequests(const PageTextRequests &) = delete;
    PageTextRequests &operator=(const PageTextRequests &) = delete;

    // Asks for a page's text unless it is built or asked for already.
    void request(const canvas::PageSource &source, const QString &group);
    // Runs `built` once the texts of the pages are built or failed; at once when none is outstanding.
    void whenBuilt(const std::vector<canvas::PageSource> &sources, const QString &group, std::function<void()> built);
    // Cancels every request; the work waiting for them never runs.
    void cancelAll();

private:
    struct Wait {
        QSet<QString> pending;  // request keys
        std::function<void()> built;
    };
    struct State {
        std::map<QString, std::shared_ptr<foundation::ScheduledWork>> requests;  // by "token#index"
        std::vector<Wait> waits;
    };
    // The key of the request for the page, empty when its text is built (or there is nothing to build).
    QString ask(const canvas::PageSource &source, const QString &group);
    static void ended(State &state, const QString &key);

    pdf::PageTextCache &m_texts;
    std::shared_ptr<State> m_state;  // the cache's completions hold it weakly
};

}  // namespace pdfview
