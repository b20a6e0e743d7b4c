#include "PdfFixtures.h"
#include "platform/pdf/PageRenderer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Poppler's process-wide sRGB profile, which its first page drawn or read makes without a lock; null
// when this poppler does not export it.
const std::shared_ptr<void> *popplerSrgbProfile()
{
    return static_cast<const std::shared_ptr<void> *>(dlsym(RTLD_DEFAULT, "_ZN8GfxState11sRGBProfileE"));
}

struct Opening {
    const char *name;
    std::function<bool(const QByteArray &)> open;
};

// Each opening runs in a fresh process (nothing drawn before it): once a renderer is open, workers may
// draw its pages at the same moment, so poppler's shared profiles must already exist then.
TEST(PopplerSetupDeathTest, OpeningARendererMakesPopplersSharedProfilesBeforeAnythingIsDrawn)
{
    if (!popplerSrgbProfile())
        GTEST_SKIP() << "this poppler does not export its sRGB profile";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray bytes = fixtures::makePdf({fixtures::FixturePage()});
    const Opening openings[] = {
        {"renderer", [](const QByteArray &b) { return pdf::PageRenderer::fromBytes(b).ok(); }},
        {"renderer with a known page count", [](const QByteArray &b) { return pdf::PageRenderer::fromBytes(b, 1).ok(); }},
    };
    for (const Opening &opening : openings) {
        SCOPED_TRACE(opening.name);
        EXPECT_EXIT(
            {
                const bool opened = opening.open(bytes);
                const std::shared_ptr<void> *profile = popplerSrgbProfile();
                std::_Exit(!opened ? 2 : *profile ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
