/*
 * Shows the text presets as painted cells, applies a tapped one through the host's editor and
 * opens a menu or a style editor for a preset. Taps go to the model, whose answer decides whether
 * a menu follows; the style editor's results come back through the delegate methods and go to the
 * model, whose changed callback refreshes the strip. The constructor sets that callback before
 * setUpTextStrip sets the model up. Opening a style editor dismisses the popover before it.
 */
#include "toolbars/strips/ToolbarTextDataSource.h"

#include "toolbars/pickers/SwatchStrip.h"
#include "platform/ui/MenuFitting.h"
#include "toolbars/strips/PresetStripHost.h"
#include "toolbars/strips/StripPopover.h"
#include "toolbars/strips/ToolbarBrushDataSource.h"

#include "platform/ui/Popover.h"
#include "textboxes/FontBase.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontStyleViewController.h"
#include "textstyles/TextStylePalette.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <cmath>

namespace toolbars {

void paintTextPresetCell(QPainter &painter, const QRectF &cell, const textboxes::FontBase &style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(cell.width(), cell.height());
    // The badge is a circle as wide as the cell's shorter side, inset by a point all round for the
    // ring: a 30 by 34 cell gives a circle of 28.
    const QRectF badge(cell.center().x() - side / 2 + 1, cell.center().y() - side / 2 + 1, side - 2, side - 2);
    painter.setPen(QPen(style.mFontColor, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(badge);
    QFont font(style.mFontName);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.mFontSize * 0.7))));
    font.setUnderline(style.mIsFontUnderline);
    font.setStrikeOut(style.mISFontStrike);
    font.setWeight(QFont::DemiBold);  // the letters drawn filled and outlined
    painter.setFont(font);
    painter.setPen(style.mFontColor);
    painter.drawText(cell, Qt::AlignCenter, presetShortName(style.mCustomName));
    painter.restore();
}

// context is copied into m_context before it is moved into m_strip. Members are initialised in
// declaration order, so m_context has to stay declared above m_strip.
ToolbarTextDataSource::ToolbarTextDataSource(std::shared_ptr<store::ManagedObjectContext> context,
                                             persistence::EntityFactories &factories, bool notesFlavour,
                                             QWidget *parent)
    : QWidget(parent), m_context(context), m_factories(factories), m_notesFlavour(notesFlavour),
      m_strip(std::move(context))
{
    setObjectName(QStringLiteral("textStyleStrip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mFontCollectionView = new SwatchStrip;
    mFontCollectionView->setObjectName(QStringLiteral("fontCollectionView"));
    mFontCollectionView->setCellGeometry(30, 15);
    layout->addWidget(mFontCollectionView);
    // Cells are painted, not widgets, so a popover has nothing of theirs to point at; this child
    // is moved over the cell meant and lets clicks through to the strip.
    m_anchor = new QWidget(mFontCollectionView);
    m_anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_anchor->hide();
    mFontCollectionView->setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &styles = m_strip.fontStyles();
        // A row past the list, as when the view's count lags behind the model, is left blank.
        if (row >= styles.size())
            return;
        if (marked)
            paintPresetMarker(painter, cell);
        paintTextPresetCell(painter, cell.adjusted(0, 2, 0, -4), *styles[row]);
    });
    connect(mFontCollectionView, &SwatchStrip::rowClicked, this, &ToolbarTextDataSource::chooseRow);
    m_strip.changed = [this] { showStrip(); };
}

ToolbarTextDataSource::~ToolbarTextDataSource()
{
    // The callback captures this, and m_strip outlives this body, so a late change would reach a
    // half-destroyed widget. The editor in the popover has this as its delegate, so the popover is
    // dismissed too.
    m_strip.changed = nullptr;
    if (m_popover)
        m_popover->dismiss();
}

void ToolbarTextDataSource::setUpTextStrip(ToolbarDataSourceDelegate *host)
{
    m_host = host;
    m_strip.applyFontToSelection = [this](const std::shared_ptr<textboxes::FontBase> &style) {
        if (auto *editor = m_host ? m_host->stripEditor() : nullptr)
            editor->applyFontToSelection(style);
    };
    m_strip.setUp();
}

void ToolbarTextDataSource::showStrip()
{
    mFontCollectionView->setCount(static_cast<int>(m_strip.fontStyles().size()));
    updateGeometry();
    mFontCollectionView->setMarkedRow(m_strip.selectedIndex());
    mFontCollectionView->update();
}

void ToolbarTextDataSource::selectMatchingFontStyle(const textboxes::FontBase &style)
{
    m_strip.selectMatchingFontStyle(style);
    mFontCollectionView->scrollRowToCentre(m_strip.selectedIndex());
}

QWidget *ToolbarTextDataSource::cellAnchor(int row)
{
    if (row < 0 || row >= mFontCollectionView->count())
        return mFontCollectionView;
    // Scrolling moves the cells, so it comes before the rectangle is read; the anchor would
    // otherwise stand where the cell used to be.
    mFontCollectionView->scrollRowToCentre(row);
    m_anchor->setGeometry(mFontCollectionView->stripLayout().cellRect(row).toRect());
    return m_anchor;
}

void ToolbarTextDataSource::chooseRow(int row)
{
    // The model has handled the tap by now; just the answer ShowMenu goes on, and then only if the
    // host has a window.
    if (m_strip.tap(row, m_notesFlavour) != TextStrip::Tap::ShowMenu)
        return;
    QWidget *window = m_host ? m_host->getMainTopViewController() : nullptr;
    if (!window)
        return;
    QMenu *menu = makePresetMenu(row);
    // The menu is a child of this widget, so without this each opening would leave one behind
    // until the strip is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRectF cell = mFontCollectionView->stripLayout().cellRect(row);
    ui::fitMenuToItems(*menu);
    menu->popup(mFontCollectionView->mapToGlobal(cell.bottomLeft().toPoint()));
}

QMenu *ToolbarTextDataSource::makePresetMenu(int row)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("textStyleMenu"));
    // Titles double as keys: an entry with another title, such as "Cancel", gets no handler and
    // just closes the menu.
    for (const QString &title : m_strip.menuActions()) {
        QAction *action = menu->addAction(title);
        if (title == QLatin1String("Edit"))
            connect(action, &QAction::triggered, this, [this, row] { presentEditFontPopover(row); });
        else if (title == QLatin1String("Duplicate"))
            connect(action, &QAction::triggered, this, [this, row] { (void)m_strip.duplicateFontStyle(row); });
        else if (title == QLatin1String("Delete"))
            connect(action, &QAction::triggered, this, [this, row] { m_strip.deleteFontStyle(row); });
    }
    m_menu = menu;
    return menu;
}

void ToolbarTextDataSource::presentNewFontPopover(QWidget *sender)
{
    presentStyleEditor(std::nullopt, sender ? sender : this);  // default arrows for a new style
}

void ToolbarTextDataSource::presentEditFontPopover(int row)
{
    if (row < 0 || row >= m_strip.fontStyles().size())
        return;
    presentStyleEditor(row, cellAnchor(row));
}

void ToolbarTextDataSource::presentStyleEditor(std::optional<int> row, QWidget *anchor)
{
    if (m_popover)
        m_popover->dismiss();
    const textstyles::FontCatalogue &catalogue = textstyles::FontCatalogue::shared();
    // With a row the state starts from that preset and keeps its index; without one it starts from
    // the catalogue alone. The row is used unchecked here, so the caller must have tested its
    // range, as presentEditFontPopover does.
    auto state = row ? std::make_unique<textstyles::FontStyleEditorState>(catalogue, *m_strip.fontStyles()[*row], *row)
                     : std::make_unique<textstyles::FontStyleEditorState>(catalogue);
    auto palette = std::make_unique<textstyles::TextStylePalette>(m_context, m_factories);
    auto *editor = new textstyles::FontStyleViewController(std::move(state), std::move(palette));
    editor->delegate = this;
    m_editor = editor;
    m_popover = presentStripPopover(m_host, editor, anchor, textstyles::FontStyleViewController::kPreferredSize,
                                    row.has_value());
    if (m_popover && m_editor) {
        // The handler holds its own popover rather than reading m_popover, which may already point
        // to a later one when an old editor asks to close.
        QPointer<ui::Popover> guard = m_popover;
        connect(editor, &textstyles::FontStyleViewController::closeRequested, this, [guard] {
            if (guard)
                guard->dismiss();
        });
    }
}

void ToolbarTextDataSource::didAddFontStyle(const std::shared_ptr<textboxes::FontBase> &font)
{
    m_strip.createFontStyle(font);
}

void ToolbarTextDataSource::didEditFontStyle(int index, const std::shared_ptr<textboxes::FontBase> &font)
{
    if (!font)
        return;
    // The editor works on a copy: it is written into the record of the preset it was made from.
    if (!font->mFontStyle) {
        for (const auto &preset : m_strip.fontStyles()) {
            // A preset without a recordName is skipped, so two missing names do not count as a
            // match.
            if (preset->recordName && preset->recordName == font->recordName)
                font->mFontStyle = preset->mFontStyle;
        }
    }
    // The font itself tells which preset is meant, so the index, which may be out of date if the
    // list changed while the editor was open, is not used.
    Q_UNUSED(index);
    m_strip.updateFontStyle(font);
}

QSize ToolbarTextDataSource::sizeHint() const
{
    return {int(std::ceil(mFontCollectionView->stripLayout().contentWidth())), 40};
}

}  // namespace toolbars
