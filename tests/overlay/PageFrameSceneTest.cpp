// The page frames as the scene draws them: separators between pages, and the overlay clipped to the
// outline of the pages so that nothing shows beside a narrower page.

#include "overlay/HostLayers.h"
#include "overlay/PageFrames.h"
#include "overlay/PageSeparatorsItem.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>

#include <gtest/gtest.h>

using namespace overlay;

namespace {

pdf::NoteLayout stackOf(const QList<QSizeF> &sizes)
{
    std::vector<std::optional<pdf::PageGeometry>> pages;
    for (const QSizeF &size : sizes) {
        pdf::PageGeometry g;
        g.mediaBox = QRectF(QPointF(0, 0), size);
        g.cropBox = g.mediaBox;
        pages.push_back(g);
    }
    return pdf::NoteLayout(pages);
}

// The scene's part from (0, 0) drawn at the scale onto white.
QImage renderedScene(QGraphicsScene &scene, const QSizeF &part, double scale = 1)
{
    QImage image((part * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), part * scale), QRectF(QPointF(0, 0), part));
    return image;
}

bool isRedAt(const QImage &image, QPoint at)
{
    return image.pixelColor(at) == QColor(Qt::red);
}

// Whether any pixel of the column at x between the two heights is drawn (not white).
bool drawnBetween(const QImage &image, int x, int top, int bottom, QColor *colour = nullptr)
{
    for (int y = top; y <= bottom; ++y) {
        if (image.pixelColor(x, y) != QColor(Qt::white)) {
            if (colour)
                *colour = image.pixelColor(x, y);
            return true;
        }
    }
    return false;
}

class PageFrameSceneTest : public ::testing::Test {
public:
    PageFrameSceneTest()
    {
        scene.setSceneRect(0, 0, 842, 1387);
        // A letter page above a wider A4 landscape page: the letter page leaves a 115-point margin on
        // either side.
        frames.rebuildPdf(stackOf({{612, 792}, {842, 595}}), 842, true, false);
    }

    // A red object covering both pages and both margins, in the host of the kind.
    QGraphicsRectItem *everywhere(HostLayer host)
    {
        auto *item = new QGraphicsRectItem(0, 0, 842, 1387, hosts.host(host));
        item->setBrush(Qt::red);
        item->setPen(Qt::NoPen);
        return item;
    }

    QGraphicsScene scene;
    HostLayers hosts{scene};
    PageFrames frames;
};

}  // namespace

TEST_F(PageFrameSceneTest, ObjectsShowOnlyOnThePagesOnceTheMaskApplies)
{
    everywhere(HostLayer::Draw);
    auto *card = new QGraphicsRectItem(0, 0, 842, 1387, hosts.flashCards());
    card->setBrush(Qt::red);
    card->setPen(Qt::NoPen);
    const QPoint besideNarrowPage(50, 400);
    const QPoint onNarrowPage(300, 400);
    const QPoint onWidePage(50, 1000);
    ASSERT_TRUE(isRedAt(renderedScene(scene, {842, 1387}), besideNarrowPage)) << "no clip before the frames are shown";

    hosts.showPageFrames(frames);
    const QImage masked = renderedScene(scene, {842, 1387});
    EXPECT_FALSE(isRedAt(masked, besideNarrowPage)) << "nothing in the margin beside the narrower page";
    EXPECT_FALSE(isRedAt(masked, QPoint(800, 400))) << "nor in the right margin";
    EXPECT_TRUE(isRedAt(masked, onNarrowPage));
    EXPECT_TRUE(isRedAt(masked, onWidePage));
    EXPECT_TRUE(isRedAt(masked, QPoint(116, 10))) << "just inside the narrower page's left edge";

    // Items of the root itself (the lasso, drop feedback) are not clipped.
    auto *lasso = new QGraphicsRectItem(20, 300, 40, 40, hosts.root());
    lasso->setBrush(Qt::blue);
    lasso->setPen(Qt::NoPen);
    EXPECT_EQ(renderedScene(scene, {842, 1387}).pixelColor(30, 310), QColor(Qt::blue));

    // A notebook's frames hold no mask: showing them lifts the clip (a note opened after a PDF).
    PageFrames notebook;
    notebook.rebuildPdf(stackOf({{612, 792}, {842, 595}}), 842, false, false);
    hosts.showPageFrames(notebook);
    EXPECT_TRUE(isRedAt(renderedScene(scene, {842, 1387}), besideNarrowPage));
}

TEST_F(PageFrameSceneTest, SeparatorsAreDrawnBetweenPages)
{
    // Nothing marks the edge between two white pages until the frames are shown.
    EXPECT_FALSE(drawnBetween(renderedScene(scene, {842, 1387}), 400, 780, 804));
    hosts.showPageFrames(frames);
    const struct {
        const char *name;
        double scale;
    } zooms[] = {{"at zoom 1", 1}, {"zoomed out to a quarter", 0.25}, {"zoomed in twice", 2}};
    for (const auto &zoom : zooms) {
        SCOPED_TRACE(zoom.name);
        const QImage image = renderedScene(scene, {842, 1387}, zoom.scale);
        const int edge = int(792 * zoom.scale);
        QColor line;
        EXPECT_TRUE(drawnBetween(image, int(400 * zoom.scale), edge - 3, edge + 3, &line));
        EXPECT_EQ(line, QColor(Qt::lightGray)) << "a light grey line";
        EXPECT_TRUE(drawnBetween(image, int(30 * zoom.scale), edge - 3, edge + 3))
            << "it runs along the wider page's edge too";
        EXPECT_FALSE(drawnBetween(image, int(400 * zoom.scale), edge - 40 * zoom.scale, edge - 8 * zoom.scale))
            << "and nowhere else";
    }

    // The page-thumbnail host's separators are black and 4 points wide.
    PageFrames thumbs;
    thumbs.rebuildPdf(stackOf({{612, 792}, {842, 595}}), 842, true, true);
    hosts.showPageFrames(thumbs);
    const QImage image = renderedScene(scene, {842, 1387});
    EXPECT_EQ(image.pixelColor(400, 791), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(400, 793), QColor(Qt::black));
    ASSERT_NE(hosts.separators(), nullptr);
    EXPECT_EQ(hosts.separators()->separators().size(), 1u);

    // A note closed: no separators are left.
    hosts.showPageFrames(PageFrames());
    EXPECT_FALSE(drawnBetween(renderedScene(scene, {842, 1387}), 400, 780, 804));
}

TEST_F(PageFrameSceneTest, NotebookSeparatorsFollowTheTextsHeight)
{
    PageFrames notebook;
    notebook.rebuildNotebook(2000, true, false);
    hosts.showPageFrames(notebook);
    QImage image = renderedScene(scene, {842, 2000});
    EXPECT_TRUE(drawnBetween(image, 400, 789, 795));
    EXPECT_TRUE(drawnBetween(image, 400, 1581, 1587));
    notebook.rebuildNotebook(800, false, false);
    hosts.showPageFrames(notebook);
    image = renderedScene(scene, {842, 2000});
    EXPECT_TRUE(drawnBetween(image, 400, 789, 795));
    EXPECT_FALSE(drawnBetween(image, 400, 1581, 1587)) << "the surplus separator goes";
}
