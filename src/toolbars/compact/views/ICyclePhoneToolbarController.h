#pragma once

#include "toolbars/compact/CompactToolbarModel.h"
#include "ui/components/carousel/CircularCarousel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QParallelAnimationGroup;

namespace toolbars {

class IPadToolbarController;

// The compact editing toolbar: the carousel of the twelve tools above the chosen tool's page, shown at
// the bottom of a narrow note pane in place of the wide toolbar. It is a second face of the wide
// toolbar's item model, so the editor's hooks and delegate are shared and the two never disagree about
// the tool. Page changes slide sideways over 0.4 s; a change asked for during a slide runs after it.
class ICyclePhoneToolbarController final : public QWidget,
                             private CompactToolbarView,
                             private components::CircularCarouselDataSource,
                             private components::CircularCarouselDelegate {
    Q_OBJECT
public:
    ICyclePhoneToolbarController(IPadToolbarController &wide, bool notesFlavour, QWidget *parent = nullptr);
    ~ICyclePhoneToolbarController() override;

    CompactToolbarModel &model() { return m_model; }
    components::CircularCarousel &carousel() const { return *m_carousel; }
    // The widget of a page, and the page on show (null while the row is empty). The carousel's items
    // and the pages are made the first time the toolbar turns compact: a window that stays wide never
    // pays for them, so both are null until then.
    QWidget *pageWidget(CyclePage page) const { return m_pages.value(page); }
    bool isBuilt() const { return m_built; }
    QWidget *pageOnShow() const;
    const SubToolbarHost &host() const { return m_host; }
    // A preset strip for the brush, text or stamp page (null takes it off); see CompactButtonPage::setStrip.
    void setPageStrip(CyclePage page, QWidget *strip);

    // Shows this toolbar while `pane` is narrow and hides it while wide; `changed` is told the state
    // at once and on every change (the pane shows or hides the wide toolbar).
    void followWidthOf(QWidget *pane, std::function<void(bool compact)> changed);
    bool isCompact() const { return m_compact; }
    // While compact, the control that stands for an item of the wide toolbar: its button on the page
    // on show, else the carousel. Null while wide.
    QWidget *anchorFor(ToolbarItem item) const;

signals:
    // The page row starts showing another tool's page (or none).
    void subToolbarChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // CompactToolbarView
    void turnCarousel(int index) override;
    void showSubToolbar(AnnotationTool tool) override;
    void pagesChanged() override;
    // The carousel's data source and delegate.
    qint64 carouselNumberOfItems(components::CircularCarousel &) override;
    QWidget *carouselViewForItem(components::CircularCarousel &, qint64 item, QWidget *reusingView) override;
    qint64 carouselStartingItemIndex(components::CircularCarousel &) override;
    void carouselWillScrollToItem(components::CircularCarousel &, qint64 index) override;
    void carouselDidSelectItem(components::CircularCarousel &, qint64 index) override;
    QVariant carouselValueForOption(components::CircularCarousel &, components::CircularCarouselOption option,
                                    const QVariant &defaultValue) override;
    double carouselItemSpacingAtOffset(components::CircularCarousel &, double offset) override;

    void buildFace();
    void refreshButtonLooks();
    void slideFinished();
    void placePages();
    void paneResized();

    IPadToolbarController &m_wide;
    CompactToolbarModel m_model;
    SubToolbarHost m_host;
    components::CircularCarousel *m_carousel = nullptr;
    QWidget *m_pageRow = nullptr;
    QHash<CyclePage, QWidget *> m_pages;
    // Strips handed over before the pages were made, placed when they are.
    QHash<CyclePage, QPointer<QWidget>> m_waitingStrips;
    QParallelAnimationGroup *m_slide = nullptr;
    bool m_loading = false;
    bool m_built = false;
    bool m_compact = false;
    bool m_followed = false;
    QPointer<QWidget> m_pane;
    std::function<void(bool)> m_compactChanged;
};

}  // namespace toolbars
