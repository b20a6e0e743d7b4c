/*
 * Builds a fixed-height strip with a flat button at either end and passes their clicks on to two
 * replaceable callbacks, so the owner decides what a click does. The strip holds one flag, which
 * picks the left button's title; setting it swaps no views, so the owner calls setFontEditorShown
 * whenever the font editor comes or goes.
 */
#include "pdfcontent/editing/ParagraphAccessoryBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace pdfcontent {

ParagraphAccessoryBar::ParagraphAccessoryBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfParagraphAccessoryBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    const auto item = [this](const QString &title, const QString &name) {
        auto *button = new QToolButton(this);
        button->setText(title);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);  // the words keep the caret
        return button;
    };
    m_fontItem = item(kEditFontTitle, QStringLiteral("pdfParagraphFontItem"));
    m_doneItem = item(QStringLiteral("Done"), QStringLiteral("pdfParagraphDoneItem"));
    // The done style: the bar's strong button.
    QFont strong = m_doneItem->font();
    strong.setBold(true);
    m_doneItem->setFont(strong);
    row->addWidget(m_fontItem);
    row->addStretch(1);
    row->addWidget(m_doneItem);
    // The callback is looked up at click time, so the owner may assign it after construction;
    // while it is empty a click does nothing.
    connect(m_fontItem, &QToolButton::clicked, this, [this] {
        if (fontClicked)
            fontClicked();
    });
    connect(m_doneItem, &QToolButton::clicked, this, [this] {
        if (doneClicked)
            doneClicked();
    });
}

void ParagraphAccessoryBar::setFontEditorShown(bool shown)
{
    m_fontEditorShown = shown;
    m_fontItem->setText(shown ? kKeyboardTitle : kEditFontTitle);
}

void ParagraphAccessoryBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A hairline along each edge sets the bar off from the page it lies on.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // With a one-pixel pen drawRect covers one pixel more than the given width and height, so a
    // bar of 200 by 50 is drawn as 199 by 49; otherwise the right and bottom edges would fall
    // outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace pdfcontent
