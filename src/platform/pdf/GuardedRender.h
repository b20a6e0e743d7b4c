#pragma once

#include "platform/pdf/PageRenderer.h"

#include <memory>

namespace pdf {

// PageRenderer::render for a caller that waits for the picture on its own thread (a tool, a worker
// drawing one picture), with the time budget kept from outside poppler as well: poppler checks the
// budget only between the operators it draws, so a content stream that keeps it parsing would hold
// the caller far past it. The picture is drawn on one of the kept drawing threads (an idle one, else
// a new one: a drawing never waits for another); the caller waits at most the budget and
// overrunAllowance(budget), then gets Error::Code::TimedOut ("Page N took too long to draw and was
// given up.") and shows the page's placeholder. A raised cancel flag gives Cancelled within a
// few milliseconds the same way.
//
// A drawing given up keeps running until poppler returns (asked to stop at its next check), holding
// its share of the renderer: the caller must not draw with that renderer again while it is shared
// (use_count() > 1); the renderer is released when the drawing ends. The caller's cancel flag is read
// only while the caller waits.
Result<QImage> renderGuarded(const std::shared_ptr<const PageRenderer> &renderer, int index, double scale,
                             PageBox box = PageBox::Crop, const RenderLimits &limits = {},
                             Paper paper = Paper::White);

// How many guarded drawings are running now, those given up included: a drawing given up still works
// (and poppler may still report on it) until this falls back.
int guardedDrawingsRunning();

// renderGuarded for a page of bytes that no renderer holds yet (a cover, a template's first page):
// the bytes are opened, the page drawn under the same guard, and the renderer dropped once the drawing
// ends. The opening's errors (Damaged, Encrypted) and PageOutOfRange are given as they are.
Result<QImage> renderGuarded(const QByteArray &bytes, int index, double scale, PageBox box = PageBox::Crop,
                             const RenderLimits &limits = {}, Paper paper = Paper::White);

}  // namespace pdf
