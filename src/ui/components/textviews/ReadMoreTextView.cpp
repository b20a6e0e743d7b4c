/*
 * Connects ReadMoreTrimming, which decides what text is shown, to a QTextBrowser, which draws it
 * and reports clicked links. Setters and the trimming's callbacks ask for a layout pass; the pass
 * hands over the viewport's width, lets the trimming cut or extend the text and copies the result
 * into the document. Mouse presses are sorted by what lies under them, and a tap on a suffix flips
 * the trimming state, which leads to the next pass.
 */
#include "ui/components/textviews/ReadMoreTextView.h"

#include "platform/text/TextDocument.h"
#include "platform/ui/ExternalLinks.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace components {

ReadMoreTextView::ReadMoreTextView(QWidget *parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    // Keeps QTextBrowser from navigating to the link itself; anchorClicked is still emitted and
    // ends in openLink().
    setOpenLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QTextBrowser::anchorClicked, this, &ReadMoreTextView::openLink);

    // The font and the callbacks come before setupDefaults(), which builds the suffix in this font
    // and asks for the first layout pass.
    m_trimming.setFont(font());
    m_trimming.needsLayout = [this] { setNeedsLayout(); };
    m_trimming.intrinsicSizeInvalidated = [this] { updateGeometry(); };
    m_trimming.sizeChanged = [this] {
        if (m_onSizeChange)
            m_onSizeChange(*this);
    };
    m_trimming.setupDefaults();
}

ReadMoreTextView::~ReadMoreTextView() = default;

void ReadMoreTextView::setOnSizeChange(SizeChangeCallback callback)
{
    m_onSizeChange = std::move(callback);
}

void ReadMoreTextView::setText(const QString &text)
{
    m_trimming.setText(text);
    showDisplayedText();
    setNeedsLayout();
}

void ReadMoreTextView::setAttributedText(const text::AttributedString &text)
{
    m_trimming.setAttributedText(text);
    showDisplayedText();
    setNeedsLayout();
}

void ReadMoreTextView::setNeedsLayout()
{
    m_layoutRequested = true;
    if (m_layoutScheduled)
        return;
    // Requests made before the timer fires share one pass. If layoutIfNeeded() was called directly
    // in between, the timer finds no request left and does nothing.
    m_layoutScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_layoutScheduled = false;
        layoutIfNeeded();
    });
}

void ReadMoreTextView::layoutIfNeeded()
{
    if (!m_layoutRequested)
        return;
    // Cleared before the work, because layout() can ask for another pass, for example when it
    // turns trimming off for want of a read-more text; clearing it afterwards would lose that
    // request.
    m_layoutRequested = false;
    m_trimming.setWidth(viewport()->width());
    m_trimming.layout();
    showDisplayedText();
}

void ReadMoreTextView::showDisplayedText()
{
    const text::AttributedString shown = m_trimming.visibleText();
    if (shown == m_shown)
        return;
    m_shown = shown;
    text::setDocumentText(*document(), shown, font());
    document()->setDocumentMargin(0);
}

QSize ReadMoreTextView::sizeHint() const
{
    return QSize(QTextBrowser::sizeHint().width(), heightForWidth(width()));
}

int ReadMoreTextView::heightForWidth(int width) const
{
    return int(m_trimming.intrinsicHeightForWidth(width));
}

ReadMoreTextView::Press ReadMoreTextView::classifyPress(QPointF point) const
{
    // A link wins over a suffix or hashtag, so a "#word" that carries a link is opened and not
    // reported as a tag.
    const std::optional<int> index = m_trimming.characterIndexAtPointInGlyph(point);
    if (!index || m_trimming.linkAt(*index))
        return Press::Base;
    if (m_trimming.suffixTapAtPoint(point) || m_trimming.hashtagAtPoint(point))
        return Press::Taken;
    return Press::PassThrough;
}

void ReadMoreTextView::tapEnded(QPointF point)
{
    // This records the state and requests a later pass, so the hashtag below is still looked up in
    // the text that was tapped.
    setShouldTrim(m_trimming.suffixTapAtPoint(point).value_or(shouldTrim()));
    if (const std::optional<QString> tag = m_trimming.hashtagAtPoint(point); tag && m_tagClicked)
        m_tagClicked(*tag);
}

bool ReadMoreTextView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF point = mouse->position() + QPointF(0, verticalScrollBar()->value());
        switch (classifyPress(point)) {
        case Press::Base:
            // Links and the space around the glyphs belong to the view, as in any text view; the base
            // class would let a press that starts no selection fall through.
            m_pressTaken = false;
            QTextBrowser::viewportEvent(event);
            event->accept();
            return true;
        case Press::Taken:
            m_pressTaken = true;
            event->accept();
            return true;
        case Press::PassThrough:
            m_pressTaken = false;
            // An ignored press goes on to the parent widget.
            event->ignore();
            return false;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The tap is judged where the button comes up, not where it went down.
        if (m_pressTaken) {
            m_pressTaken = false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            tapEnded(mouse->position() + QPointF(0, verticalScrollBar()->value()));
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QTextBrowser::viewportEvent(event);
}

void ReadMoreTextView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // A pass can change the view's height through updateGeometry(); reacting to the width alone
    // keeps that resize from causing yet another pass.
    if (viewport()->width() != int(m_trimming.width()))
        setNeedsLayout();
}

void ReadMoreTextView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_trimming.setFont(font());
        setNeedsLayout();
    }
}

void ReadMoreTextView::openLink(const QUrl &url)
{
    // Text from other people may carry any link; only web and mail addresses leave the application.
    ui::openExternalLink(url);
}

}  // namespace components
