#pragma once

#include "toolbars/pickers/IColorSelectView.h"
#include "toolbars/pickers/SizeSelectView.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

namespace ink {
class BrushBase;
}

namespace inkpanels {

using toolbars::IColorSelectView;
using toolbars::SizeSelectView;

// The owner of the brush detail popover (the brush strip).
class IBrushDetailDelegate {
public:
    virtual ~IBrushDetailDelegate() = default;
    virtual void brushDetailEditDetails() = 0;
    virtual void brushDetailDelete() = 0;
    virtual void brushDetailDuplicate() = 0;
    virtual void brushDetailColorChanged(const QColor &color) = 0;
    virtual void brushDetailSizeChanged(double size) = 0;
};

// The popover on a brush of the brush strip: the brush's colour in the palette, its width in the size
// picker, and (notes flavour) three buttons to edit, delete or duplicate it. Every choice goes to the
// delegate; the buttons then close the popover, and so do a colour or a width unless the presenter asked
// it to stay open for them (keepOpenAfterPick). The popover changes neither the brush nor its preset
// (opening it may add the brush's colour to the palette).
class BrushDetailViewController : public QWidget, private toolbars::IColorSelectDelegate,
                                  private toolbars::ISizeSelectionDelegate {
    Q_OBJECT
public:
    BrushDetailViewController(std::shared_ptr<ink::BrushBase> brush, std::shared_ptr<store::ManagedObjectContext> context,
                              persistence::EntityFactories &factories, bool notesFlavour, QWidget *parent = nullptr);

    IBrushDetailDelegate *delegate = nullptr;
    // Closes the popover that shows this (set by whoever presents it).
    std::function<void()> dismissPopover;
    // A colour or width chosen leaves the popover open, so that both can be tried in turn; the three
    // buttons still close it. Off by default.
    bool keepOpenAfterPick = false;

    IColorSelectView *mColorSelectView = nullptr;
    SizeSelectView *mSizeSelectView = nullptr;
    QPushButton *btnEditDetails = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnDuplicate = nullptr;
    // The size picker's top offset: 0 as laid out, −34 without the buttons, −92 for a text highlighter.
    int sizeCVTopConstraint = 0;
    const std::shared_ptr<ink::BrushBase> &brush() const { return mBrushBase; }

    // Shows the brush in the two pickers.
    void afterload();

    void didSelectColor(IColorSelectView *view, const std::shared_ptr<toolbars::ColorItem> &item) override;
    void sizeSelectViewDidSelect(SizeSelectView *view, double size) override;

private:
    void closePopover();

    std::shared_ptr<ink::BrushBase> mBrushBase;
};

// The top offset rule on its own: −92 for a text highlighter, else −34 outside the notes flavour, else 0.
int brushDetailSizeTopOffset(bool notesFlavour, bool isHighlighterText);

}  // namespace inkpanels
