/*
 * Turns page sources into text requests on the cache and keeps the work that waits for them.
 * Requests and waits sit together in one shared State; the cache's callbacks hold it weakly, and
 * through ended() a finished key leaves the requests and releases the waits it was the last key
 * of. cancelAll() swaps in a fresh State, so a late callback has nothing to act on.
 */
#include "pdfview/PageTextRequests.h"

#include "platform/canvas/CanvasDocument.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageTextCache.h"

namespace pdfview {

namespace {

QString requestKey(const canvas::PageSource &source)
{
    return source.rendererToken + QLatin1Char('#') + QString::number(source.index);
}

}  // namespace

PageTextRequests::PageTextRequests(pdf::PageTextCache &texts) : m_texts(texts), m_state(std::make_shared<State>())
{
}

PageTextRequests::~PageTextRequests()
{
    cancelAll();
}

void PageTextRequests::cancelAll()
{
    for (auto &[key, work] : m_state->requests)
        if (work)
            work->cancel();
    // Completions of the cancelled requests still arrive: they find a state of their own no longer.
    m_state = std::make_shared<State>();
}

void PageTextRequests::request(const canvas::PageSource &source, const QString &group)
{
    ask(source, group);
}

QString PageTextRequests::ask(const canvas::PageSource &source, const QString &group)
{
    if (source.bytes.isEmpty() || m_texts.cached(source.rendererToken, source.index))
        return {};
    const QString key = requestKey(source);
    std::map<QString, std::shared_ptr<foundation::ScheduledWork>> &requests = m_state->requests;
    if (requests.count(key))
        return key;
    pdf::PageTextRequest request;
    request.token = source.rendererToken;
    request.bytes = source.bytes;
    request.qpdfPageCount = source.qpdfPageCount;
    request.index = source.index;
    request.group = group;
    // The key is entered before the cache is called, because the callback may run inside that
    // call: ended() then erases the entry, and the lookup afterwards finds it gone.
    requests[key] = nullptr;
    std::weak_ptr<State> state = m_state;
    auto work = m_texts.request(std::move(request), [state, key](const pdf::Result<pdf::PageTextCache::Text> &) {
        if (const auto alive = state.lock())
            ended(*alive, key);
    });
    const auto found = requests.find(key);
    if (found == requests.end())
        return {};  // completed at once
    // Neither work nor a callback so far: the entry is taken out again, or later asks for this
    // page would count it as outstanding.
    if (!work) {
        requests.erase(found);
        return {};
    }
    found->second = std::move(work);
    return key;
}

// The keys go into a set, so a page listed twice is waited for once.
void PageTextRequests::whenBuilt(const std::vector<canvas::PageSource> &sources, const QString &group,
                                 std::function<void()> built)
{
    Wait wait;
    for (const canvas::PageSource &source : sources) {
        const QString key = ask(source, group);
        if (!key.isEmpty())
            wait.pending.insert(key);
    }
    if (wait.pending.isEmpty()) {
        built();
        return;
    }
    wait.built = std::move(built);
    m_state->waits.push_back(std::move(wait));
}

// Works on the State alone, without the object: the callback's lock keeps the State alive even
// when work run at the end replaces it or destroys its owner.
void PageTextRequests::ended(State &state, const QString &key)
{
    state.requests.erase(key);
    std::vector<std::function<void()>> ready;
    for (auto wait = state.waits.begin(); wait != state.waits.end();) {
        wait->pending.remove(key);
        if (wait->pending.isEmpty()) {
            ready.push_back(std::move(wait->built));
            wait = state.waits.erase(wait);
        } else {
            ++wait;
        }
    }
    // A waiting piece of work may ask for more texts, or cancel them all: it runs after the walk.
    for (const auto &built : ready)
        built();
}

}  // namespace pdfview
