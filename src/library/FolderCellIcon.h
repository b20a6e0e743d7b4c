#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace persistence {
class Folder;
}

namespace library {

// The icon a folder cell shows beside its title, from the folder's stored `icon_type`, `icon_name` and
// `icon_color`: type 1 a symbol tinted with the opaque colour of the low 24 bits of `icon_color` (red in
// bits 16 to 23, green 8 to 15, blue 0 to 7; the alpha byte is not read), type 2 the emoji `icon_name`
// (no tint). Any other type, or an empty name, shows no icon of its own.
struct FolderCellIcon {
    enum class Kind { Symbol, Emoji };
    Kind kind = Kind::Symbol;
    QString name;
    QColor tint;  // symbols only

    friend bool operator==(const FolderCellIcon &, const FolderCellIcon &) = default;
};

std::optional<FolderCellIcon> folderCellIcon(int iconType, const QString &iconName, qint64 iconColor);
std::optional<FolderCellIcon> folderCellIcon(const persistence::Folder &folder);

}  // namespace library
