#include "EntityFixture.h"

#include "platform/pdf/Document.h"
#include "platform/pdf/SlowFixture.h"

#include <QImage>

using namespace persistence;

namespace {

// A one-page PDF of the given media-box size, turned by `rotation` degrees.
QByteArray coverPDF(const QSizeF &size, int rotation = 0)
{
    pdf::Document document = pdf::Document::createEmpty();
    EXPECT_TRUE(document.appendBlankPage(size).ok());
    if (rotation) {
        EXPECT_TRUE(document.setPageRotation(0, rotation).ok());
    }
    auto bytes = document.toBytes();
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : QByteArray();
}

bool isWhite(const QImage &image)
{
    return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == QColor(Qt::white) &&
           image.pixelColor(0, 0) == QColor(Qt::white);
}

using CoverThumbnailTest = EntityFixture;

TEST_F(CoverThumbnailTest, SizeFollowsTheCoverPagesMediaBoxAsShown)
{
    auto note = make<Note>();
    const struct {
        const char *why;
        std::optional<QByteArray> stored;
        std::optional<QByteArray> given;
        QSize expected;
    } cases[] = {
        {"no cover: the default page", std::nullopt, std::nullopt, QSize(612, 792)},
        {"the stored cover", coverPDF(QSizeF(300, 400)), std::nullopt, QSize(300, 400)},
        {"a page turned by 90 degrees", coverPDF(QSizeF(612, 792), 90), std::nullopt, QSize(792, 612)},
        {"a page turned by 270 degrees", coverPDF(QSizeF(200, 100), 270), std::nullopt, QSize(100, 200)},
        {"given bytes win over the stored cover", coverPDF(QSizeF(300, 400)), coverPDF(QSizeF(500, 200)),
         QSize(500, 200)},
        {"bytes that are no PDF: the default page", QByteArray("not a pdf"), std::nullopt, QSize(612, 792)},
        {"given empty bytes: the default page", coverPDF(QSizeF(300, 400)), QByteArray(), QSize(612, 792)},
    };
    for (const auto &c : cases) {
        note->setCoverpdf(c.stored);
        const QImage thumbnail = note->coverThumbnail(c.given);
        EXPECT_EQ(thumbnail.size(), c.expected) << c.why;
        EXPECT_TRUE(isWhite(thumbnail)) << c.why;
    }
}

TEST_F(CoverThumbnailTest, ACoverPageThatKeepsPopplerBusyGivesItsPlaceholderWithinItsBudget)
{
    // Poppler parses this page's content far longer than the budget, without checking it.
    auto note = make<Note>();
    note->setCoverpdf(fixtures::makeGarbageContentPdf(100'000));
    const std::atomic<bool> raised{true};
    const struct {
        const char *why;
        std::chrono::milliseconds budget;
        const std::atomic<bool> *cancelled;
    } cases[] = {
        {"over its budget", std::chrono::milliseconds(20), nullptr},
        {"stopped by its caller", std::chrono::milliseconds(60000), &raised},
    };
    for (const auto &c : cases) {
        const QImage thumbnail = note->coverThumbnail(std::nullopt, c.budget, c.cancelled);
        EXPECT_EQ(thumbnail.size(), QSize(500, 500)) << c.why;
        EXPECT_FALSE(isWhite(thumbnail)) << c.why << ": the placeholder's cross, not a page drawn blank";
    }
}

}  // namespace
