/*
 * Draws page pictures from a cached slice reader, which is either handed in beforehand or made on
 * demand, and which is replaced once the note's pdftoken differs from the one kept with it.
 */
#include "pages/views/NoteThumbnailSource.h"

#include "pages/GridThumbnails.h"
#include "pages/NotePageSlots.h"

#include "persistence/entities/Note.h"

namespace pages {

NoteThumbnailSource::NoteThumbnailSource() = default;
NoteThumbnailSource::~NoteThumbnailSource() = default;

void NoteThumbnailSource::setNote(std::shared_ptr<persistence::Note> note)
{
    m_note = std::move(note);
    m_slices.reset();
}

void NoteThumbnailSource::adoptSlices(std::shared_ptr<NoteSlicePages> slices, const QString &token)
{
    if (!slices)
        return;
    m_slices = std::move(slices);
    m_token = token;
}

std::vector<std::optional<QImage>> NoteThumbnailSource::thumbnails(const QList<int> &indices, double scale)
{
    // Without a usable note the answer still has one empty entry per index: three indices give
    // three empty results, so results and indices keep matching.
    if (!m_note || m_note->isDeleted())
        return std::vector<std::optional<QImage>>(size_t(indices.size()));
    const QString token = m_note->pdftoken().value_or(QString());
    if (!m_slices || token != m_token) {
        m_slices = std::make_shared<NoteSlicePages>(NoteSlicePages::shownOf(*m_note));
        m_token = token;
    }
    const pdf::NoteLayout layout = m_slices->layout();
    return gridThumbnails(*m_note, *m_slices, layout, indices, scale);
}

}  // namespace pages
