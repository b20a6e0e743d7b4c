/*
 * Decides which icon, if any, a folder cell draws; the overload taking a folder only unpacks the
 * stored attributes and leaves the choice to the first one.
 */
#include "library/FolderCellIcon.h"

#include "persistence/entities/LibraryEntities.h"

namespace library {

std::optional<FolderCellIcon> folderCellIcon(int iconType, const QString &iconName, qint64 iconColor)
{
    if (iconName.isEmpty())
        return std::nullopt;
    switch (iconType) {
    case 1:
        // Each shift brings one channel down to the low byte: 0xFF336699 gives red 0x33 (51),
        // green 0x66 (102) and blue 0x99 (153).
        return FolderCellIcon{FolderCellIcon::Kind::Symbol, iconName,
                              QColor(int((iconColor >> 16) & 0xFF), int((iconColor >> 8) & 0xFF), int(iconColor & 0xFF))};
    case 2:
        return FolderCellIcon{FolderCellIcon::Kind::Emoji, iconName, QColor()};
    default:
        return std::nullopt;
    }
}

std::optional<FolderCellIcon> folderCellIcon(const persistence::Folder &folder)
{
    // The 32-bit attribute holds the packed colour bit for bit: read it back unsigned.
    return folderCellIcon(folder.icon_type(), folder.icon_name().value_or(QString()),
                          qint64(quint32(folder.icon_color())));
}

}  // namespace library
