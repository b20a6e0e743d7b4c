/*
 * A repeating timer calls loadNext(), which lets nextSlide() choose a page and showPage()
 * cross-fade to it. The page widgets come from the data source, which has to be set before
 * start(). A fade holds two pages at once, m_current going out and m_incoming coming in, and the
 * end of the animation object makes the incoming page the current one.
 */
#include "media/viewer/SlideshowView.h"

#include "media/viewer/PaginatedScrollView.h"
#include "media/viewer/SlideshowSequence.h"
#include "media/viewer/ViewableController.h"
#include "media/viewer/Viewable.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

namespace media {

SlideshowView::SlideshowView(int currentPage, QWidget *parent) : QWidget(parent), m_currentPage(currentPage)
{
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    m_timer.setInterval(kIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &SlideshowView::loadNext);
}

SlideshowView::~SlideshowView() = default;

void SlideshowView::placePage(ViewableController *page)
{
    const QImage still = page->viewable() ? page->viewable()->placeholder() : QImage();
    // Reparenting hides a widget, so show() has to follow.
    page->setParent(this);
    page->setGeometry(aspectFitRect(QSizeF(still.size()), QRectF(rect())).toRect());
    page->show();
}

void SlideshowView::showPage(int index, bool initial)
{
    if (!m_dataSource || index < 0 || index >= m_dataSource->pageCount())
        return;
    ViewableController *page = m_dataSource->controllerForPage(index);
    if (!page || !page->viewable())
        return;
    if (m_fade)
        m_fade->stop();
    placePage(page);
    if (initial) {
        m_current = page;
        return;
    }
    if (m_delegate) {
        m_delegate->pageStoppedBeingCurrent(m_currentPage);
        m_delegate->pageBecameCurrent(index);
    }
    auto *incomingEffect = new QGraphicsOpacityEffect(page);
    incomingEffect->setOpacity(0);
    page->setGraphicsEffect(incomingEffect);
    // A widget owns its graphics effect and deletes it when another is set, so the outgoing one is
    // held weakly and checked at each step of the fade.
    QPointer<QGraphicsOpacityEffect> outgoingEffect;
    // In a show with a single picture the next page is the current one: it gets no outgoing effect
    // and simply fades in from black.
    if (m_current && m_current != page) {
        outgoingEffect = new QGraphicsOpacityEffect(m_current);
        m_current->setGraphicsEffect(outgoingEffect);
    }
    m_incoming = page;
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(kFadeMilliseconds);
    connect(fade, &QVariantAnimation::valueChanged, this, [incomingEffect, outgoingEffect](const QVariant &v) {
        incomingEffect->setOpacity(v.toDouble());
        if (outgoingEffect)
            outgoingEffect->setOpacity(1.0 - v.toDouble());
    });
    // Finished or cut short, the new page takes over.
    connect(fade, &QObject::destroyed, this, [this, index] {
        if (m_current && m_current != m_incoming) {
            m_current->hide();
            // Setting no effect deletes the old one; a page left at opacity 0 would stay invisible
            // when next shown without a fade.
            m_current->setGraphicsEffect(nullptr);
        }
        if (m_incoming) {
            m_incoming->setGraphicsEffect(nullptr);
            m_current = m_incoming;
        }
        // Until this point currentPage() still gives the index from before the fade.
        m_currentPage = index;
    });
    m_fade = fade;
    // DeleteWhenStopped is what leads to the destroyed signal and so to the handover above. Qt
    // deletes the animation from the event loop, not inside stop().
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SlideshowView::pageIsVideo(int index) const
{
    if (!m_dataSource)
        return false;
    ViewableController *page = m_dataSource->controllerForPage(index);
    // A missing page or one without an item counts as no video.
    return page && page->viewable() && page->viewable()->type() == ViewableType::video;
}

void SlideshowView::loadNext()
{
    const int count = m_dataSource ? m_dataSource->pageCount() : 0;
    const auto step = nextSlide(m_currentPage, count, [this](int i) { return pageIsVideo(i); });
    if (!step)
        return;
    // With a picture, a video and a picture, a step from page 0 gives skippedTo 1 and fadeTo 2.
    m_currentPage = step->skippedTo;
    showPage(step->fadeTo, false);
}

void SlideshowView::start()
{
    showPage(m_currentPage, true);
    if (pageIsVideo(m_currentPage))
        loadNext();
    // Started last, so the picture reached by skipping a video gets a full interval too.
    m_timer.start();
}

void SlideshowView::stop()
{
    m_timer.stop();
    if (m_fade)
        m_fade->stop();
}

void SlideshowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_current)
        placePage(m_current);
}

}  // namespace media
