/*
 * Supplies the parts that the stamp sheets are put together from: a title bar with two buttons, a
 * row of exclusive segments, a colour palette reporting to a callback, and a labelled row. Widgets
 * are owned through their Qt parents. The palette's delegate is no QObject, so its lifetime is
 * tied to the palette by hand.
 */
#include "stamps/SheetParts.h"

#include "toolbars/ColorItem.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace stamps {

SheetBar::SheetBar(const QString &title, const QString &doneTitle, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("sheetCancel"));
    m_done = new QPushButton(doneTitle, this);
    m_done->setObjectName(QStringLiteral("sheetDone"));
    m_done->setDefault(true);
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("sheetTitle"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_cancel);
    // The title alone has a stretch factor, so it takes the width the two buttons leave.
    layout->addWidget(label, 1);
    layout->addWidget(m_done);
    setFixedHeight(44);
}

SegmentRow::SegmentRow(const QList<Segment> &segments, QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The chosen segment stands out in either look.
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); padding: 3px; background: palette(button); }"
                                 "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text); }"
                                 "QToolButton:disabled { color: palette(mid); }"));
    // Buttons are numbered by their place in the list, and that number is the index used by the
    // callback, the selection and the lookup methods.
    for (int i = 0; i < segments.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setText(segments[i].title);
        if (!segments[i].icon.isNull()) {
            button->setIcon(segments[i].icon);
            button->setIconSize(QSize(60, 33));
        }
        // A segment without a tooltip of its own falls back to its title; one that has only an
        // icon needs a tooltip to be named at all.
        button->setToolTip(segments[i].tooltip.isEmpty() ? segments[i].title : segments[i].tooltip);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked, so setSelectedSegment does not call
    // `changed`. The callback is looked up at each click and can therefore be assigned after
    // construction.
    QObject::connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        if (changed)
            changed(index);
    });
}

void SegmentRow::setSelectedSegment(int index)
{
    // The group is exclusive, so checking one button unchecks the previous one.
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // A value beyond the segments shows none chosen.
    m_group->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off
    // during this loop and restored afterwards.
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

int SegmentRow::selectedSegment() const
{
    // Gives -1 when no segment is chosen, as after setSelectedSegment with an index beyond the
    // row.
    return m_group->checkedId();
}

void SegmentRow::setSegmentEnabled(int index, bool enabled)
{
    // An index without a button is ignored.
    if (QAbstractButton *button = m_group->button(index))
        button->setEnabled(enabled);
}

QAbstractButton *SegmentRow::segment(int index) const
{
    // Null for an index without a button, so callers must test the result.
    return m_group->button(index);
}

namespace {

// Hands a colour chosen in a palette on; lives as long as its palette.
class PaletteColorChoice : public toolbars::IColorSelectDelegate {
public:
    std::function<void(const QColor &)> chosen;
    void didSelectColor(toolbars::IColorSelectView *, const std::shared_ptr<toolbars::ColorItem> &item) override
    {
        // A selection that arrives without an item is reported as black.
        if (chosen)
            chosen(item ? item->mColor : QColor(Qt::black));
    }
};

}  // namespace

// The palette belongs to `parent`. Whatever `chosen` captures must stay valid as long as the
// palette can report a selection.
toolbars::IColorSelectView *paletteColorView(std::shared_ptr<store::ManagedObjectContext> context,
                                             persistence::EntityFactories &factories, const QColor &initial,
                                             std::function<void(const QColor &)> chosen, QWidget *parent)
{
    auto *colors = new toolbars::IColorSelectView(std::move(context), factories, parent);
    colors->circleHeight = 33;
    auto *choice = new PaletteColorChoice;
    choice->chosen = std::move(chosen);
    colors->delegate = choice;
    // destroyed is emitted from the QObject destructor, after the palette's own destructor has
    // run, so the delegate outlasts the palette's use of it.
    QObject::connect(colors, &QObject::destroyed, [choice] { delete choice; });
    // Comes last, so the delegate and the circle height are in place when the initial colour is
    // selected.
    colors->selectOrAddColor(initial);
    return colors;
}

QWidget *sheetRow(const QString &label, QWidget *control, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 2, 12, 2);
    auto *title = new QLabel(label, row);
    // The shared minimum lines up the controls of stacked rows as long as the labels fit in 80
    // points.
    title->setMinimumWidth(80);
    layout->addWidget(title);
    layout->addWidget(control, 1);
    // A minimum, not a fixed height: a taller control stretches the row beyond the 44 that
    // CustomStampSheet::preferredSize counts on.
    row->setMinimumHeight(44);
    return row;
}

}  // namespace stamps
