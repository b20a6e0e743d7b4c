#pragma once

#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/RendererPool.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pdf {

// One picture of a page to draw off the main thread.
struct PageRenderRequest {
    QString token;     // the document's `pdftoken`: workers keep their opened renderers under it
    QByteArray bytes;  // the document, opened only by a worker that has no renderer for the token yet
    std::optional<int> qpdfPageCount;  // when known (bytes this program wrote): a faster opening
    int index = 0;
    double scale = 1;
    std::optional<QRect> region;  // a part of the picture (PageRenderer::renderRegion); none: all of it
    PageBox box = PageBox::Crop;
    Paper paper = Paper::White;
    std::chrono::milliseconds budget{15000};
    foundation::WorkPriority priority = foundation::WorkPriority::Visible;
    QString group;  // the renders cancelled together (the tiles of a page, say)
};

using PageRenderCompletion = std::function<void(const Result<QImage> &)>;

// How long past its budget a render may run before it is given up from outside the drawing.
std::chrono::milliseconds overrunAllowance(std::chrono::milliseconds budget);

// Schedules the picture on the scheduler, drawn from the pool's renderer of the calling worker. The
// completion runs once on the main queue: with the picture, the drawing's error, or Cancelled when the
// render was cancelled before or while it ran (the handle's cancel() is the drawing's abort flag).
// A drawing still running when its budget and overrunAllowance have passed since it began is given
// up: the completion gets TimedOut at once (the caller shows the page's placeholder), while the worker
// finishes the drawing and only then takes other work, so its renderer is never used twice at a time.
std::shared_ptr<foundation::ScheduledWork>
schedulePageRender(PageRenderRequest request, PageRenderCompletion completion,
                   foundation::WorkScheduler &scheduler = foundation::WorkScheduler::shared(),
                   RendererPool &pool = RendererPool::shared());

}  // namespace pdf
