#include "toolbars/compact/views/ICyclePhoneToolbarController.h"

#include "platform/ui/ColorAssets.h"
#include "toolbars/compact/CarouselLook.h"
#include "toolbars/compact/CycleTools.h"
#include "toolbars/compact/views/CompactPageWidgets.h"
#include "toolbars/compact/views/RoundedButtonView.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace toolbars {

ICyclePhoneToolbarController::ICyclePhoneToolbarController(IPadToolbarController &wide, bool notesFlavour, QWidget *parent)
    : QWidget(parent), m_wide(wide), m_model(wide.model(), notesFlavour)
{
    setObjectName(QStringLiteral("compactToolbar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_carousel = new components::CircularCarousel(this);
    m_carousel->setObjectName(QStringLiteral("compactCarousel"));
    m_carousel->setFixedHeight(int(CycleCarouselLook::kRowHeight));
    m_carousel->setWrapEnabled(true);
    column->addWidget(m_carousel);

    m_pageRow = new QWidget(this);
    m_pageRow->setObjectName(QStringLiteral("compactPageRow"));
    m_pageRow->setFixedHeight(int(CycleCarouselLook::kPageHeight));
    column->addWidget(m_pageRow);
    setFixedHeight(int(CycleCarouselLook::kRowHeight + CycleCarouselLook::kPageHeight));

    m_model.setView(this);
    m_carousel->setDelegate(this);

    // The first page: the current tool's, else the text page, placed at once and without telling the editor.
    // Until the pages are made this only records which page is on show.
    const AnnotationTool tool = wide.model().currentAnnotationTool();
    showSubToolbar(cyclePageOfTool(tool) ? tool : AnnotationTool::Text);
    // While compact, the wide toolbar's menus and pickers open at this toolbar's controls.
    wide.setAnchorSource([self = QPointer<ICyclePhoneToolbarController>(this)](ToolbarItem item) -> QWidget * {
        return self ? self->anchorFor(item) : nullptr;
    });
    connect(&wide, &IPadToolbarController::modelChanged, this, [this] {
        if (m_compact)
            m_model.itemModelChanged();
    });
    hide();
}

ICyclePhoneToolbarController::~ICyclePhoneToolbarController()
{
    m_model.setView(nullptr);
    m_carousel->setDelegate(nullptr);
    m_carousel->setDataSource(nullptr);
}

void ICyclePhoneToolbarController::buildFace()
{
    if (m_built)
        return;
    m_built = true;
    for (int raw = int(CyclePage::Text); raw <= int(CyclePage::Watermark); ++raw) {
        const auto page = CyclePage(raw);
        QWidget *widget = nullptr;
        if (page == CyclePage::Search)
            widget = new CompactSearchPage(m_model, m_pageRow);
        else
            widget = new CompactButtonPage(page, m_model, m_pageRow);
        widget->hide();
        m_pages.insert(page, widget);
    }
    for (auto waiting = m_waitingStrips.cbegin(); waiting != m_waitingStrips.cend(); ++waiting)
        setPageStrip(waiting.key(), waiting.value());
    m_waitingStrips.clear();
    // The carousel turns to its starting item as it loads; that turn chooses nothing.
    m_loading = true;
    m_carousel->setDataSource(this);
    m_loading = false;
    if (QWidget *shown = pageOnShow()) {
        shown->setGeometry(m_pageRow->rect());
        shown->show();
    }
}

QWidget *ICyclePhoneToolbarController::pageOnShow() const
{
    const std::optional<CyclePage> page = m_host.pageOnShow();
    return page ? m_pages.value(*page) : nullptr;
}

void ICyclePhoneToolbarController::setPageStrip(CyclePage page, QWidget *strip)
{
    if (!m_built) {
        if (strip)
            m_waitingStrips.insert(page, strip);
        else
            m_waitingStrips.remove(page);
        return;
    }
    if (auto *buttons = qobject_cast<CompactButtonPage *>(m_pages.value(page)))
        buttons->setStrip(strip);
}

QWidget *ICyclePhoneToolbarController::anchorFor(ToolbarItem item) const
{
    if (!m_compact)
        return nullptr;
    if (auto *page = qobject_cast<CompactButtonPage *>(pageOnShow())) {
        if (QAbstractButton *button = page->button(item); button && button->isVisible())
            return button;
    }
    return m_carousel;
}

void ICyclePhoneToolbarController::followWidthOf(QWidget *pane, std::function<void(bool)> changed)
{
    if (m_pane)
        m_pane->removeEventFilter(this);
    m_pane = pane;
    m_compactChanged = std::move(changed);
    m_followed = false;
    if (pane) {
        pane->installEventFilter(this);
        paneResized();
    }
}

void ICyclePhoneToolbarController::paneResized()
{
    const bool compact = showsCompactToolbar(m_pane->width());
    if (m_followed && compact == m_compact)
        return;
    m_followed = true;
    m_compact = compact;
    if (compact)
        buildFace();
    setVisible(compact);
    if (compact)
        m_model.itemModelChanged();  // the carousel and page follow what happened while wide
    if (m_compactChanged)
        m_compactChanged(compact);
}

bool ICyclePhoneToolbarController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane && event->type() == QEvent::Resize)
        paneResized();
    return QWidget::eventFilter(watched, event);
}

void ICyclePhoneToolbarController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_slide)
        placePages();
    m_carousel->setNeedsLayout();
}

void ICyclePhoneToolbarController::placePages()
{
    for (QWidget *page : std::as_const(m_pages))
        page->setGeometry(m_pageRow->rect());
}

void ICyclePhoneToolbarController::turnCarousel(int index)
{
    if (!m_built)
        return;  // the carousel starts at the model's item when it is made
    m_carousel->scrollToItem(index, 0.4);
}

void ICyclePhoneToolbarController::showSubToolbar(AnnotationTool tool)
{
    switch (m_host.request(tool)) {
    case SubToolbarHost::Answer::Unchanged:
        return;
    case SubToolbarHost::Answer::Deferred:
        QTimer::singleShot(100, this, [this] {
            if (const std::optional<AnnotationTool> waiting = m_host.waitingTool())
                showSubToolbar(*waiting);
        });
        return;
    case SubToolbarHost::Answer::Change:
        break;
    }
    emit subToolbarChanged();
    const PageChange &change = m_host.change();
    const int w = m_pageRow->width();
    QWidget *outgoing = change.outgoing ? m_pages.value(*change.outgoing) : nullptr;
    QWidget *incoming = change.incoming ? m_pages.value(*change.incoming) : nullptr;
    pagesChanged();
    if (change.duration <= 0 || !isVisible()) {
        if (outgoing)
            outgoing->hide();
        if (incoming) {
            incoming->setGeometry(m_pageRow->rect());
            incoming->show();
        }
        m_host.finished();
        return;
    }
    m_slide = new QParallelAnimationGroup(this);
    const int duration = int(change.duration * 1000);
    if (outgoing) {
        auto *out = new QPropertyAnimation(outgoing, "pos", m_slide);
        out->setDuration(duration);
        out->setStartValue(QPoint(0, 0));
        out->setEndValue(QPoint(change.forward ? -w : w, 0));
        out->setEasingCurve(QEasingCurve::InOutQuad);
        m_slide->addAnimation(out);
    }
    if (incoming) {
        incoming->setGeometry(QRect(QPoint(change.forward ? w : -w, 0), m_pageRow->size()));
        incoming->show();
        auto *in = new QPropertyAnimation(incoming, "pos", m_slide);
        in->setDuration(duration);
        in->setStartValue(incoming->pos());
        in->setEndValue(QPoint(0, 0));
        in->setEasingCurve(QEasingCurve::InOutQuad);
        m_slide->addAnimation(in);
    }
    connect(m_slide, &QParallelAnimationGroup::finished, this, [this, outgoing, incoming] {
        if (outgoing && outgoing != incoming)
            outgoing->hide();
        m_slide->deleteLater();
        m_slide = nullptr;
        placePages();
        m_host.finished();
    });
    m_slide->start();
}

void ICyclePhoneToolbarController::pagesChanged()
{
    for (QWidget *page : std::as_const(m_pages)) {
        if (auto *buttons = qobject_cast<CompactButtonPage *>(page))
            buttons->refresh();
        else if (auto *search = qobject_cast<CompactSearchPage *>(page))
            search->refresh();
    }
}

void ICyclePhoneToolbarController::refreshButtonLooks()
{
    for (const auto &[index, view] : m_carousel->itemViews())
        if (auto *button = qobject_cast<RoundedButtonView *>(view))
            button->setSelectedState(button->toolIndex() == m_model.selectedIndex());
}

qint64 ICyclePhoneToolbarController::carouselNumberOfItems(components::CircularCarousel &)
{
    return cycleTools().size();
}

QWidget *ICyclePhoneToolbarController::carouselViewForItem(components::CircularCarousel &, qint64 item,
                                             QWidget *reusingView)
{
    auto *button = qobject_cast<RoundedButtonView *>(reusingView);
    if (!button)
        button = new RoundedButtonView;
    button->setTool(int(item));
    button->setSelectedState(int(item) == m_model.selectedIndex());
    return button;
}

qint64 ICyclePhoneToolbarController::carouselStartingItemIndex(components::CircularCarousel &)
{
    return m_model.selectedIndex();
}

void ICyclePhoneToolbarController::carouselWillScrollToItem(components::CircularCarousel &carousel, qint64 index)
{
    const int item = int(carousel.clampedIndex(index));
    if (!m_loading)
        m_model.carouselItemChanged(item);
    refreshButtonLooks();
}

void ICyclePhoneToolbarController::carouselDidSelectItem(components::CircularCarousel &carousel, qint64 index)
{
    m_model.carouselItemSelected(int(carousel.clampedIndex(index)));
    refreshButtonLooks();
}

QVariant ICyclePhoneToolbarController::carouselValueForOption(components::CircularCarousel &,
                                                components::CircularCarouselOption option,
                                                const QVariant &defaultValue)
{
    using O = components::CircularCarouselOption;
    switch (option) {
    case O::FadeMin:
        return CycleCarouselLook::kFadeMin;
    case O::FadeMax:
        return CycleCarouselLook::kFadeMax;
    case O::ItemWidth:
        return CycleCarouselLook::itemWidth(m_carousel->width());
    case O::ScaleFalloff:
        return CycleCarouselLook::kScaleFalloff;
    case O::MinScale:
        return CycleCarouselLook::kMinScale;
    case O::MaxScale:
        return CycleCarouselLook::kMaxScale;
    default:
        return defaultValue;
    }
}

double ICyclePhoneToolbarController::carouselItemSpacingAtOffset(components::CircularCarousel &, double offset)
{
    return CycleCarouselLook::spacingAtOffset(offset);
}

}  // namespace toolbars
