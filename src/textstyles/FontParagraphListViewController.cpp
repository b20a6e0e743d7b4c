/*
 * Stacks three buttons and turns a click into its index, which goes to the delegate, then out as
 * listStyleChosen, and is followed by closeRequested. The separate toggleTypeForListStyle() maps
 * such an index to a paragraph toggle type; the panel does not call it.
 */
#include "textstyles/FontParagraphListViewController.h"

#include "platform/ui/SymbolIcons.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace textstyles {

FontParagraphListViewController::FontParagraphListViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fontparagraphviewcontroller"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    const struct {
        const char *symbol;
        const char *tip;
    } buttons[] = {{"list.bullet", "Bulleted List"}, {"list.dash", "Alphabetical List"}, {"list.number", "Numbered List"}};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(this);
        button->setIcon(ui::SymbolIcons::icon(QString::fromLatin1(buttons[i].symbol), 24,
                                              palette().color(QPalette::WindowText)));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(tr(buttons[i].tip));
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        m_buttons[i] = button;
        // The index is captured by value, so each button keeps its own.
        connect(button, &QToolButton::clicked, this, [this, i] { choose(i); });
    }
}

QToolButton *FontParagraphListViewController::button(int index) const
{
    return index >= 0 && index < 3 ? m_buttons[index] : nullptr;
}

// The close request comes last, so the choice has been reported before the host reacts to it, and
// no member is used afterwards.
void FontParagraphListViewController::choose(int index)
{
    if (delegate)
        delegate->chooseListStyle(index);
    emit listStyleChosen(index);
    emit closeRequested();
}

// The index is not the type: 1, for example, gives 3.
std::optional<int> toggleTypeForListStyle(int index)
{
    switch (index) {
    case 0: return 5;
    case 1: return 3;
    case 2: return 2;
    default: return std::nullopt;
    }
}

}  // namespace textstyles
