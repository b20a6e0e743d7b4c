/*
 * Builds the brush popover from a colour strip, a row of three buttons and a size strip, and
 * passes what the user does there on to a delegate. Picks and clicks take the same path: the owner
 * is told first, then dismissPopover runs, except that a colour or size pick skips the dismissal
 * while keepOpenAfterPick is set. Both delegate and dismissPopover are still unset while the
 * constructor runs, so filling the pickers there cannot reach the owner.
 */
#include "inkpanels/BrushDetailViewController.h"

#include "ink/BrushBase.h"
#include "inkpanels/DrawToolEditor.h"
#include "toolbars/ColorItem.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace inkpanels {

// The highlighter test comes first and outranks the flavour: a text highlighter in the notes
// flavour gets -92, not 0.
int brushDetailSizeTopOffset(bool notesFlavour, bool isHighlighterText)
{
    if (isHighlighterText)
        return -92;
    return notesFlavour ? 0 : -34;
}

BrushDetailViewController::BrushDetailViewController(std::shared_ptr<ink::BrushBase> brush,
                                                     std::shared_ptr<store::ManagedObjectContext> context,
                                                     persistence::EntityFactories &factories, bool notesFlavour,
                                                     QWidget *parent)
    : QWidget(parent), mBrushBase(std::move(brush))
{
    setObjectName(QStringLiteral("brushdetailviewcontroller"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    mColorSelectView = new IColorSelectView(std::move(context), factories);
    mColorSelectView->setFixedHeight(40);
    layout->addWidget(mColorSelectView);
    auto *buttons = new QHBoxLayout;
    btnEditDetails = new QPushButton(QStringLiteral("Edit Details"));
    btnDelete = new QPushButton(QStringLiteral("Delete"));
    btnDuplicate = new QPushButton(QStringLiteral("Duplicate"));
    for (QPushButton *button : {btnEditDetails, btnDelete, btnDuplicate})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    mSizeSelectView = new SizeSelectView;
    mSizeSelectView->setFixedHeight(40);
    layout->addWidget(mSizeSelectView);

    connect(btnEditDetails, &QPushButton::clicked, this, [this] {
        if (delegate)
            delegate->brushDetailEditDetails();
        closePopover();
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        if (delegate)
            delegate->brushDetailDelete();
        closePopover();
    });
    connect(btnDuplicate, &QPushButton::clicked, this, [this] {
        if (delegate)
            delegate->brushDetailDuplicate();
        closePopover();
    });

    mColorSelectView->delegate = this;
    mSizeSelectView->delegate = this;
    // By now addLayout has given the buttons this widget as parent; showing them while parentless
    // would open each as its own window. Hidden buttons take no room in the row.
    for (QPushButton *button : {btnEditDetails, btnDelete, btnDuplicate})
        button->setVisible(notesFlavour);
    const bool textHighlighter = mBrushBase && mBrushBase->name == values::BrushName::HighlighterText;
    sizeCVTopConstraint = brushDetailSizeTopOffset(notesFlavour, textHighlighter);
    afterload();
}

void BrushDetailViewController::afterload()
{
    if (!mBrushBase)
        return;
    mColorSelectView->selectOrAddColor(mBrushBase->color);
    mSizeSelectView->selectSize(mBrushBase->defaultBrushSize);
}

void BrushDetailViewController::didSelectColor(IColorSelectView *view,
                                                         const std::shared_ptr<toolbars::ColorItem> &item)
{
    // An invalid colour or a null item is not passed on, yet the pick still counts as one and
    // closes the popover below.
    if (view == mColorSelectView && delegate && item && item->mColor.isValid())
        delegate->brushDetailColorChanged(item->mColor);
    if (!keepOpenAfterPick)
        closePopover();
}

void BrushDetailViewController::sizeSelectViewDidSelect(SizeSelectView *view, double size)
{
    if (view == mSizeSelectView && delegate)
        delegate->brushDetailSizeChanged(size);
    if (!keepOpenAfterPick)
        closePopover();
}

void BrushDetailViewController::closePopover()
{
    if (dismissPopover)
        dismissPopover();
}

}  // namespace inkpanels
