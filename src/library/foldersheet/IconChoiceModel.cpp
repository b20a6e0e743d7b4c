/*
 * Feeds an icon grid from a flat list of names or emojis and draws each picture on first request.
 * data() fills a cache keyed by the entry's text, which setTint() empties.
 */
#include "library/foldersheet/IconChoiceModel.h"

#include "library/foldersheet/FolderIcon.h"
#include "ui/components/symbols/SFSymbol.h"

#include <QPixmap>

namespace foldersheet {

IconChoiceModel::IconChoiceModel(Kind kind, QObject *parent) : QAbstractListModel(parent), m_kind(kind)
{
}

void IconChoiceModel::setEntries(const QStringList &entries)
{
    // An equal list skips the reset, which would clear the view's selection.
    if (entries == m_entries)
        return;
    beginResetModel();
    // The cache stays, since its keys are entries and not rows, so a changed search reuses
    // pictures already drawn.
    m_entries = entries;
    endResetModel();
}

void IconChoiceModel::setTint(const QColor &tint)
{
    if (m_kind != Kind::Symbols || tint == m_tint)
        return;
    m_tint = tint;
    // The tint is baked into the pictures, so they must go before the view asks again.
    m_icons.clear();
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {Qt::DecorationRole});
}

int IconChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant IconChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const QString &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return entry;
    case Qt::DecorationRole: {
        auto found = m_icons.constFind(entry);
        if (found != m_icons.constEnd())
            return *found;
        QIcon icon;
        QPixmap picture;
        if (m_kind == Kind::Emojis)
            picture = QPixmap::fromImage(imageFromEmoji(entry));
        else if (auto symbol = components::systemImageNamed(entry, {}, m_tint))
            picture = symbol->pixmap(64, 64);
        // The chosen cell shows the picture as it is (the grid marks the cell behind it).
        icon.addPixmap(picture, QIcon::Normal);
        // Without a Selected pixmap of its own, QIcon would have the style generate one.
        icon.addPixmap(picture, QIcon::Selected);
        // A name without a symbol is cached too, as an empty picture.
        m_icons.insert(entry, icon);
        return icon;
    }
    default:
        return {};
    }
}

}  // namespace foldersheet
