#pragma once

#include "toolbars/strips/StampStrip.h"

#include <QWidget>

class QMenu;

namespace toolbars {

class SwatchStrip;
class ToolbarDataSourceDelegate;

// The stamp strip a toolbar hosts: the stored stamps of StampStrip as a sideways row of previews, oldest
// first (the four defaults lead). A click hands the stamp to the editor to be placed; a right click (the
// long press of a mouse) offers "Delete". Made once per host, which calls setUpStampStrip.
class ToolbarStampDataSource : public QWidget {
    Q_OBJECT
public:
    ToolbarStampDataSource(std::shared_ptr<store::ManagedObjectContext> context,
                           persistence::EntityFactories &factories, QWidget *parent = nullptr);

    // Connects the strip to its host and loads the stamps.
    void setUpStampStrip(ToolbarDataSourceDelegate *host);

    StampStrip &model() { return m_strip; }
    SwatchStrip *collectionView = nullptr;
    // The menu of a right click on `row`: "Delete" (null outside the list). The caller owns it.
    QMenu *makeStampMenu(int row);

    static constexpr double kCellWidth = 112;
    // The narrowest a cell becomes so that all stamps show whole in a narrow row (their previews shrink).
    static constexpr double kNarrowestCellWidth = 64;
    static constexpr double kCellSpacing = 8;

    // As wide as its cells at their widest: a row lays the strips out at their contents' widths while it
    // has the room. Narrower, the cells narrow so that every stamp shows whole, and below their narrowest
    // the list shows as many whole stamps as fit, the others reached by scrolling.
    QSize sizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showStrip();
    void fitCells();

    StampStrip m_strip;
    ToolbarDataSourceDelegate *m_host = nullptr;
};

// Paints a stamp preview into a cell: its outline and caption at 18 points, shrunk to fit when wider.
void paintStampPreview(QPainter &painter, const QRectF &cell, const CustomStampOrg &stamp);

}  // namespace toolbars
