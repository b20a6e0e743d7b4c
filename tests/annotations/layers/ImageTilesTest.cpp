/*
 * Checks how a large picture is drawn from tiles: which tiles a clip needs, when a cut may be
 * requested, and what shows before and after it. The first two tests call the planning and
 * throttling code directly, with made-up grids and clock values. The others put layer items into a
 * scene and read pixels back. Drawing a picture without current tiles asks the cutter for them,
 * the cutter fills the cache in the background, and a later drawing uses the result, so tests wait
 * between drawings. Where a tile is not available, the back layer's thumbnail has to show.
 */
#include "LayerFixture.h"

#include "annotations/ImageData.h"
#include "annotations/layers/IBackLayer.h"
#include "annotations/layers/TilePlan.h"
#include "annotations/layers/TileRequestThrottle.h"
#include "annotations/layers/TiledImageItem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WorkScheduler.h"

#include <QFile>
#include <QPainter>

using namespace annotations;

TEST(TilePlanTest, DrawsTheTilesThatMeetTheClip)
{
    // The picture has two pixels per layer point, so a 504-pixel tile step covers 252 points.
    // Column 1 and row 1 both begin at 252, and tiles are numbered row by row: 0 and 1 on top, 2
    // and 3 below.
    const TileGrid grid{QSizeF(500, 300), QSizeF(1000, 600), 2, 2};
    struct Row {
        const char *name;
        QRectF clip;
        QList<int> indices;
    };
    // The strip from x 0 to 300 crosses 252 and needs both top tiles; the square at (260, 260) is
    // past 252 on both axes and meets tile 3 alone. A clip from x 400 to 800 would reach column 2
    // if columns were not limited, and 0 * 2 + 2 is the number of the first tile of the next row.
    const std::vector<Row> rows = {
        {"top strip: the two top tiles", {0, 0, 300, 100}, {0, 1}},
        {"inside the last tile only", {260, 260, 10, 10}, {3}},
        {"the whole layer", {0, 0, 500, 300}, {0, 1, 2, 3}},
        {"a clip past the picture never names a tile of the next row", {400, 0, 400, 100}, {1}},
        {"a clip beyond everything", {0, 0, 5000, 5000}, {0, 1, 2, 3}},
        {"a clip left of the layer", {-50, 0, 10, 10}, {}},
        {"a clip that is not a number", {std::nan(""), 0, 10, 10}, {}},
    };
    for (const Row &row : rows) {
        QList<int> indices;
        for (const PlannedTile &tile : tilesInClip(grid, row.clip))
            indices.append(tile.index);
        EXPECT_EQ(indices, row.indices) << row.name;
    }
    const auto top = tilesInClip(grid, {0, 0, 300, 100});
    ASSERT_EQ(top.size(), 2);
    // The tile image is 505 pixels wide, one more than the step, so it covers 505 / 2 = 252.5
    // points and overlaps its neighbour by half a point.
    EXPECT_EQ(tileRect(grid, top[0], QSize(505, 505)), QRectF(0, 0, 252.5, 252.5));
    // The last column holds the remainder, 496 pixels, and starts one full tile (252 points) in.
    EXPECT_EQ(tileRect(grid, top[1], QSize(496, 505)), QRectF(252, 0, 248, 252.5));
    EXPECT_EQ(tilesInClip({QSizeF(500, 300), QSizeF(1000, 600), 0, 2}, {0, 0, 10, 10}).size(), 0)
        << "no column count";
    EXPECT_EQ(tilesInClip({QSizeF(500, 300), QSizeF(), 2, 2}, {0, 0, 10, 10}).size(), 0) << "no picture size";
    EXPECT_EQ(tilesInClip({QSizeF(500, 300), QSizeF(1000, 600), 1 << 30, 2}, {0, 0, 10, 10}).size(), 0)
        << "a column count no picture of ours has";
}

TEST(TileRequestThrottleTest, AsksOncePerTokenAndBacksOffAfterEmptyAnswers)
{
    // The clock is an argument, so the test can move time without waiting. An empty answer at 10
    // brings a pause of 500 and allows the next request at 510; the second, at 520, brings 1000
    // and allows it at 1520.
    TileRequestThrottle throttle;
    EXPECT_TRUE(throttle.shouldRequest("a", false, 0));
    EXPECT_FALSE(throttle.shouldRequest("a", false, 1)) << "one request at a time";
    // Answered without tiles (the cutter dropped the request): a pause before the next.
    EXPECT_EQ(throttle.requestFinished("a", false, false, 10), 500);
    EXPECT_FALSE(throttle.shouldRequest("a", false, 400));
    EXPECT_TRUE(throttle.shouldRequest("a", false, 510));
    EXPECT_EQ(throttle.requestFinished("a", false, false, 520), 1000) << "the pause doubles";
    EXPECT_FALSE(throttle.shouldRequest("a", false, 1400));
    EXPECT_TRUE(throttle.shouldRequest("a", false, 1520));
    EXPECT_EQ(throttle.requestFinished("a", false, true, 1600), -1) << "failed: no retry";
    for (qint64 t : {2000, 100000, 10000000})
        EXPECT_FALSE(throttle.shouldRequest("a", false, t));
    EXPECT_FALSE(throttle.shouldRequest("b", true, 0)) << "a token known to fail is never asked for";
    // Pauses and failures belong to one token, so this one is accepted at time 0 although "a" was
    // refused much later.
    EXPECT_TRUE(throttle.shouldRequest("c", false, 0)) << "a new picture starts afresh";
    EXPECT_EQ(throttle.requestFinished("c", true, false, 5), -1);
    EXPECT_FALSE(throttle.shouldRequest("", false, 0)) << "no token, nothing to cut";

    TileRequestThrottle stubborn;
    qint64 now = 0;
    int asked = 0;
    // Each round moves the clock by 100000, far past the first pauses of 500 and 1000, so that the
    // limit on attempts is what ends the requests. The limit must stay below 100 for the loop to
    // show it.
    for (int i = 0; i < 100; ++i, now += 100000) {
        if (stubborn.shouldRequest("d", false, now)) {
            ++asked;
            stubborn.requestFinished("d", false, false, now);
        }
    }
    EXPECT_EQ(asked, TileRequestThrottle::kMaximumAttempts);
}

namespace {

// A picture whose fine checks a scaled thumbnail blurs to grey and whose tiles keep.
QImage checkedPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return picture;
}

// Whether the pixels around a point are pure black and white (tiles) rather than blended (thumbnail).
bool showsChecks(const QImage &image, const QPoint &at)
{
    // All four neighbours must be nearly black (under 30) or nearly white (over 225); a single
    // blended pixel near 128 fails the check. The image must reach at least three pixels to the
    // right of the point.
    int extreme = 0;
    for (int dx = 0; dx < 4; ++dx) {
        const int g = qGray(image.pixel(at + QPoint(dx, 0)));
        if (g < 30 || g > 225)
            ++extreme;
    }
    return extreme == 4;
}

}  // namespace

// Adds a tile cache and a cutter to the layer fixture. The cutter uses the cache and the
// scheduler, and the cache uses the defaults, so the members are declared in that order and
// destroyed in reverse.
class ImageLayerTest : public LayerFixture {
public:
    void SetUp() override
    {
        LayerFixture::SetUp();
        defaults =
            std::make_unique<foundation::UserDefaults>(QStringLiteral("tiles"), dir.filePath("defaults"));
        cache = std::make_unique<TileCache>(dir.filePath("caches"), *defaults);
        cutter = std::make_unique<ImageTileCutter>(*cache, &scheduler);
    }
    void TearDown() override
    {
        // A cut may still be running when the test body ends; it has to finish before the cutter
        // goes and the base takes down the stores.
        cutter->waitForDone();
        cutter.reset();
        LayerFixture::TearDown();
    }
    LayerEnvironment imageEnvironment()
    {
        LayerEnvironment e = environment();
        e.tileCache = cache.get();
        e.tileCutter = cutter.get();
        return e;
    }
    // The scene's items over the rectangle, at one pixel per point.
    QImage render(const QRectF &rect)
    {
        // Image and source rectangle are the same size, so nothing is scaled and one-pixel checks
        // survive. The transparent fill lets a test tell by alpha whether anything was drawn.
        QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
        return image;
    }

    foundation::WorkScheduler scheduler;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<TileCache> cache;
    std::unique_ptr<ImageTileCutter> cutter;
};

TEST_F(ImageLayerTest, StaleTilesShowTheThumbnailUntilTheCutEndsThenTheTiles)
{
    // The picture has one pixel per point here, so a tile step spans 504 points: (100, 100) lies
    // in tile 0, (600, 300) in tile 1 and (900, 550) in tile 3.
    auto image = annotation(kinds::Stamp, {0, 0, 1000, 600});
    setImage(*image, checkedPicture(1000, 600));
    save();
    IAnnotLayer layer(imageEnvironment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(image, false, 1));
    scene.addItem(layer.backlayer());
    scene.addItem(layer.layer());

    const QImage before = render({0, 0, 1000, 600});
    EXPECT_FALSE(showsChecks(before, {600, 300})) << "the thumbnail is blurred";
    EXPECT_GT(qAlpha(before.pixel(600, 300)), 0) << "but shown";
    ASSERT_TRUE(test::spinUntil([&] { return cache->hasCurrentImageTiles(*imageTileSnapshot(*image)); }))
        << "the first drawing started a cut";
    // Tiles in the cache do not mean that the item has been told yet; pending callbacks run here
    // before the second drawing.
    settle();
    const QImage after = render({0, 0, 1000, 600});
    EXPECT_TRUE(showsChecks(after, {100, 100}));
    EXPECT_TRUE(showsChecks(after, {600, 300})) << "the right column, a remainder tile";
    EXPECT_TRUE(showsChecks(after, {900, 550})) << "the bottom-right tile";

    // A tile whose file has gone leaves its square to the back layer, the others still draw.
    const auto snapshot = *imageTileSnapshot(*image);
    ASSERT_TRUE(QFile::remove(cache->tilePath(snapshot.noteRecordName, snapshot.recordName, 3)));
    IAnnotLayer fresh(imageEnvironment());
    ASSERT_TRUE(fresh.attachMediaOrCoverView(image, false, 1));
    scene.clear();
    scene.addItem(fresh.backlayer());
    scene.addItem(fresh.layer());
    const QImage gap = render({0, 0, 1000, 600});
    EXPECT_TRUE(showsChecks(gap, {100, 100}));
    EXPECT_FALSE(showsChecks(gap, {900, 550}));
    EXPECT_GT(qAlpha(gap.pixel(900, 550)), 0) << "the back layer's thumbnail fills the gap";
}

TEST_F(ImageLayerTest, APictureThatFailsToTileIsNotAskedForAgainAtFrameRate)
{
    auto broken = annotation(kinds::Stamp, {0, 0, 400, 300});
    broken->setImage(QByteArray("not a picture"));
    broken->setImagetoken(QStringLiteral("broken-token"));
    // The bytes cannot be decoded, so size and column count are set by hand. The item then sees an
    // ordinary picture of two columns, and the failure arises in the cutter.
    broken->setImagewidth(800);
    broken->setImageheight(600);
    broken->setImagetilecolumncount(2);
    save();

    auto *item = new TiledImageItem;
    scene.addItem(item);
    item->setLayerBounds({0, 0, 400, 300});
    int requests = 0;
    TiledImageItem::Source source;
    source.cache = cache.get();
    source.cutter = cutter.get();
    source.makeTiles = [&](std::function<void()> done) {
        ++requests;
        cutter->makeImageTiles(*broken, std::move(done));
    };
    item->setSource(source);
    item->setPicture(TiledPicture{*imageTileSnapshot(*broken), QSizeF(800, 600), 0});

    // Sixty frames, each letting the cutter's answer arrive and be acted on.
    for (int frame = 0; frame < 60; ++frame) {
        render({0, 0, 400, 300});
        test::spinFor(std::chrono::milliseconds(5));
        cutter->waitForDone();
    }
    // This shows that the single request is explained by a recorded failure, not just by a retry
    // pause that has yet to run out.
    EXPECT_TRUE(cutter->hasFailed(QStringLiteral("broken-token")));
    EXPECT_EQ(requests, 1);

    // A new picture is asked for again.
    broken->setImagetoken(QStringLiteral("next-token"));
    item->setPicture(TiledPicture{*imageTileSnapshot(*broken), QSizeF(800, 600), 0});
    render({0, 0, 400, 300});
    EXPECT_EQ(requests, 2);
}

TEST_F(ImageLayerTest, TheBackLayerOfAGroupOrOfAnImageWithoutPictureDrawsNothing)
{
    auto empty = annotation(kinds::Stamp, {0, 0, 100, 100});
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(empty, false, 1));
    scene.addItem(layer.backlayer());
    scene.addItem(layer.layer());
    const QImage image = render({0, 0, 100, 100});
    EXPECT_EQ(qAlpha(image.pixel(50, 50)), 0);

    IAnnotLayer groupOwner(environment());
    auto covered = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    ASSERT_TRUE(groupOwner.attachMediaOrCoverView(covered, false, 1));
    IBackLayer back;
    back.configure(groupOwner);
    // A back layer configured from a group holds no annotation. It is painted directly, with null
    // option and widget, so its paint has to manage without either.
    EXPECT_EQ(back.annotation(), nullptr);
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    back.paint(&painter, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(qAlpha(target.pixel(5, 5)), 0);
}
