/*
 * Builds the three strip groups with separators between them and divides the row's width among the
 * strips it currently holds. The row is also the strips' host and editor: a choice arrives through
 * the PresetStripEditor overrides and leaves through brushChosen, fontChosen or stampChosen. A
 * group may be moved to another parent; event() then lifts its strip's width limit, refitStrips
 * passes over it, and takeBackGroups restores the row. Widths are worked out again whenever the
 * row is resized, shown or asked to lay out anew.
 */
#include "toolbars/strips/PresetStripsRow.h"

#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/StripWidths.h"
#include "toolbars/strips/ToolbarBrushDataSource.h"
#include "toolbars/strips/ToolbarStampDataSource.h"
#include "toolbars/strips/ToolbarTextDataSource.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace toolbars {

namespace {

QToolButton *addButton(const QString &name, const QString &tip)
{
    // Has no parent until it is added to a group's layout, which makes the group its owner.
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(QStringLiteral("+"));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, for instance in text being edited.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget *makeGroup(const QString &name)
{
    auto *group = new QWidget;
    group->setObjectName(name);
    auto *layout = new QHBoxLayout(group);
    // No margins, so a group takes no more room than its parts and the spacing between them.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return group;
}

QFrame *separator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

PresetStripsRow::PresetStripsRow(inkpanels::DrawToolPanelServices services, foundation::UserDefaults &defaults,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("presetStrips"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 2, 12, 2);
    layout->setSpacing(6);
    // Everything needed from `services` is read before it is moved into the brush strip below;
    // afterwards its members can no longer be relied on.
    auto context = services.context;
    auto *factories = services.factories;
    const bool notes = services.notesFlavour;
    m_notesFlavour = notes;
    m_brushGroup = makeGroup(QStringLiteral("brushStripGroup"));
    m_brushes = new ToolbarBrushDataSource(std::move(services), defaults);
    m_brushes->setFixedHeight(36);
    // The notes flavour's toolbar has an add-pen item of its own beside the strip.
    m_newPen = addButton(QStringLiteral("addPen"), QStringLiteral("New draw tool"));
    connect(m_newPen, &QToolButton::clicked, this, [this] { m_brushes->presentNewPenPopover(m_newPen); });
    // Qt calls slots in the order they were connected, so this connection has to stay behind the
    // strip's own handling of the click for brushTapped to come after brushChosen.
    connect(m_brushes->mBrushCollectionView, &SwatchStrip::rowClicked, this, [this] {
        if (brushTapped)
            brushTapped();
    });
    m_brushGroup->layout()->addWidget(m_brushes);
    m_brushGroup->layout()->addWidget(m_newPen);
    // Hidden only once it has its parent: shown while parentless it would be mapped as a window of its own.
    m_newPen->setVisible(!notes);
    m_separators[0] = separator();
    m_separators[1] = separator();
    layout->addWidget(m_brushGroup);
    layout->addWidget(m_separators[0]);
    m_textGroup = makeGroup(QStringLiteral("textStripGroup"));
    // `factories` must not be null: it is dereferenced here and again for the stamp strip.
    m_styles = new ToolbarTextDataSource(context, *factories, notes);
    m_styles->setFixedHeight(36);
    auto *newStyle = addButton(QStringLiteral("addTextStyle"), QStringLiteral("New text style"));
    connect(newStyle, &QToolButton::clicked, this, [this, newStyle] { m_styles->presentNewFontPopover(newStyle); });
    m_textGroup->layout()->addWidget(m_styles);
    m_textGroup->layout()->addWidget(newStyle);
    layout->addWidget(m_textGroup);
    layout->addWidget(m_separators[1]);
    m_stampGroup = makeGroup(QStringLiteral("stampStripGroup"));
    m_stamps = new ToolbarStampDataSource(context, *factories);
    m_stamps->setFixedHeight(36);
    m_stampGroup->layout()->addWidget(m_stamps);
    layout->addWidget(m_stampGroup);
    // Each strip is as wide as its cells while the row has the room, so none is cut short beside a
    // strip with empty room; the rest of the row stays empty after them. A narrower row is shared
    // (refitStrips).
    layout->addStretch(1);
}

void PresetStripsRow::takeBackGroups()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    // Deleting a layout item leaves its widget alive. The old stretch goes too, otherwise each
    // call would add another one.
    while (QLayoutItem *item = row->takeAt(0))
        delete item;
    // All five are added again, including those that never left, since that alone restores their
    // order.
    for (QWidget *widget : {m_brushGroup, m_separators[0], m_textGroup, m_separators[1], m_stampGroup}) {
        if (widget->parentWidget() != this)
            widget->setParent(this);
        row->addWidget(widget);
        // setParent hides a widget, so one that comes back has to be shown explicitly.
        widget->show();
    }
    row->addStretch(1);
}

bool PresetStripsRow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ChildRemoved: {
        // A group taken elsewhere (a toolbar's row, a compact page) lets its strip be as wide as there.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        const std::pair<QWidget *, QWidget *> groups[] = {
            {m_brushGroup, m_brushes}, {m_textGroup, m_styles}, {m_stampGroup, m_stamps}};
        // Other children, such as a separator, match no group and change nothing. Without the
        // reset the strip would keep the limit this row last gave it.
        for (const auto &[group, strip] : groups)
            if (child == group)
                strip->setMaximumWidth(QWIDGETSIZE_MAX);
        break;
    }
    case QEvent::Resize:
    // Comes when a child's size hint or visibility changes, so a strip that gains cells gets a new
    // share without the row being resized.
    case QEvent::LayoutRequest:
    case QEvent::Show:
        refitStrips();
        break;
    default:
        break;
    }
    return handled;
}

void PresetStripsRow::refitStrips()
{
    // Setting the maximum widths below can lead back here through layout events. A request
    // delivered later finds the same hints, sets the same limits and so ends the cycle.
    if (m_fitting)
        return;
    m_fitting = true;
    QWidget *const groups[] = {m_brushGroup, m_textGroup, m_stampGroup};
    QWidget *const strips[] = {m_brushes, m_styles, m_stamps};
    auto *row = static_cast<QHBoxLayout *>(layout());
    const QMargins margins = row->contentsMargins();
    // What the row holds besides the strips: its margins and spacing, the separators, and inside each
    // group its add button and the spacing before it.
    int fixed = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < row->count(); ++i) {
        QWidget *widget = row->itemAt(i)->widget();
        // The stretch has no widget. isHidden tests for an explicit hide, so the sum is also right
        // before the window is first shown.
        if (!widget || widget->isHidden())
            continue;
        ++shown;
        // The position found here also picks the matching entry of `strips`; both arrays must keep
        // the same order.
        const auto group = std::find(std::begin(groups), std::end(groups), widget);
        if (group == std::end(groups)) {
            fixed += widget->sizeHint().width();
            continue;
        }
        QLayout *inner = widget->layout();
        const QMargins innerMargins = inner->contentsMargins();
        fixed += innerMargins.left() + innerMargins.right();
        for (int k = 0; k < inner->count(); ++k) {
            QWidget *part = inner->itemAt(k)->widget();
            // The strip is left out because its width is what is being decided. A hidden add
            // button costs neither its width nor the spacing before it.
            if (part && !part->isHidden() && part != strips[group - std::begin(groups)])
                fixed += part->sizeHint().width() + inner->spacing();
        }
    }
    // With all five widgets shown there are four gaps of 6, so 24 points, on top of the 24 of the
    // row's margins. The max covers a row with nothing shown.
    fixed += row->spacing() * std::max(0, shown - 1);
    QList<int> wanted;
    for (int i = 0; i < 3; ++i) {
        const bool here = groups[i]->parentWidget() == this && !groups[i]->isHidden();
        // A group that is hidden or elsewhere asks for 0 but keeps its place, so the results line
        // up with `strips`.
        wanted.append(here ? strips[i]->sizeHint().width() : 0);
    }
    // In a very narrow row the room passed on can be negative.
    const QList<int> widths = fairStripWidths(wanted, width() - fixed);
    // A strip shown elsewhere is not touched, as its limit was lifted when it left. A hidden group
    // in this row is limited too, until the layout request that follows its showing brings a new
    // share.
    for (int i = 0; i < 3; ++i)
        if (groups[i]->parentWidget() == this)
            strips[i]->setMaximumWidth(widths[i]);
    m_fitting = false;
}

void PresetStripsRow::setNewPenButtonShown(bool shown)
{
    // The notes flavour overrules the caller: there the button stays hidden even for `shown`.
    m_newPen->setVisible(shown && !m_notesFlavour);
}

void PresetStripsRow::presentNewPenPopover(QWidget *anchor)
{
    m_brushes->presentNewPenPopover(anchor ? anchor : m_newPen);
}

void PresetStripsRow::setUp()
{
    // Each strip keeps to this row as its host, from which it gets both the window for its
    // popovers and the editor for its choices.
    m_brushes->setUpBrushStrip(this, nullptr);
    m_styles->setUpTextStrip(this);
    m_stamps->setUpStampStrip(this);
}

void PresetStripsRow::applyBrushToSelection(const std::shared_ptr<ink::BrushBase> &brush)
{
    // Without a callback the choice is dropped here, and the strip still shows it as selected.
    if (brushChosen)
        brushChosen(brush);
}

void PresetStripsRow::applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style)
{
    if (fontChosen)
        fontChosen(style);
}

void PresetStripsRow::placeCustomStamp(const CustomStampOrg &stamp)
{
    if (stampChosen)
        stampChosen(stamp);
}

}  // namespace toolbars
