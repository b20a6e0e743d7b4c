#include "ui/components/controls/IndicatorContrast.h"

#include "platform/ui/ColorAssets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

namespace components {

namespace {

class IndicatorContrast final : public QObject {
public:
    explicit IndicatorContrast(QAbstractButton *button) : QObject(button), m_button(button)
    {
        button->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && !m_applying
            && (event->type() == QEvent::ParentChange || event->type() == QEvent::ApplicationPaletteChange
                || event->type() == QEvent::PaletteChange))
            follow();
        return false;
    }

private:
    void follow()
    {
        // The palette the button would have of its own: its parent's, else the application's.
        const QPalette inherited =
            m_button->parentWidget() ? m_button->parentWidget()->palette() : QApplication::palette(m_button);
        m_applying = true;
        if (ui::appearanceForPalette(inherited) == ui::Appearance::Dark) {
            // Only these two roles are the button's own: the others go on following its parent.
            QPalette indicator;
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                // The frame is drawn in the window colour darkened by 40 %: from this grey it stands out.
                indicator.setColor(group, QPalette::Window, QColor(160, 160, 166));
                indicator.setColor(group, QPalette::Base, inherited.color(group, QPalette::Button));
            }
            m_button->setPalette(indicator);
        } else {
            m_button->setPalette(QPalette());
        }
        m_applying = false;
    }

    QAbstractButton *m_button;
    bool m_applying = false;
};

}  // namespace

void keepIndicatorVisible(QAbstractButton *button)
{
    if (button)
        new IndicatorContrast(button);
}

}  // namespace components
