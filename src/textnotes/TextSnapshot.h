#pragma once

#include "persistence/entities/TextNoteEntities.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>

namespace textnotes {

// What the text list shows: the note's paragraphs that are not hidden by a collapsed toggle (`main`),
// the paragraphs of a replay (`temp`), and the items whose cells must be configured again.
class TextSnapshot {
public:
    TextSnapshot() = default;
    explicit TextSnapshot(QList<std::shared_ptr<persistence::TParagraph>> mainItems,
                          QList<std::shared_ptr<persistence::TParagraph>> tempItems = {});

    const QList<std::shared_ptr<persistence::TParagraph>> &main() const { return m_main; }
    const QList<std::shared_ptr<persistence::TParagraph>> &temp() const { return m_temp; }
    int itemCount() const { return int(m_main.size() + m_temp.size()); }
    void setTemp(QList<std::shared_ptr<persistence::TParagraph>> items) { m_temp = std::move(items); }

    // The item of the paragraph in `main`; none when not shown.
    std::optional<int> indexOf(const persistence::TParagraph *paragraph) const;
    bool contains(const persistence::TParagraph *paragraph) const { return m_index.contains(paragraph); }
    std::shared_ptr<persistence::TParagraph> paragraphAt(int item) const;

    void insertAfter(const persistence::TParagraph *anchor, const QList<std::shared_ptr<persistence::TParagraph>> &items);
    void remove(const persistence::TParagraph *paragraph);

    void reload(const persistence::TParagraph *paragraph) { m_reloaded.insert(paragraph); }
    bool isReloaded(const persistence::TParagraph *paragraph) const { return m_reloaded.contains(paragraph); }
    const QSet<const persistence::TParagraph *> &reloadedItems() const { return m_reloaded; }

private:
    void reindex();

    QList<std::shared_ptr<persistence::TParagraph>> m_main;
    QList<std::shared_ptr<persistence::TParagraph>> m_temp;
    QHash<const persistence::TParagraph *, int> m_index;
    QSet<const persistence::TParagraph *> m_reloaded;
};

// The shown paragraphs of a note read in reading order: a collapsed toggle hides the following paragraphs
// of its own column that are indented deeper than it. Items marked `shouldReload` are reloaded.
TextSnapshot snapshotOfParagraphs(const QList<std::shared_ptr<persistence::TParagraph>> &allParagraphs,
                                  const QList<std::shared_ptr<persistence::TParagraph>> &tempParagraphs = {});

// The column a paragraph sits in (through its group), or null.
std::shared_ptr<persistence::TColumn> columnOf(const persistence::TParagraph &paragraph);

}  // namespace textnotes
