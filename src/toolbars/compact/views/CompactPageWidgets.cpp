/*
 * Builds the widgets of the compact page row: rows of buttons made from the entries listed for a
 * page, and the search page with its field and result line. Presses and taps go to the shared
 * CompactToolbarModel, and refresh carries the model's state back onto the widgets. Both classes
 * run refresh at the end of construction and again when the palette changes, because the icons are
 * drawn in a given tint. The button page finds its buttons through maps keyed by item and by
 * action, which are filled once while the row is built.
 */
#include "toolbars/compact/views/CompactPageWidgets.h"

#include "platform/ui/ColorAssets.h"
#include "platform/ui/SymbolIcons.h"
#include "toolbars/compact/CompactToolbarModel.h"
#include "toolbars/pickers/ColorButtons.h"
#include "toolbars/toolbar/ShapeItems.h"
#include "toolbars/toolbar/TabletToolbarModel.h"
#include "toolbars/toolbar/views/ItemLooks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace toolbars {

namespace {

constexpr int kPageIconSize = 20;

QColor pageTint()
{
    return ui::namedColor(QStringLiteral("color_ipadtintcolor"));
}

QToolButton *pageButton(const QString &symbol, const QString &caption, const QColor &tint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // A press leaves the keyboard focus where it is.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(symbol.isEmpty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kPageIconSize, kPageIconSize));
    if (!symbol.isEmpty())
        button->setIcon(ui::SymbolIcons::icon(symbol, kPageIconSize, tint));
    // The symbol's name stays with the button so that retint and refresh can draw the icon again
    // in another tint. An empty name tells retint to pass the button by.
    button->setProperty("symbol", symbol);
    button->setText(caption);
    QFont font = button->font();
    font.setPointSizeF(8.5);
    button->setFont(font);
    return button;
}

// Icons are drawn in the tint of the current look; called again when the palette changes.
void retint(QWidget *page)
{
    const QColor tint = pageTint();
    for (QToolButton *button : page->findChildren<QToolButton *>()) {
        const QString symbol = button->property("symbol").toString();
        if (!symbol.isEmpty())
            button->setIcon(ui::SymbolIcons::icon(symbol, kPageIconSize, tint));
    }
}

// The round swatch of a shape colour: a ring for the border, a disc for the fill; a clear colour shows
// the crossed-out grey ring (tag 200 for the border, 100 for the fill).
CircleColorButton *shapeColorButton(ToolbarItem item, QWidget *parent)
{
    auto *button = new CircleColorButton(parent);
    button->setCheckable(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->isStroke = item == ToolbarItem::ShapeBorderColor;
    button->setFixedSize(36, 36);
    return button;
}

void showShapeColor(QAbstractButton *button, const QColor &color, int clearTag)
{
    // A page without swatches hands in null from the map; the cast keeps it null and the call ends
    // here.
    auto *circle = qobject_cast<CircleColorButton *>(button);
    if (!circle)
        return;
    circle->color = color;
    // Written on each call, also with 0, so a swatch that was clear loses its crossed-out ring
    // once a visible colour is chosen.
    circle->tag = color.alpha() == 0 ? clearTag : 0;
    circle->update();
}

}  // namespace

// Lays the hint, if the page has one, and the buttons between two stretches, which centre them.
// The call to refresh must stay last, since it looks the buttons up in the maps filled by the
// loop.
CompactButtonPage::CompactButtonPage(CyclePage page, CompactToolbarModel &model, QWidget *parent)
    : QWidget(parent), m_page(page), m_model(model)
{
    setObjectName(QStringLiteral("compactPage%1").arg(int(page)));
    auto *row = new QHBoxLayout(this);
    m_row = row;
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(2);
    row->addStretch(1);
    const QString hint = pageHint(page);
    if (!hint.isEmpty()) {
        m_hint = new QLabel(hint, this);
        m_hint->setObjectName(QStringLiteral("compactPageHint"));
        m_hint->setWordWrap(true);
        m_hint->setAlignment(Qt::AlignCenter);
        row->addWidget(m_hint, 4);
    }
    const QColor tint = pageTint();
    // The two flags are read here once. A later refresh changes looks and visibility but adds no
    // buttons, so a change of flavour or sharing needs a new page.
    const QList<PageButton> entries = pageButtons(page, model.notesFlavour(), model.peopleSharing());
    // A narrow row has room for captions under four buttons at most; more show their icons only.
    const bool iconsOnly = entries.size() > 4;
    for (const PageButton &entry : entries) {
        QAbstractButton *button = nullptr;
        if (entry.action == PageAction::Item
            && (entry.item == ToolbarItem::ShapeBorderColor || entry.item == ToolbarItem::ShapeBackColor)) {
            const ItemLook look = itemLook(entry.item);
            button = shapeColorButton(entry.item, this);
            button->setObjectName(QStringLiteral("compact_") + look.objectName);
            button->setToolTip(look.tip);
            m_items.insert(entry.item, button);
        } else if (entry.action == PageAction::Item) {
            const ItemLook look = itemLook(entry.item);
            // The tip stands in as the caption when the look has no title.
            button = pageButton(look.symbol, look.title.isEmpty() ? look.tip : look.title, tint, this);
            button->setObjectName(QStringLiteral("compact_") + look.objectName);
            button->setToolTip(look.tip);
            m_items.insert(entry.item, button);
            if (entry.item == ToolbarItem::EditPDFLabel)
                button->setEnabled(false);  // a hint, not an action
        } else {
            QToolButton *action = pageButton(entry.icon, entry.title, tint, this);
            action->setObjectName(QStringLiteral("compactAction%1").arg(int(entry.action)));
            m_actions.insert(entry.action, action);
            button = action;
        }
        // A button without an icon keeps its text, as it would otherwise be blank.
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && iconsOnly && !tool->icon().isNull())
            tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setMinimumWidth(0);
        // The lambda captures a copy of the entry, because the list behind the reference ends with
        // the constructor while the button can be pressed long after.
        connect(button, &QAbstractButton::clicked, this, [this, entry] { m_model.pagePressed(entry); });
        row->addWidget(button);
    }
    row->addStretch(1);
    refresh();
}

// Puts a strip into the row in place of the hint, or with null takes the strip out and brings the
// hint back. A strip that is taken out is hidden and stays a child of this page until someone
// gives it another parent.
void CompactButtonPage::setStrip(QWidget *strip)
{
    if (m_strip == strip)
        return;
    // Another page may have taken the strip over by giving it a new parent; then it is no longer
    // this page's to remove or hide.
    if (m_strip && m_strip->parentWidget() == this) {
        m_row->removeWidget(m_strip);
        m_strip->hide();
    }
    m_strip = strip;
    if (m_hint)
        m_hint->setVisible(!strip);
    if (!strip)
        return;
    // After the leading stretch and, on the brush page, its add button.
    int at = 1;
    // With the add button right behind the leading stretch, indexOf gives 1 and the strip goes in
    // at 2.
    if (QAbstractButton *add = m_items.value(ToolbarItem::AddPen))
        at = m_row->indexOf(add) + 1;
    strip->setParent(this);
    // The factor of 20 against 1 for the stretch at either end gives the strip nearly all the
    // spare width.
    m_row->insertWidget(at, strip, 20);
    // Qt hides a widget when its parent changes, so the strip has to be shown again.
    strip->show();
}

void CompactButtonPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The refresh sets palettes on single buttons and not on the page, so it does not lead back
    // into this handler.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        refresh();
}

void CompactButtonPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The settings page reads the window's look again each time it shows.
    if (m_page == CyclePage::Settings) {
        // Comes before refresh, which paints the dark mode button from the flag set here.
        m_model.settingsPage().pageShown();
        refresh();
    }
}

// Brings the buttons in line with the model. A lookup gives null for a button this page does not
// have, so the same method serves pages with quite different buttons, provided each lookup is
// tested before use.
void CompactButtonPage::refresh()
{
    // Must come first: it gives all icons with a symbol the common tint, and the settings and form
    // selector colours below then replace it.
    retint(this);
    // The settings buttons: blue while on, else the label colour, icon and caption alike.
    for (const PageAction action : {PageAction::ShowSidebar, PageAction::DarkMode, PageAction::ThumbnailsView}) {
        QToolButton *button = m_actions.value(action);
        if (!button)
            continue;
        const QColor tint = ui::namedColor(m_model.settingsPage().isOn(action) ? QStringLiteral("color_blue")
                                                                                : QStringLiteral("mywhitelabel"));
        button->setIcon(ui::SymbolIcons::icon(button->property("symbol").toString(), kPageIconSize, tint));
        // Starting from a default palette overrides these two roles alone; the others go on
        // following the parent widget.
        QPalette colors;
        colors.setColor(QPalette::ButtonText, tint);
        colors.setColor(QPalette::WindowText, tint);
        button->setPalette(colors);
    }
    const ShapeProperties &shape = m_model.items().shape();
    showShapeColor(m_items.value(ToolbarItem::ShapeBorderColor), shape.selectedShapeBorderColor, 200);
    showShapeColor(m_items.value(ToolbarItem::ShapeBackColor), shape.selectedShapeBackColor, 100);
    if (QToolButton *width = toolButton(ToolbarItem::ShapeBorderSize)) {
        // Replaces the style chosen in the constructor, so the width is readable even in a row
        // that shows icons only.
        width->setToolButtonStyle(Qt::ToolButtonTextOnly);
        width->setText(borderSizeText(shape.selectedShapeBorderSize));
    }
    for (int kind = 0; kind < 5; ++kind) {
        // Relies on the five shape items following one another in the enum from Shape0, in the
        // order of selectedShapeIdx: index 2 checks the item two after Shape0.
        if (QAbstractButton *button = m_items.value(ToolbarItem(int(ToolbarItem::Shape0) + kind))) {
            button->setCheckable(true);
            // A checkable button flips its own check mark when clicked, so the mark is set from
            // the model for each of the five, which also unchecks the former shape. Qt ignores
            // setChecked on a button that is not yet checkable.
            button->setChecked(shape.selectedShapeIdx == kind);
        }
    }
    if (QAbstractButton *paste = m_items.value(ToolbarItem::Paste))
        paste->setVisible(m_model.pasteShown());
    if (QToolButton *selector = toolButton(ToolbarItem::FormSelector)) {
        const QColor tint = m_model.formSelectorOn() ? ui::namedColor(QStringLiteral("color_stroke_selected")) : pageTint();
        // Drawn here and not left to retint, which knows just the common tint and would drop the
        // selected colour.
        selector->setIcon(ui::SymbolIcons::icon(itemLook(ToolbarItem::FormSelector).symbol, kPageIconSize, tint));
        selector->setCheckable(true);
        selector->setChecked(m_model.formSelectorOn());
    }
    if (QAbstractButton *done = m_items.value(ToolbarItem::EditPDFDone)) {
        // Done and the label take turns: while editing Done shows and the label is hidden,
        // otherwise the reverse.
        const bool editing = m_model.editPdfDoneShown();
        done->setVisible(editing);
        if (QAbstractButton *label = m_items.value(ToolbarItem::EditPDFLabel))
            label->setVisible(!editing);
    }
}

// Gives null both for an item that is not on this page and for a button that is not a QToolButton,
// so callers test the result.
QToolButton *CompactButtonPage::toolButton(ToolbarItem item) const
{
    return qobject_cast<QToolButton *>(m_items.value(item));
}

// Builds the field and the result group side by side in one row and leaves it to refresh to show
// the one that applies.
CompactSearchPage::CompactSearchPage(CompactToolbarModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("compactSearchPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("compactSearchField"));
    m_field->setPlaceholderText(QStringLiteral("Search"));
    // Read-only and without focus, the field acts as a button: the event filter turns a mouse
    // release on it into a tap that the model answers.
    m_field->setReadOnly(true);
    m_field->setFocusPolicy(Qt::NoFocus);
    m_field->addAction(ui::SymbolIcons::icon(QStringLiteral("magnifyingglass"), 16, pageTint()), QLineEdit::LeadingPosition);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);

    // The line and its buttons share one container, so a single setVisible switches the whole
    // group.
    m_results = new QWidget(this);
    auto *results = new QHBoxLayout(m_results);
    results->setContentsMargins(0, 0, 0, 0);
    m_line = new QLabel(m_results);
    m_line->setObjectName(QStringLiteral("compactSearchLine"));
    // A QLabel has no clicked signal, so its taps come through the filter as well.
    m_line->installEventFilter(this);
    const QColor tint = pageTint();
    m_previous = pageButton(QStringLiteral("chevron.left"), QString(), tint, m_results);
    m_previous->setObjectName(QStringLiteral("compactSearchPrevious"));
    m_previous->setToolTip(QStringLiteral("Previous"));
    m_previous->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Emptied again so that retint skips the arrow; refresh draws both arrows itself, with the
    // opacity that fits their state.
    m_previous->setProperty("symbol", QString());
    m_next = pageButton(QStringLiteral("chevron.right"), QString(), tint, m_results);
    m_next->setObjectName(QStringLiteral("compactSearchNext"));
    m_next->setToolTip(QStringLiteral("Next"));
    m_next->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_next->setProperty("symbol", QString());
    auto *done = pageButton(QString(), QStringLiteral("Done"), tint, m_results);
    done->setObjectName(QStringLiteral("compactSearchDone"));
    connect(m_previous, &QToolButton::clicked, this, [this] { m_model.searchPrevious(); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_model.searchNext(); });
    connect(done, &QToolButton::clicked, this, [this] { m_model.searchDone(); });
    results->addWidget(m_line, 1);
    results->addWidget(m_previous);
    results->addWidget(m_next);
    results->addWidget(done);
    row->addWidget(m_results, 1);
    refresh();
}

void CompactSearchPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        refresh();
}

void CompactSearchPage::refresh()
{
    retint(this);
    const SearchPageModel &page = m_model.searchPage();
    m_field->setVisible(page.showsSearchField());
    m_results->setVisible(!page.showsSearchField());
    m_line->setText(page.resultLine());
    m_previous->setEnabled(page.previousEnabled());
    m_next->setEnabled(page.nextEnabled());
    // Half-transparent arrows at the ends of the list.
    const auto arrow = [](QToolButton *button, const QString &symbol, bool enabled) {
        QColor tint = pageTint();
        tint.setAlphaF(SearchPageModel::arrowOpacity(enabled));
        QIcon icon;
        const QPixmap pixmap = ui::SymbolIcons::icon(symbol, kPageIconSize, tint).pixmap(kPageIconSize, kPageIconSize);
        icon.addPixmap(pixmap, QIcon::Normal);
        // The same pixmap serves the disabled state, since Qt would otherwise derive a greyed one
        // from it and dim the half-transparent arrow a second time.
        icon.addPixmap(pixmap, QIcon::Disabled);
        button->setIcon(icon);
    };
    arrow(m_previous, QStringLiteral("chevron.left"), page.previousEnabled());
    arrow(m_next, QStringLiteral("chevron.right"), page.nextEnabled());
}

bool CompactSearchPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_field)
            m_model.searchTapped(SearchPageModel::TapTarget::SearchField);
        else if (watched == m_line)
            m_model.searchTapped(SearchPageModel::TapTarget::ResultLine);
    }
    // The event is passed on after a tap too, so the field or label still handles the release
    // itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace toolbars
