/*
 * Places three buttons and a title by hand over a painted shade, and passes clicks on as signals.
 * Positions are worked out in resizeEvent from both ends inwards, and the title takes what is left
 * between them.
 */
#include "media/viewer/HeaderView.h"

#include "platform/ui/SymbolIcons.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace media {

namespace {
// The disabled rule is what setShowInNoteAvailable relies on: the button keeps its place and only
// turns faint.
const QString kButtonStyle = QStringLiteral(
    "QPushButton { color: white; background: transparent; border: none; padding: 6px 10px; font-size: 15px; }"
    "QPushButton:hover { background: rgba(255,255,255,40); border-radius: 6px; }"
    "QPushButton:disabled { color: rgba(255,255,255,90); }");
}

HeaderView::HeaderView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_clear = new QPushButton(tr("Close"), this);
    m_clear->setIcon(ui::SymbolIcons::icon(QStringLiteral("xmark"), 18, Qt::white));
    m_showInNote = new QPushButton(tr("Show in Note"), this);
    m_menu = new QPushButton(this);
    m_menu->setIcon(ui::SymbolIcons::icon(QStringLiteral("ellipsis.circle"), 22, Qt::white));
    m_menu->setAccessibleName(tr("Options"));
    m_menu->setToolTip(tr("Options"));
    for (QPushButton *button : {m_clear, m_showInNote, m_menu}) {
        button->setStyleSheet(kButtonStyle);
        // A click on the bar must not take the keyboard focus from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
    }
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 15px;"));
    connect(m_clear, &QPushButton::clicked, this, &HeaderView::clearTapped);
    // The signal carries the button itself, so a receiver can place its menu beside it.
    connect(m_menu, &QPushButton::clicked, this, [this] { emit menuTapped(m_menu); });
    connect(m_showInNote, &QPushButton::clicked, this, &HeaderView::showInNoteTapped);
}

void HeaderView::setTitle(const QString &title)
{
    m_title->setText(title);
}

void HeaderView::setShowInNoteAvailable(bool available)
{
    m_showInNote->setEnabled(available);
}

void HeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int y = 15;
    const int h = 40;
    m_clear->adjustSize();
    m_clear->setGeometry(12, y, std::max(m_clear->width(), 50), h);
    m_menu->setGeometry(width() - 12 - 50, y, 50, h);
    m_showInNote->adjustSize();
    const int showWidth = m_showInNote->width();
    m_showInNote->setGeometry(m_menu->x() - 8 - showWidth, y, showWidth, h);
    // QRect::right() is x + width - 1, so the gap is 7 pixels here. With a bar 800 wide, Close 80
    // wide and Show in Note 110 wide, the menu starts at 738, Show in Note at 620 and the title at
    // 99 with a width of 513. On a narrow bar the title's width stops at 0 instead of going
    // negative.
    const int left = m_clear->geometry().right() + 8;
    m_title->setGeometry(left, y, std::max(0, m_showInNote->x() - 8 - left), h);
}

void HeaderView::paintEvent(QPaintEvent *)
{
    // A shade that darkens downwards into the picture, so the white buttons read on any photo.
    QPainter painter(this);
    // The black is strongest at the top edge (alpha 170) and reaches zero at the bottom, so the
    // bar has no visible lower edge.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 170));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(rect(), shade);
}

}  // namespace media
