#include "EntityFixture.h"

#include "platform/pdf/Document.h"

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

}  // namespace
