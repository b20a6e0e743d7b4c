#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace persistence {
class Note;
}

namespace pages {

class NoteSlicePages;

// Pictures of a note's pages for the strip and the grid, drawn from the slices that store them (from
// the import's copy while the import still stores them, NoteSlicePages::shownOf); the pages are read once
// per pdftoken. Runs on the queue of the note's context (the main thread for the
// main context's note).
class NoteThumbnailSource {
public:
    NoteThumbnailSource();
    ~NoteThumbnailSource();
    void setNote(std::shared_ptr<persistence::Note> note);
    // Takes pages already read for `token` (for example by the grid's model), used while the note's
    // pdftoken is still that token; nothing changes for a null reader.
    void adoptSlices(std::shared_ptr<NoteSlicePages> slices, const QString &token);
    // The pages at `scale` (of their point size, at a device pixel ratio of 2), drawn together; one
    // result per index, nothing for a page that cannot be drawn.
    std::vector<std::optional<QImage>> thumbnails(const QList<int> &indices, double scale);

private:
    std::shared_ptr<persistence::Note> m_note;
    std::shared_ptr<NoteSlicePages> m_slices;
    QString m_token;
};

}  // namespace pages
