#pragma once

#include "environment/Environment.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace persistence {

class Annotation;
class EntityFactories;
class Note;
class NotePDFStorage;

// Frames of a notebook's laid-out text: blocks and paragraph cells by record name.
struct TextLayoutFrames {
    QHash<QString, QRectF> blockFrames;
    QHash<QString, QRectF> cellFrames;
};

// The text list lays a notebook's text out; the text-note subsystem implements this.
class NotebookTextLayout {
public:
    virtual ~NotebookTextLayout() = default;
    // The note's text laid out in a frame of the width: its text width and its laid-out height.
    virtual QSizeF laidOutTextSize(const Note &note, double width) = 0;
    virtual TextLayoutFrames textLayoutFrames(const Note &note, double width) = 0;
};

// Where a note's pages and annotations sit on its long scroll: pages stacked from the top without
// gaps, in points, y growing downwards. Annotations keep rectangles in that space and follow page
// changes through the two moves below. Runs on the note's context queue; saves nothing.
class NotePageGeometry {
public:
    // How an annotation's rectangle is stored; by default its four bound attributes are written.
    // The annotation layer passes its own, which also carries shape frames and connector ends along.
    using AnnotationMove = std::function<void(Annotation &, const QRectF &)>;

    NotePageGeometry(const NotePDFStorage &storage, NotebookTextLayout *textLayout = nullptr,
                     AnnotationMove move = {});

    // With a pdftoken: one rectangle (0, y, displayed width, displayed height) per stored page,
    // left-aligned: pdf::NoteLayout's pages moved to x = 0 (a page that cannot be read keeps its
    // default-size slot); none when the pages cannot be assembled. Without: a notebook's text laid out
    // at the width cut into pages of pageHeight (ceil(height / pageHeight) pages of the text width, laid
    // out as pdf::NoteLayout lays out pages of that size); none without a text layout.
    QList<QRectF> pageFrames(const Note &note, double width, double pageHeight = app::Environment::PAGEHEIGHT) const;
    TextLayoutFrames textLayoutFrames(const Note &note, double width) const;

    // Moves every ungrouped annotation and every grouping group (with its members) sideways by
    // (new - old) / 2.
    void repositionAnnotations(Note &note, double oldWidth, double newWidth) const;
    // Moves every ungrouped annotation and grouping group (with its members) whose top is at or below y
    // down by delta.
    void shiftAnnotationsBelow(Note &note, double y, double delta) const;

    // Tidies a notebook's text blocks after pages were copied or moved. Blocks without any paragraph
    // are deleted; then each block of one column takes over the paragraphs of the block of one column
    // that follows it, which is deleted, until no two such blocks are neighbours. Taken-over paragraphs
    // go into paragraph groups of the receiving column with room (from `factories`), behind its last
    // paragraph and in their own order, each a random 1 to 99 above the one before. Every deleted block
    // is tombstoned first. Nothing happens for a note outside a context.
    void normalizeTextBlocks(Note &note, EntityFactories &factories) const;

private:
    void moveAnnotations(Note &note, const std::optional<float> &fromY, const QPointF &offset) const;

    const NotePDFStorage &m_storage;
    NotebookTextLayout *m_textLayout;
    AnnotationMove m_move;
};

}  // namespace persistence
