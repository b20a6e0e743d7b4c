#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace store {
class ManagedObjectContext;
}
namespace persistence {
class Folder;
}

namespace librarytree {

// One row of the folder sidebar: "All Notes", a folder or a tag.
struct TreeItem {
    QString identifier;
    QString name;
    QString detail;  // the number of notes shown beside the name, as decimal text
    std::shared_ptr<persistence::Folder> folder;  // none for "All Notes" and tags
    std::vector<TreeItem> items;
};

// A top-level row: "Folders" or "Tags".
struct TreeSection {
    QString identifier;
    QString name;
    std::vector<TreeItem> items;
};

inline constexpr const char *kAllNotesIdentifier = "allnotebook";

// The sidebar's tree model: "Folders" ("All Notes", then the folder hierarchy with each folder's
// number of notes by `parenttag`, siblings by `order` descending, the Trash left out) and "Tags". A
// rebuild keeps the selected identifier when a row still has it.
class FolderTreeSource {
public:
    FolderTreeSource();

    // Reads the folders again. Each folder is shown once, also when the stored parent tags make a cycle.
    void rebuild(store::ManagedObjectContext &context);
    // The tags, in the tag store's order: name and number of entries.
    void setTags(const std::vector<std::pair<QString, int>> &tags);

    const std::vector<TreeSection> &sections() const { return m_sections; }
    const TreeItem *find(const QString &identifier) const;

    // The selected row's identifier; none when nothing is selected.
    const std::optional<QString> &selection() const { return m_selection; }
    // Selects the row with the identifier; false (selection unchanged) when no row has it.
    bool select(const QString &identifier);
    void clearSelection() { m_selection.reset(); }

private:
    std::vector<TreeSection> m_sections;
    std::optional<QString> m_selection;
};

}  // namespace librarytree
