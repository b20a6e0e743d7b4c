// The nine host items in their fixed order, and which host each part of a record goes to.

#include "overlay/HostLayers.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <gtest/gtest.h>

using namespace overlay;
using annotations::AnnotationKind;

TEST(HostLayersTest, HostsStackInTheirFixedOrder)
{
    QGraphicsScene scene;
    HostLayers hosts(scene, 5);
    EXPECT_EQ(hosts.root()->zValue(), 5);
    for (int i = 1; i < kHostLayerCount; ++i) {
        EXPECT_EQ(hosts.host(HostLayer(i))->parentItem(), hosts.root());
        EXPECT_LT(hosts.host(HostLayer(i - 1))->zValue(), hosts.host(HostLayer(i))->zValue());
    }
    EXPECT_GT(hosts.flashCards()->zValue(), hosts.host(HostLayer::Text)->zValue());

    // An item under the image host is drawn over one under the form-field host, whatever their own z.
    auto *widget = new QGraphicsRectItem(0, 0, 10, 10, hosts.host(HostLayer::Widget));
    widget->setZValue(1e9);
    auto *image = new QGraphicsRectItem(0, 0, 10, 10, hosts.host(HostLayer::Image));
    EXPECT_EQ(scene.items(QPointF(5, 5)).first(), image);
}

TEST(HostLayersTest, RecordPartsGoToTheirHosts)
{
    EXPECT_EQ(layerHostFor(AnnotationKind::BeautyInk, values::BrushName::HighlighterMarker), HostLayer::Highlight);
    EXPECT_EQ(layerHostFor(AnnotationKind::BeautyInk, values::BrushName::HighlighterText), HostLayer::Draw);
    EXPECT_EQ(layerHostFor(AnnotationKind::BeautyInk, std::nullopt), HostLayer::Draw);
    EXPECT_EQ(layerHostFor(AnnotationKind::Stamp, std::nullopt), HostLayer::Image);
    EXPECT_EQ(layerHostFor(AnnotationKind::Square, std::nullopt), HostLayer::Shape);
    EXPECT_EQ(viewHostFor(AnnotationKind::Stamp), HostLayer::Image);
    EXPECT_EQ(viewHostFor(AnnotationKind::FreeText), HostLayer::Text);
    EXPECT_EQ(viewHostFor(AnnotationKind::Widget), HostLayer::Widget);
    EXPECT_EQ(viewHostFor(AnnotationKind::YoutubeVideo), HostLayer::Video);
}

TEST(HostLayersTest, DestroyingTheHostsBeforeOrAfterTheScene)
{
    auto scene = std::make_unique<QGraphicsScene>();
    {
        HostLayers hosts(*scene);
        new QGraphicsRectItem(0, 0, 10, 10, hosts.host(HostLayer::Shape));
    }
    EXPECT_TRUE(scene->items().isEmpty());
    auto hosts = std::make_unique<HostLayers>(*scene);
    scene.reset();  // the scene deletes the items first
    hosts.reset();
}
