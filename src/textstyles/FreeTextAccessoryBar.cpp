/*
 * Draws a bar whose middle section mirrors the session's presets. rebuild creates one button per
 * preset, and showHighlight renders their pictures again when the session reports
 * highlightChanged. A click on a preset goes straight to the session, while the other actions
 * leave as signals for the owner to handle. Buttons know their preset by index, so rebuild has to
 * be called after the preset list changes.
 */
#include "textstyles/FreeTextAccessoryBar.h"

#include "textboxes/FontBase.h"
#include "textstyles/FreeTextBoxSession.h"
#include "textstyles/FreeTextPresets.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace textstyles {

namespace {

QToolButton *barButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Keeps references to the catalogue and the session, so both must outlive the bar.
FreeTextAccessoryBar::FreeTextAccessoryBar(const FontCatalogue &catalogue, FreeTextBoxSession &session, QWidget *parent)
    : QWidget(parent), m_catalogue(catalogue), m_session(session)
{
    setObjectName(QStringLiteral("freeTextAccessoryBar"));
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(kHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_fontItem = barButton(QStringLiteral("Edit Font "), this);
    layout->addWidget(m_fontItem);
    // The preset buttons have a container of their own, so rebuild can replace them without
    // disturbing the buttons on either side.
    m_presetBox = new QWidget(this);
    auto *presets = new QHBoxLayout(m_presetBox);
    presets->setContentsMargins(0, 0, 0, 0);
    presets->setSpacing(2);
    layout->addWidget(m_presetBox);
    m_newStyle = barButton(tr("New Style"), this);
    m_newStyle->setToolTip(tr("A new text style"));
    layout->addWidget(m_newStyle);
    layout->addStretch(1);
    m_done = barButton(tr("Done"), this);
    QFont bold = m_done->font();
    bold.setBold(true);
    m_done->setFont(bold);
    layout->addWidget(m_done);

    connect(m_fontItem, &QToolButton::clicked, this, &FreeTextAccessoryBar::editFontClicked);
    connect(m_done, &QToolButton::clicked, this, &FreeTextAccessoryBar::doneClicked);
    connect(m_newStyle, &QToolButton::clicked, this, &FreeTextAccessoryBar::newStyleClicked);
    connect(&m_session, &FreeTextBoxSession::highlightChanged, this, [this] { showHighlight(); });
    rebuild();
}

// Deletes the old buttons at once, so it must not run from inside a preset button's own click or
// menu handler. Deleted widgets leave their layout by themselves.
void FreeTextAccessoryBar::rebuild()
{
    qDeleteAll(m_fontItems);
    m_fontItems.clear();
    auto *layout = static_cast<QHBoxLayout *>(m_presetBox->layout());
    // A null preset still gets a button, without picture or tooltip, so that button i stands for
    // preset i.
    for (int i = 0; i < m_session.fonts().size(); ++i) {
        auto *button = barButton(QString(), m_presetBox);
        button->setIconSize(QSize(30, 40));
        button->setToolTip(m_session.fonts()[i] ? m_session.fonts()[i]->mCustomName : QString());
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QToolButton::clicked, this, [this, i] { m_session.fontItemClicked(i); });
        connect(button, &QWidget::customContextMenuRequested, this, [this, button, i](const QPoint &at) {
            QMenu menu(button);
            QAction *edit = menu.addAction(tr("Edit Style…"));
            // exec returns null when the menu is dismissed, which cannot equal edit.
            if (menu.exec(button->mapToGlobal(at)) == edit)
                emit editStyleClicked(i);
        });
        layout->addWidget(button);
        m_fontItems << button;
    }
    showHighlight();
}

void FreeTextAccessoryBar::showHighlight()
{
    const double scale = devicePixelRatioF();
    // Both sizes bound the loop because the session's setFonts can emit before rebuild has run:
    // with five buttons and three new presets, it stops after three.
    for (int i = 0; i < m_fontItems.size() && i < m_session.fonts().size(); ++i) {
        if (!m_session.fonts()[i])
            continue;
        // Pictures keep their own colours: never tinted.
        const bool on = m_session.highlightedFonts().contains(i);
        m_fontItems[i]->setIcon(QIcon(QPixmap::fromImage(presetImage(m_catalogue, *m_session.fonts()[i], on, scale))));
        m_fontItems[i]->setProperty("highlighted", on);
    }
}

void FreeTextAccessoryBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
}

}  // namespace textstyles
