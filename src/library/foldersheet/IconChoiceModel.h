#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QStringList>

namespace foldersheet {

// The items of an icon grid of the folder sheet: symbol names drawn as their tinted pictures, or emojis
// drawn as text pictures. Pictures are made when a cell first asks for one and kept until the list or
// the tint changes, so a grid of 1,658 symbols draws only what is on screen.
class IconChoiceModel : public QAbstractListModel {
public:
    enum class Kind { Symbols, Emojis };

    IconChoiceModel(Kind kind, QObject *parent = nullptr);

    void setEntries(const QStringList &entries);
    const QStringList &entries() const { return m_entries; }
    // Symbols only: the colour their pictures are drawn in.
    void setTint(const QColor &tint);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Kind m_kind;
    QStringList m_entries;
    QColor m_tint = Qt::black;
    mutable QHash<QString, QIcon> m_icons;
};

}  // namespace foldersheet
