#pragma once

#include "platform/pdf/PageRenderer.h"

#include <functional>
#include <memory>

namespace pdf {

// One page drawn off the main thread. The worker loads its own renderer from the bytes (a poppler
// document is used by one thread at a time), draws under the limits' budget and posts the result
// to the main queue. cancel() raises the abort flag: a drawing in progress stops at its next check
// and the completion still runs once, with Error::Code::Cancelled.
class PageRenderTask {
public:
    using Completion = std::function<void(const Result<QImage> &)>;

    // Starts at once on Qt's global thread pool; completion runs on the main queue.
    static std::shared_ptr<PageRenderTask> start(QByteArray bytes, int index, double scale, PageBox box,
                                                 std::chrono::milliseconds budget, Completion completion);

    void cancel() { m_cancelled.store(true); }

private:
    PageRenderTask() = default;
    std::atomic<bool> m_cancelled{false};
};

}  // namespace pdf
