/*
 * Tests what a brush rewrites in a stored stroke, how a picture is cut into cached tiles, and how
 * a picture is fitted into a box. The tile tests share one path: setImage fills the record,
 * ImageTileCutter cuts it and reports through the main event loop, and TileCache is then asked for
 * the result. The image token ties these together, since both the freshness of tiles and a
 * remembered failure go by it.
 */
#include "AnnotationFixture.h"

#include "Screenshot.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/ImageData.h"
#include "annotations/InkRecords.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"
#include "platform/foundation/UserDefaults.h"
#include "support/WaitHelpers.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QCoreApplication>
#include <QElapsedTimer>

using namespace annotations;

namespace {

// The size starts at 3 so that a brush of size 4 leaves a visible change, and the plain and "av"
// values agree so that either may be read back.
ink::LinePoint sample(double x, double y, double force)
{
    ink::LinePoint p;
    p.x = p.avx = x;
    p.y = p.avy = y;
    p.size = p.avsize = 3;
    p.force = force;
    return p;
}

}  // namespace

TEST_F(AnnotationFixture, ApplyingABrushRewritesSizeOpacityAndLook)
{
    auto stroke = annotation(kinds::BeautyInk, {0, 0, 50, 10});
    stroke->setDrawpoints(ink::drawPointsFromSamples({sample(0, 0, 2.5), sample(20, 5, 0.2), sample(40, 0, 7)}));
    stroke->setDrawingtimestamps(QByteArray("stamps"));
    stroke->setDrawispencil(true);
    ink::BrushBase brush;
    brush.opacityMode = ink::UseType::UseForce;
    brush.brushOpacity = 1;
    brush.defaultBrushSize = 4;
    brush.color = Qt::red;
    brush.name = values::BrushName::Pen;
    applyBrush(*stroke, brush);
    const auto samples = ink::samplesFromDrawPoints(*stroke->drawpoints());
    ASSERT_EQ(samples.size(), 3);
    // The three forces differ widely (2.5, 0.2 and 7), yet the stored size is the brush's for each
    // sample: in this mode force does not reach the size.
    for (const auto &s : samples)
        EXPECT_EQ(s.avsize, 4);
    EXPECT_EQ(stroke->linewidth(), 4.0f);
    EXPECT_EQ(brushName(*stroke), values::BrushName::Pen);
    EXPECT_EQ(stroke->color(), values::stringFromColor(Qt::red));
    EXPECT_EQ(stroke->drawingtimestamps(), QByteArray("stamps"));
    EXPECT_GE(values::floatArrayFromData(*stroke->drawpaths()).size(), 18);
    // Opacities are not stored; the rule itself is the brush's (tested with the brush).
    EXPECT_NEAR(brush.sampleOpacity(true, 2.5), 0.5, 1e-12);
    EXPECT_NEAR(brush.sampleOpacity(false, 2.5), 0.3, 1e-12);

    auto empty = annotation(kinds::BeautyInk, {0, 0, 1, 1});
    applyBrush(*empty, brush);
    // Comparing an optional with a value fails when the optional holds nothing, so this asks for
    // points that are stored but empty.
    EXPECT_EQ(empty->drawpoints(), QByteArray());
    EXPECT_EQ(empty->linewidth(), 4.0f) << "colour, name and width still follow the brush";
}

// Gives each test its own defaults and tile cache below the fixture's directory. The cache is
// declared after the defaults it is built with, so it is destroyed before them.
class ImageTilesTest : public AnnotationFixture {
public:
    void SetUp() override
    {
        AnnotationFixture::SetUp();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("tiles"), dir.filePath("defaults"));
        cache = std::make_unique<TileCache>(dir.filePath("caches"), *defaults);
    }
    // Runs the cutter and waits for its completion on the main queue.
    void cutAndWait(ImageTileCutter &cutter, const persistence::Annotation &a)
    {
        bool done = false;
        cutter.makeImageTiles(a, [&] { done = true; });
        QElapsedTimer timer;
        timer.start();
        // The completion arrives through this thread's event loop, so a plain sleep would never
        // see it. The ten-second limit turns a lost completion into a failed expectation instead
        // of a hang.
        while (!done && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            test::waitForEvents(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done);
    }
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<TileCache> cache;
};

TEST_F(ImageTilesTest, ALargePictureGetsAThumbnailTilesAndItsToken)
{
    QImage picture(1000, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    auto image = annotation(kinds::Stamp, {0, 0, 1000, 600});
    setImage(*image, picture);
    // Tiles are 504 wide and high at most: 1000 splits into 504 + 496 and 600 into 504 + 96, hence
    // two columns and two rows.
    EXPECT_EQ(image->imagetilecolumncount(), 2);
    EXPECT_EQ(image->imagetilerowcount(), 2);
    const QImage thumb = decodePicture(*image->thumbimage());
    EXPECT_EQ(thumb.size(), QSize(504, 302)) << "504 × 302.4 points, whole pixels";
    const auto snapshot = imageTileSnapshot(*image);
    ASSERT_TRUE(snapshot);
    // The same snapshot is asked before and after cutting, which shows that the cutter fills the
    // cache and setImage does not.
    EXPECT_FALSE(cache->hasCurrentImageTiles(*snapshot));

    ImageTileCutter cutter(*cache);
    cutAndWait(cutter, *image);
    EXPECT_TRUE(cache->hasCurrentImageTiles(*snapshot));
    // The first index is the row and the second the column: (0, 1) is the narrow right-hand tile,
    // 496 wide, and (1, 0) the low bottom one, 96 high.
    EXPECT_EQ(cache->tileImage(*snapshot, 0, 1).width(), 1000 - 504);
    EXPECT_EQ(cache->tileImage(*snapshot, 1, 0).height(), 600 - 504);
    EXPECT_FALSE(cache->thumbnailImage(*snapshot).isNull());

    QImage small(100, 100, QImage::Format_ARGB32);
    small.fill(Qt::transparent);
    setImage(*image, small);
    EXPECT_FALSE(image->thumbimage()) << "a small picture needs no thumbnail";
    EXPECT_FALSE(cache->hasCurrentImageTiles(*imageTileSnapshot(*image))) << "a new token makes tiles stale";
}

TEST_F(ImageTilesTest, AnUndecodablePictureEndsWithoutTilesOrRetry)
{
    auto image = annotation(kinds::Stamp, {0, 0, 10, 10});
    // The fields are set one by one because the bytes are no picture; the token is still needed,
    // as the failure is remembered under it.
    image->setImage(QByteArray("not a picture"));
    image->setImagetoken(QStringLiteral("token-1"));
    image->setImagetilecolumncount(1);
    ImageTileCutter cutter(*cache);
    cutAndWait(cutter, *image);
    EXPECT_TRUE(cutter.hasFailed(QStringLiteral("token-1")));
    EXPECT_FALSE(cache->hasCurrentImageTiles(*imageTileSnapshot(*image)));
    // The completion has to run for a failed token too, or this wait would time out and fail.
    cutAndWait(cutter, *image);  // answered at once, nothing cut
    // A missing folder and an empty one both count as nothing written.
    EXPECT_FALSE(QDir(cache->folder()).exists() && !QDir(cache->folder()).isEmpty());
}

TEST_F(ImageTilesTest, RecordNamesFromOutsideNeverNameFilesOutsideTheCache)
{
    const QString safe = QStringLiteral("Annotation.0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_TRUE(isSafeRecordName(safe));
    // Besides path separators and dots the list has spaces, control characters and line ends. A
    // name with a newline at its end would slip through a pattern whose `$` also matches before a
    // final newline.
    const QString unsafe[] = {QStringLiteral("../../etc/passwd"), QStringLiteral("Annotation./x"), QStringLiteral("Annotation.."),
                              QString(), QStringLiteral("Annotation.a b"), safe + u'\n', safe + QStringLiteral("\r\n"),
                              safe + QChar(u'\0'), u'\n' + safe};
    for (const QString &bad : unsafe) {
        // An empty path is the refusal. The name is printed in hex so that control characters show
        // in the message.
        EXPECT_TRUE(cache->tilePath(noteName(), bad, 0).isEmpty()) << qPrintable(bad.toUtf8().toHex());
        if (!bad.isEmpty()) {  // no note: a tile of the image alone
            EXPECT_TRUE(cache->tilePath(bad, safe, 0).isEmpty()) << qPrintable(bad.toUtf8().toHex());
        }
    }
    auto image = annotation(kinds::Stamp, {0, 0, 10, 10});
    // The same rule seen through the cutter: the picture itself is fine, so the failure comes from
    // the record's name, and no token is stored that would mark tiles as present.
    image->setRecordName(QStringLiteral("Annotation.x/../../../escape"));
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    setImage(*image, picture);
    ImageTileCutter cutter(*cache);
    cutAndWait(cutter, *image);
    EXPECT_TRUE(cutter.hasFailed(*image->imagetoken()));
    EXPECT_FALSE(defaults->contains(cache->tokenKey(*image->recordName())));
}

TEST(AspectFitTest, FitsByTheLongerSide)
{
    // The scale is 100 / 200 = 0.5, giving 100 × 50; the 50 units left over are split evenly, so
    // the picture starts at 25.
    EXPECT_EQ(aspectFitRect({200, 100}, 100, 100), QRectF(0, 25, 100, 50));
    EXPECT_EQ(aspectFitRect({100, 200}, 100, 100), QRectF(25, 0, 50, 100));
}
