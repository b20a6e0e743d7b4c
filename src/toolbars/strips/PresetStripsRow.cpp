#include "toolbars/strips/PresetStripsRow.h"

#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/ToolbarBrushDataSource.h"
#include "toolbars/strips/ToolbarStampDataSource.h"
#include "toolbars/strips/ToolbarTextDataSource.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace toolbars {

namespace {

QToolButton *addButton(const QString &name, const QString &tip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(QStringLiteral("+"));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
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
    auto context = services.context;
    auto *factories = services.factories;
    const bool notes = services.notesFlavour;
    m_brushes = new ToolbarBrushDataSource(std::move(services), defaults);
    m_brushes->setFixedHeight(36);
    auto *newPen = addButton(QStringLiteral("addPen"), QStringLiteral("New draw tool"));
    connect(newPen, &QToolButton::clicked, this, [this, newPen] { m_brushes->presentNewPenPopover(newPen); });
    connect(m_brushes->mBrushCollectionView, &SwatchStrip::rowClicked, this, [this] {
        if (brushTapped)
            brushTapped();
    });
    layout->addWidget(m_brushes, 3);
    layout->addWidget(newPen);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_styles = new ToolbarTextDataSource(context, *factories, notes);
    m_styles->setFixedHeight(36);
    auto *newStyle = addButton(QStringLiteral("addTextStyle"), QStringLiteral("New text style"));
    connect(newStyle, &QToolButton::clicked, this, [this, newStyle] { m_styles->presentNewFontPopover(newStyle); });
    layout->addWidget(m_styles, 2);
    layout->addWidget(newStyle);
    auto *line2 = new QFrame;
    line2->setFrameShape(QFrame::VLine);
    line2->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line2);
    m_stamps = new ToolbarStampDataSource(context, *factories);
    m_stamps->setFixedHeight(36);
    layout->addWidget(m_stamps, 2);
}

void PresetStripsRow::setUp()
{
    m_brushes->setUpBrushStrip(this, nullptr);
    m_styles->setUpTextStrip(this);
    m_stamps->setUpStampStrip(this);
}

void PresetStripsRow::applyBrushToSelection(const std::shared_ptr<ink::BrushBase> &brush)
{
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
