/*
 * Fills the family and face columns with rows made of two layers: a list item that holds the name
 * as text, and a row view on top that draws it. A shared delegate paints the background without
 * the text, which would otherwise appear twice. Both fill functions discard the old rows first, so
 * they can be called again at will.
 */
#include "textstyles/FontPickerRows.h"

#include "textstyles/FontCatalogue.h"
#include "toolbars/pickers/FontPickerViews.h"

#include <QApplication>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace textstyles {

namespace {

constexpr int kRowHeight = 32;
constexpr double kRowFontPixels = 17;

// Draws a row's background and selection only: its row view draws the name.
class RowBackgroundDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The text is removed from a copy of the option only; the item keeps its name for whoever
        // reads it.
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        shown.text.clear();
        shown.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
    }
};

void useRowBackgroundDelegate(QListWidget &column)
{
    // A column filled again keeps its delegate. setItemDelegate() takes no ownership, so the
    // column is made its parent.
    if (!dynamic_cast<RowBackgroundDelegate *>(column.itemDelegate()))
        column.setItemDelegate(new RowBackgroundDelegate(&column));
}

QFont faceFont(const FontFace &face)
{
    // The size stays 0 here; addRow() gives the row view its size through mFontSize.
    return text::Font{face.family, 0, face.weight, face.italic}.toQFont();
}

QListWidgetItem *addRow(QListWidget &column, const QString &name, toolbars::FontPickerCellView *view)
{
    auto *item = new QListWidgetItem(name, &column);
    item->setSizeHint(QSize(0, kRowHeight));
    view->mFontSize = kRowFontPixels;
    // Clicks pass through to the list, which selects the row.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setContentsMargins(6, 0, 6, 0);
    column.setItemWidget(item, view);
    return item;
}

}  // namespace

void fillFamilyRows(QListWidget &column, const QStringList &families, const FontCatalogue &catalogue)
{
    useRowBackgroundDelegate(column);
    column.clear();
    for (const QString &family : families) {
        auto *view = new toolbars::FontPickerCellView;
        const auto faces = catalogue.facesOfFamily(family);
        // A family without faces is shown by its own name and gets no resolved font.
        view->setFont(family, faces.isEmpty() ? family : faces.first().name);
        if (!faces.isEmpty())
            view->setResolvedFont(faceFont(faces.first()));
        addRow(column, family, view);
    }
}

void fillFaceRows(QListWidget &column, const QString &family, const FontCatalogue &catalogue)
{
    useRowBackgroundDelegate(column);
    // Clearing can change the current row, so an owner that reacts to that signal has to block it
    // around this call.
    column.clear();
    for (const FontFace &face : catalogue.facesOfFamily(family)) {
        auto *view = new toolbars::FontPickerRightView;
        view->setFont(family, face.name);
        // A regular face is named like its family: it reads "Regular", as the face names of the
        // others read their style.
        view->mFontType = FontCatalogue::faceDisplayName(face.name, family);
        view->setResolvedFont(faceFont(face));
        // The item text is the display name, such as "Regular", and not the full face name. An
        // owner finds the face by its row, which follows the order of facesOfFamily().
        addRow(column, view->mFontType, view);
    }
}

}  // namespace textstyles
