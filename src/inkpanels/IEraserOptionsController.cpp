/*
 * Builds the switch rows and the row of clear buttons once, in the constructor, and from then on
 * writes a toggled switch straight into its shared option. State flows from option to checkbox
 * while a row is built and from checkbox to option afterwards, so changing an option elsewhere
 * does not move its switch. The clear buttons change no option: they close the popover and run the
 * callback set by the host.
 */
#include "inkpanels/IEraserOptionsController.h"

#include "platform/ui/ColorAssets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace inkpanels {

namespace {

const char kOptionIdentifier[] = "eraserOptionIdentifier";

}  // namespace

IEraserOptionsController::IEraserOptionsController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("eraseoptions"));
    // The list must be filled before applySnapshot, which makes one row for each entry.
    m_options = makeEraserOptions();
    applySnapshot();
}

void IEraserOptionsController::applySnapshot()
{
    // Meant to run once: a widget takes a single layout, and a second run would append to m_rows
    // and break its match with m_options.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    for (const auto &option : std::as_const(m_options)) {
        auto *row = new QWidget;
        row->setProperty(kOptionIdentifier, option->identifier);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        if (option->name == EraserOptionsEnum::clearAll) {
            row->setObjectName(QStringLiteral("eraserOptionCell2"));
            auto *clearPage = new QPushButton(QStringLiteral("Clear Page"));
            clearPage->setObjectName(QStringLiteral("clearPage"));
            auto *clearAll = new QPushButton(QStringLiteral("Clear All"));
            clearAll->setObjectName(QStringLiteral("clearAll"));
            connect(clearPage, &QPushButton::clicked, this, [this] { eraserOptionCellClearPage(); });
            connect(clearAll, &QPushButton::clicked, this, [this] { eraserOptionCellClearAll(); });
            rowLayout->addWidget(clearPage);
            rowLayout->addWidget(clearAll);
        } else {
            row->setObjectName(QStringLiteral("eraserOptionCell1"));
            auto *title = new QLabel(option->title);
            // The others keep the standard label colour, and so follow a change of appearance.
            if (option->title == QStringLiteral("Auto-Deselect")) {
                QPalette palette = title->palette();
                palette.setColor(QPalette::WindowText, ui::namedColor(QStringLiteral("color_stroke_selected")));
                title->setPalette(palette);
            }
            auto *toggle = new QCheckBox;
            // Set before toggled is connected, so the starting state is not written back to the
            // option.
            toggle->setChecked(option->isChecked);
            toggle->setAccessibleName(option->title);
            // The option is shared: the change is seen by every reader of the list at once.
            std::weak_ptr<EraserOption> weak = option;
            connect(toggle, &QCheckBox::toggled, this, [weak](bool on) {
                if (auto shared = weak.lock())
                    shared->isChecked = on;
            });
            rowLayout->addWidget(title, 1);
            rowLayout->addWidget(toggle);
        }
        layout->addWidget(row);
        // m_rows and m_options share their indices; switchFor and titleFor find a kind in one list
        // and read the widget from the other, so erasePens at index 1 leads to m_rows[1].
        m_rows << row;
    }
}

bool IEraserOptionsController::isChecked(EraserOptionsEnum kind, bool fallback) const
{
    return eraserOptionChecked(m_options, kind, fallback);
}

QCheckBox *IEraserOptionsController::switchFor(EraserOptionsEnum kind) const
{
    for (int i = 0; i < m_options.size(); ++i) {
        // The clear row holds no checkbox, so findChild gives null for clearAll, the same answer
        // as for an absent kind.
        if (m_options[i]->name == kind)
            return m_rows[i]->findChild<QCheckBox *>();
    }
    return nullptr;
}

QLabel *IEraserOptionsController::titleFor(EraserOptionsEnum kind) const
{
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options[i]->name == kind)
            return m_rows[i]->findChild<QLabel *>();
    }
    return nullptr;
}

void IEraserOptionsController::closeThen(const std::function<void()> &callback)
{
    // The popover is told to close before the callback runs, so the clearing does not happen under
    // an open popover. `callback` refers to a member, so this widget has to outlive the dismissal,
    // as it does when the host presents it with keepContent. Either function may be unset.
    if (dismissPopover)
        dismissPopover();
    if (callback)
        callback();
}

void IEraserOptionsController::eraserOptionCellClearAll()
{
    closeThen(_clearEntirecallback);
}

void IEraserOptionsController::eraserOptionCellClearPage()
{
    closeThen(_clearPagecallback);
}

}  // namespace inkpanels
