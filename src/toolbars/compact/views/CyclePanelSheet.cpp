#include "toolbars/compact/views/CyclePanelSheet.h"

#include "toolbars/compact/views/ICyclePhoneToolbarController.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace toolbars {
namespace {

// The grip strip: a short rounded bar in the middle of the sheet's top edge.
class PanelHandle final : public QWidget {
public:
    explicit PanelHandle(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("compactPanelHandle"));
        setFixedHeight(int(PanelSlide::kHandleHeight));
        setCursor(Qt::SizeVerCursor);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
        setToolTip(QStringLiteral("Drag or click to show the library"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A hairline along the top edge parts the sheet from the note above it.
        QColor line = palette().color(QPalette::Mid);
        painter.fillRect(QRectF(0, 0, width(), 1), line);
        // Without a library to show the strip is only a divider.
        if (!isEnabled())
            return;
        const QRectF grip(width() / 2.0 - 18, height() / 2.0 - 2.5, 36, 5);
        QPainterPath path;
        path.addRoundedRect(grip, 2.5, 2.5);
        painter.fillPath(path, palette().color(QPalette::PlaceholderText));
    }
};

}  // namespace

CyclePanelSheet::CyclePanelSheet(ICyclePhoneToolbarController &toolbar, QWidget *pane)
    : QWidget(pane), m_toolbar(toolbar), m_pane(pane)
{
    setObjectName(QStringLiteral("compactPanelSheet"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_handle = new PanelHandle(this);
    m_handle->setEnabled(false);  // until a library can be lent
    m_handle->installEventFilter(this);
    column->addWidget(m_handle);
    toolbar.setParent(this);
    column->addWidget(&toolbar);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("compactPanel"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panel, 1);
    m_panel->installEventFilter(this);
    // Any change of tool brings the library back to the front of the panel.
    connect(&toolbar, &ICyclePhoneToolbarController::subToolbarChanged, this, [this] { showLibraryScreen(); });
    m_clock.start();
    if (pane)
        pane->installEventFilter(this);
    hide();
}

CyclePanelSheet::~CyclePanelSheet()
{
    stopAnimation();
    // Whoever lent the library may be going away too: the widgets are only let go, never deleted with us.
    if (m_library && isAncestorOf(m_library))
        m_library->setParent(nullptr);
    if (m_search && isAncestorOf(m_search))
        m_search->setParent(nullptr);
}

void CyclePanelSheet::setLibraryLender(std::function<QWidget *()> borrow,
                                       std::function<void(QWidget *)> giveBack)
{
    giveLibraryBack();
    m_borrow = std::move(borrow);
    m_giveBack = std::move(giveBack);
    m_handle->setEnabled(bool(m_borrow));
    if (!m_slide.isClosed())
        borrowLibrary();
}

void CyclePanelSheet::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    if (!compact) {
        slideTo(PanelSlide::Stop::Closed, false);
        hide();
        return;
    }
    paneResized();
    show();
    raise();
}

bool CyclePanelSheet::isSliding() const
{
    return m_animation != nullptr;
}

void CyclePanelSheet::slideTo(PanelSlide::Stop stop, bool animated)
{
    stopAnimation();
    raise();
    const double target = m_slide.stopOffset(stop);
    if (!animated || !isVisible() || std::abs(target - m_slide.offset()) < 0.5) {
        m_slide.setOffset(target);
        offsetChanged();
        if (m_slide.isClosed())
            giveLibraryBack();
        emit settled(stop);
        return;
    }
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(m_slide.offset());
    m_animation->setEndValue(target);
    m_animation->setDuration(int(PanelSlide::kSettleSeconds * 1000));
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_slide.setOffset(value.toDouble());
        offsetChanged();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this, stop, target] {
        m_animation->deleteLater();
        m_animation = nullptr;
        m_slide.setOffset(target);
        offsetChanged();
        if (m_slide.isClosed())
            giveLibraryBack();
        emit settled(stop);
    });
    m_animation->start();
}

void CyclePanelSheet::stopAnimation()
{
    if (!m_animation)
        return;
    m_animation->disconnect(this);
    m_animation->stop();
    m_animation->deleteLater();
    m_animation = nullptr;
}

void CyclePanelSheet::paneResized()
{
    if (!m_pane)
        return;
    m_slide.setPaneHeight(m_pane->height());
    // The toolbar's scroll rules see the same rows: the spacer above the bar is the open offset.
    m_toolbar.model().scroll().setGeometry(m_pane->height() - PanelSlide::kHandleHeight, 0);
    offsetChanged();
}

void CyclePanelSheet::offsetChanged()
{
    if (!m_slide.isClosed() && !m_library)
        borrowLibrary();
    const CycleScroll::Reaction reaction =
        m_toolbar.model().scroll().didScroll(m_slide.offset(), showsSearch());
    if (reaction.endSearchEditing && m_search)
        m_search->clearFocus();
    // Pulled up by hand from the note: the library, not a search left from before.
    if (reaction.showLibraryGrid)
        showLibraryScreen();
    place();
}

void CyclePanelSheet::place()
{
    if (!m_pane)
        return;
    const int top = int(std::lround(m_slide.sheetTop()));
    const int height = int(std::lround(PanelSlide::barHeight() + m_slide.panelHeight()));
    setGeometry(0, top, m_pane->width(), height);
    m_panel->setFixedHeight(int(std::lround(m_slide.panelHeight())));
}

void CyclePanelSheet::borrowLibrary()
{
    if (m_library || !m_borrow)
        return;
    QWidget *library = m_borrow();
    if (!library)
        return;
    m_library = library;
    library->setParent(m_panel);
    m_panel->layout()->addWidget(library);
    // Under a search screen already in front it waits hidden.
    library->setVisible(!showsSearch() || m_searchSlide);
}

void CyclePanelSheet::giveLibraryBack()
{
    giveSearchBack();
    if (!m_library)
        return;
    QWidget *library = m_library;
    m_library = nullptr;
    m_panel->layout()->removeWidget(library);
    library->hide();
    if (m_giveBack)
        m_giveBack(library);
}

bool CyclePanelSheet::showSearch(QWidget *screen, const PanelScreens::Request &request,
                                 std::function<void(QWidget *)> giveBack)
{
    if (!screen || !request.show)
        return false;
    if (m_search && m_search != screen)
        giveSearchBack();
    if (m_slide.isClosed())
        slideTo(PanelSlide::Stop::Open, true);
    m_search = screen;
    m_searchGiveBack = std::move(giveBack);
    if (screen->parentWidget() != m_panel)
        screen->setParent(m_panel);
    applyScreenSteps(m_screens.showSearch(request), true);
    return true;
}

void CyclePanelSheet::showLibraryScreen()
{
    applyScreenSteps(m_screens.showSearch(PanelScreens::Request{}), false);
}

void CyclePanelSheet::searchCancelled()
{
    const PanelScreens::CancelSteps steps = m_screens.searchCancelled();
    if (steps.clearHighlights && clearSearchHighlights)
        clearSearchHighlights();
    if (steps.resetSearchPage)
        m_toolbar.model().setSearchResults(0, QString(), 0);
    if (m_search)
        m_search->clearFocus();
    if (steps.slideOut) {
        if (m_library)
            m_library->show();
        slideSearch(0, m_panel->width(), true);
        return;
    }
    if (steps.closeSheet)
        slideTo(PanelSlide::Stop::Closed, true);
    if (steps.showLibraryLater)
        QTimer::singleShot(300, this, [this] { showLibraryScreen(); });
}

void CyclePanelSheet::applyScreenSteps(const PanelScreens::Steps &steps, bool show)
{
    if (steps.resetSearchPage)
        m_toolbar.model().setSearchResults(0, QString(), 0);
    if (!show) {
        if (m_searchSlide) {
            m_searchSlide->disconnect(this);
            m_searchSlide->stop();
            m_searchSlide->deleteLater();
            m_searchSlide = nullptr;
        }
        if (m_search) {
            if (steps.endEditing)
                m_search->clearFocus();
            m_search->hide();
        }
        m_searchX = 0;
        if (m_library)
            m_library->show();
        return;
    }
    m_search->show();
    m_search->raise();
    if (steps.slideIn) {
        // The search waits just right of the panel and slides in over the library.
        if (m_library)
            m_library->show();
        slideSearch(m_panel->width(), 0, false);
        return;
    }
    m_searchX = 0;
    placeSearch();
    if (m_library)
        m_library->hide();
}

void CyclePanelSheet::slideSearch(double from, double to, bool hideSearchAtEnd)
{
    if (m_searchSlide) {
        m_searchSlide->disconnect(this);
        m_searchSlide->stop();
        m_searchSlide->deleteLater();
    }
    m_searchX = from;
    placeSearch();
    m_searchSlide = new QVariantAnimation(this);
    m_searchSlide->setStartValue(from);
    m_searchSlide->setEndValue(to);
    m_searchSlide->setDuration(300);
    m_searchSlide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_searchSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_searchX = value.toDouble();
        placeSearch();
    });
    connect(m_searchSlide, &QVariantAnimation::finished, this, [this, hideSearchAtEnd] {
        m_searchSlide->deleteLater();
        m_searchSlide = nullptr;
        m_searchX = 0;
        if (hideSearchAtEnd) {
            if (m_search)
                m_search->hide();
        } else if (m_library) {
            m_library->hide();
        }
        placeSearch();
    });
    m_searchSlide->start();
}

void CyclePanelSheet::placeSearch()
{
    if (m_search)
        m_search->setGeometry(int(std::lround(m_searchX)), 0, m_panel->width(), m_panel->height());
}

void CyclePanelSheet::giveSearchBack()
{
    if (m_searchSlide) {
        m_searchSlide->disconnect(this);
        m_searchSlide->stop();
        m_searchSlide->deleteLater();
        m_searchSlide = nullptr;
    }
    (void)m_screens.showSearch(PanelScreens::Request{false, false, false, false});
    m_searchX = 0;
    if (!m_search)
        return;
    QWidget *search = m_search;
    m_search = nullptr;
    search->hide();
    if (m_searchGiveBack)
        m_searchGiveBack(search);
}

bool CyclePanelSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane && event->type() == QEvent::Resize) {
        paneResized();
        return false;
    }
    if (watched == m_panel && event->type() == QEvent::Resize) {
        placeSearch();
        return false;
    }
    if (watched != m_handle)
        return QWidget::eventFilter(watched, event);
    if (!m_handle->isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        handlePressed(mouse->globalPosition());
        return true;
    }
    case QEvent::MouseMove:
        if (!m_pressed)
            return false;
        handleMoved(static_cast<QMouseEvent *>(event)->globalPosition());
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || mouse->button() != Qt::LeftButton)
            return false;
        handleReleased(mouse->globalPosition());
        return true;
    }
    default:
        return false;
    }
}

void CyclePanelSheet::handlePressed(const QPointF &globalPos)
{
    stopAnimation();
    raise();
    m_pressed = true;
    m_pressY = m_lastY = globalPos.y();
    m_lastTime = m_clock.elapsed();
    m_velocity = 0;
    m_slide.beginDrag();
    m_toolbar.model().scroll().willBeginDragging(m_slide.offset());
}

void CyclePanelSheet::handleMoved(const QPointF &globalPos)
{
    const qint64 now = m_clock.elapsed();
    const double y = globalPos.y();
    if (now > m_lastTime) {
        const double speed = (y - m_lastY) * 1000.0 / double(now - m_lastTime);
        m_velocity = 0.7 * speed + 0.3 * m_velocity;
    }
    m_lastY = y;
    m_lastTime = now;
    m_slide.dragBy(y - m_pressY);
    offsetChanged();
}

void CyclePanelSheet::handleReleased(const QPointF &globalPos)
{
    // A pointer that rested before letting go throws nothing.
    const double velocity = m_clock.elapsed() - m_lastTime > 100 ? 0.0 : m_velocity;
    m_pressed = false;
    m_slide.dragBy(globalPos.y() - m_pressY);
    const PanelSlide::Stop stop = m_slide.endDrag(velocity);
    m_toolbar.model().scroll().didEndDragging();
    offsetChanged();
    slideTo(stop, true);
}

}  // namespace toolbars
