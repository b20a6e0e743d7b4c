#pragma once

#include "platform/pdf/Annotation.h"
#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTransform>

#include <chrono>
#include <memory>
#include <vector>

namespace pdf {

struct VectorDrawingParts;
struct InvisibleTextLine;
namespace detail {
struct ImportedForm;
}

// Where a page lies and how it is turned, in points of PDF user space (y grows upwards).
struct PageGeometry {
    // Normalised (left < right, bottom < top). A missing, malformed or empty media box reads as
    // US Letter (612 x 792) at the origin, as PDF viewers show such pages.
    QRectF mediaBox;
    // The crop box clipped to the media box; the media box when there is none or it lies outside.
    QRectF cropBox;
    // Clockwise quarter turns applied when the page is shown: 0, 90, 180 or 270.
    int rotation = 0;

    // The media box's size as the page is shown: width and height exchanged for 90 and 270.
    QSizeF displayedMediaSize() const;
    // Maps page space onto the page as shown: the rotation applied and the media box's lower-left
    // corner moved to the origin, so the media box covers (0, 0) .. displayedMediaSize().
    QTransform uprightTransform() const;
};

// A PDF document held in memory and edited through qpdf. Bytes are the source of truth: open one
// from bytes, change it, write it back to bytes. Not thread-safe, not even for const use (reading
// pages may load objects lazily); use each document on one thread at a time.
class Document {
public:
    // Who wrote the bytes a document is read from: a file from outside (the user's), or this program
    // (a stored slice, a copy). An error's detail names objects (and offsets) of the user's file only;
    // in a document this program made, their numbers are not the file's: they are left out, except
    // for a stream copied from a file whose origin was marked (markStreamOrigins), which is named by
    // its object in that file.
    enum class Origin { OutsideFile, OwnCopy };

    // Parses the bytes. Damaged files that qpdf can repair open with warnings(); files it cannot
    // read give Error::Code::Damaged, files that need a password Error::Code::Encrypted.
    static Result<Document> fromBytes(const QByteArray &bytes, Origin origin = Origin::OutsideFile);
    // A new document without pages (made by this program, as Origin::OwnCopy).
    static Document createEmpty();

    Document(Document &&other) noexcept;
    Document &operator=(Document &&other) noexcept;
    ~Document();

    int pageCount() const;
    // The page's boxes and turn. PageOutOfRange outside the pages; Damaged for a page object qpdf could
    // not read (kept in the page tree as null), which callers treat as an unreadable page.
    Result<PageGeometry> pageGeometry(int index) const;

    // A number no other document of this process has had: kept when the document is moved, never
    // reused after it is destroyed; every document made (copies included) gets its own.
    quint64 identity() const;

    // The whole document as PDF bytes. Streams that carry a filter are written as they are (not
    // decoded and encoded again), streams without one are compressed.
    Result<QByteArray> toBytes() const;
    // The same bytes written into the open device, without holding them all in memory. WriteFailed when
    // the device does not take them (what it took stays there).
    Result<void> writeTo(QIODevice &device) const;

    // Appends a page of the given size (points, no rotation) whose content draws the media box of
    // page sourceIndex of source upright, its rotation applied, with the lower-left corner at the
    // new page's origin. The page is drawn through a form XObject of its content; annotations are
    // not part of a page's content and are not carried over. source may be this document. A page whose
    // content does not decode gives Error::Code::Damaged and leaves this document unchanged.
    Result<void> appendRedrawnPage(const Document &source, int sourceIndex, const QSizeF &pageSize);

    // Appends an empty page of the given size (points); InvalidArgument for a size that is not
    // finite and positive.
    Result<void> appendBlankPage(const QSizeF &pageSize);

    // Copies page sourceIndex of source verbatim (content, resources, annotations and the form
    // fields they carry, inherited attributes made the page's own) and inserts the copy before page
    // atIndex; atIndex == pageCount() appends. source may be this document. PageOutOfRange for
    // either index out of range; Damaged when the page cannot be read. On an error nothing changes.
    Result<void> insertPageCopy(const Document &source, int sourceIndex, int atIndex);

    // Makes this document what a new document given a copy of each of its pages in turn would be,
    // without copying them: the catalog keeps only a page tree holding every page directly (inherited
    // attributes made the pages' own), the trailer loses the information dictionary and the identifier,
    // and what no page reaches is no longer written. False, with nothing changed, for a protected
    // document (its encryption is bound to its identifier) and one with a page qpdf could not read:
    // copying their pages is the way then. Damaged
    // when the page tree cannot be read, which a copy of its pages would meet too; the document may then
    // be changed in part.
    Result<bool> keepPagesOnly();

    // For a document whose pages are copies of `count` pages of `source` from page `first` on, in
    // order (a part of it written alone): gives it the page labels and the outline entries of those
    // pages. The labels continue as in the source from page 0 on; each outline entry leading to one of
    // those pages becomes a top-level entry leading to its copy, in the source's reading order (entries
    // leading elsewhere are left out). A source without labels or outline leaves this document without
    // them. PageOutOfRange when the range lies outside either document; Damaged when the source's
    // labels or outline cannot be read. On an error nothing changes.
    Result<void> copyNavigation(const Document &source, int first, int count);
    // Removes page index; PageOutOfRange leaves the document unchanged.
    Result<void> removePage(int index);
    // Sets page index's /Rotate to degrees, which must be a multiple of 90 (any sign); it is stored
    // as 0, 90, 180 or 270. InvalidArgument for other values.
    Result<void> setPageRotation(int index, int degrees);
    // The page's own single-page encoding: a new document holding only a copy of page index, written
    // as toBytes() writes. Its size is what a page weighs when pages are packed into files.
    Result<QByteArray> singlePageBytes(int index) const;
    // Appends a copy of page sourceIndex of source (as insertPageCopy does) and gives what the page
    // weighs alone: source.singlePageBytes(sourceIndex).size(), found by writing this document into a
    // counter with only the new page in its page tree, so the page is copied once where measuring it in
    // a document of its own copies it twice. For a document whose pages sit directly under the root of
    // its page tree, as in one this program assembled. PageOutOfRange, or Damaged when the page cannot be
    // read, leave the document unchanged; WriteFailed when it cannot be written (the page then stays
    // appended, as it is readable; removePage takes it away).
    Result<qint64> appendMeasuredPageCopy(const Document &source, int sourceIndex);
    // Makes the pages share one object for each resource (font, picture, colour space, pattern, form)
    // that several pages hold copies of, equal in every value and byte, as pages assembled from separately
    // written parts do (each part carries its own copy of what its pages use): the document is then
    // written with one copy. What a page's resource dictionary reaches is merged; pages, their content
    // and their annotations are not. Gives the number of objects no page reaches any more. Damaged when
    // a resource cannot be read; the document may then be merged in part, and draws as before.
    Result<int> mergeDuplicateResources();
    // Whether any page has annotations or the document has an interactive form.
    bool hasAnnotationsOrForm() const;
    // Removes every annotation of every page, and the document's interactive form with the fields
    // the widget annotations carried.
    Result<void> removeAnnotationsAndFormFields();
    // The same, except for the annotations a viewer leaves off the screen (flagged Hidden or NoView):
    // they stay on their pages with their flags, and the fields of such widgets in the interactive
    // form (their parents keeping only such kids), which otherwise goes too.
    Result<void> removeShownAnnotationsAndFormFields();
    // An independent copy, read back from toBytes() (as Origin::OwnCopy).
    Result<Document> copy() const;
    // For a document read from the user's file: gives the content stream of every page (the streams
    // this program decodes itself; pictures and fonts are read by poppler, whose errors name no object)
    // a private dictionary key naming its object in the file (/IWObj [number generation]), one pass over
    // the pages without reading any other object. The key goes along into every copy of the
    // stream (pages copied into slices, documents assembled from them, written and read back), so an
    // error about the stream in a copy names the file's object instead of the copy's own number. A key
    // the file already carries (a file this program exported, read again) is replaced, since it names
    // objects of another file. A document this program made (Origin::OwnCopy) is left as it is; a page
    // that cannot be read is skipped (copying it fails later on its own).
    void markStreamOrigins();

    // What the document's owner allows (files opened without a password may still restrict them).
    struct Permissions {
        bool allowsChanges = true;
        bool allowsFormFieldEntry = true;
    };
    Permissions permissions() const;

    // Whether the document is written encrypted: a file opened with encryption (an owner password
    // restricting what may be done, say) keeps it, and a document assembled from pages copied out of
    // a protected one (insertPageCopy into a document without protection of its own) takes that
    // protection over, permissions included. removeProtection() writes the document without any.
    bool isProtected() const;
    void removeProtection();

    // Annotations (AnnotationReading.cpp).
    // The annotations of page pageIndex in /Annots order, each with its indexOnPage. Entries that are
    // not dictionaries are skipped; an annotation whose /Rect is missing, not finite, inverted beyond
    // repair or absurdly large is still listed (so it can be left alone) with an empty rect. Absurd is
    // a coordinate beyond ±1e6 points; points of ink, lines and quadrilaterals beyond it are dropped
    // too. An entry that breaks while it is read is listed with its subtype alone. Damaged when the
    // page's /Annots cannot be read at all.
    Result<std::vector<Annotation>> annotations(int pageIndex) const;
    // Removes the annotations at the given /Annots positions of page pageIndex (and, for widgets, their
    // fields from the interactive form, with parent fields left without any widget). The page gets an
    // /Annots array of its own, so pages sharing one keep theirs. Positions out of range are ignored.
    Result<void> removeAnnotations(int pageIndex, const std::vector<int> &indicesOnPage);
    // The normal appearance of one annotation drawn alone into a transparent picture of its rect at
    // scale (devicePixelRatio = scale), in page space as stored (the page's rotation not applied), its
    // /Matrix and /BBox fitted to the rect as PDF viewers place appearances. RenderFailed when it has no
    // appearance or no area; InvalidArgument when the picture would exceed maximumPixels (decided from
    // the numbers, before anything is allocated), for a scale that is not finite and positive, or when
    // there is no such annotation; Damaged when the appearance does not decode. Drawn from a one-page
    // copy holding only the appearance, within the budget kept from outside poppler too (renderGuarded):
    // TimedOut when the drawing overruns it and is given up, which blocks the caller no longer than the
    // budget and its overrun allowance.
    // The normal appearance alone as the bytes of a one-page PDF whose media box is the annotation's
    // rectangle at the origin, fitted as renderAnnotationAppearance draws it; the same failures (the size
    // checked at scale against maximumPixels).
    Result<QByteArray> annotationAppearanceBytes(int pageIndex, int indexOnPage, double scale = 1,
                                                 qint64 maximumPixels = qint64(1) << 40) const;
    // The same for one state of the normal appearance, whichever the annotation shows: the entry
    // `state` (without slash) of an /AP /N holding one appearance per state, as check boxes and radio
    // buttons have them. RenderFailed too when /N holds no such state (or a single appearance).
    Result<QByteArray> annotationStateAppearanceBytes(int pageIndex, int indexOnPage,
                                                      const QString &state) const;
    // One annotation's picture is a small thing; one that takes longer than this to draw is damaged.
    static constexpr std::chrono::milliseconds kAppearanceBudget{5000};
    Result<QImage> renderAnnotationAppearance(int pageIndex, int indexOnPage, double scale, qint64 maximumPixels,
                                              std::chrono::milliseconds budget = kAppearanceBudget) const;
    // A one-page PDF whose empty page (page pageIndex's media box) holds only a copy of the annotation
    // at indexOnPage; a widget takes its field along as a field of its own (inherited entries made its
    // own, its full name as /T) in the copy's interactive form. Objects the annotation refers to are
    // copied, pages are not. InvalidArgument when there is no such annotation.
    Result<QByteArray> singleAnnotationBytes(int pageIndex, int indexOnPage) const;

    // Annotations (AnnotationWriting.cpp).
    // Adds the annotation to page pageIndex with an appearance stream (appearanceDrawing, or a plain
    // one made for the kind); widgets also join the document's interactive form.
    // Written: /Rect, /F (Print when flags is 0), /C and /IC unless missing or fully transparent (/CA for
    // a translucent /C), /BS, /Contents, /NM, /DA (its font one of the standard fonts, which the form's
    // /DR then holds), /Q for free text, /InkList, /L with /LE, /QuadPoints (markup without any covers
    // its rectangle), /A (a go-to names a page of this document; one to a missing page is left out).
    // Widgets join the field of their full name ("parent.child"), made with its parents when missing;
    // widgets of one name share the field, and a radio button that is on makes its state the field's
    // value. Check boxes and radio buttons get their on and off states from stateAppearances, else the
    // writer's own, and never appearanceDrawing; text and choice fields without drawing get qpdf's
    // appearance of their value, a password field as many asterisks. A list with several rows chosen
    // (WidgetField::selection) is written as one that lets several be chosen.
    // Free text without default appearance gets 12-point Helvetica in black.
    // PageOutOfRange, InvalidArgument (no subtype, a rectangle that is not finite, a widget without its
    // field) and Damaged (a drawing or state drawing that is not a PDF) leave the document unchanged.
    Result<void> addAnnotation(int pageIndex, const Annotation &annotation);

    // Page overlays (PageOverlay.cpp).
    // Draws the only page of the one-page PDF drawing over page pageIndex as a form XObject (vectors
    // stay vectors), its media box mapped onto the page as shown (displayedMediaSize at the origin).
    // The page's own content stays as it is, closed in q/Q. PageOutOfRange, or Damaged for a drawing
    // that is not a PDF, leave the document unchanged.
    Result<void> overlayPage(int pageIndex, const QByteArray &drawing);
    // The same, with the drawing's media box fitted to `rect` in the page's own space (as stored, y up)
    // instead of to the whole page: an annotation's appearance drawn into the page where it stood.
    Result<void> overlayPage(int pageIndex, const QByteArray &drawing, const QRectF &rect);
    // A vector drawing laid over the whole page as the first form does, made into the page's form
    // directly instead of through a PDF of its own.
    Result<void> overlayPage(int pageIndex, const VectorDrawingParts &drawing);
    // The same for a page whose geometry the caller has read already (pageGeometry, or a NoteLayout of
    // this document): a thousand pages drawn on are not read twice.
    Result<void> overlayPage(int pageIndex, const VectorDrawingParts &drawing, const PageGeometry &geometry);

    // Invisible text (InvisibleText.cpp): the lines' words written into the page's content as text that
    // is not drawn (render mode 3) over what the page shows, each word stretched across its box's width
    // at its line's height, so that search, selection and copying find them where the boxes are. Boxes
    // as InvisibleText.h gives them (the page as shown, y downwards). PageOutOfRange leaves the document
    // unchanged.
    Result<void> addInvisibleText(int pageIndex, const std::vector<InvisibleTextLine> &lines);

    // What qpdf warned about so far (repairs of damaged files, skipped objects); never printed.
    QStringList warnings() const;

private:
    friend class OverlayUpdate;  // writes the document, then reads its pages for an update of the bytes
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    Result<void> overlayPageAt(int pageIndex, const QByteArray &drawing, const std::optional<QRectF> &rect);
    // The normal appearance of the state named (the one shown without a name) as a one-page PDF.
    Result<QByteArray> appearanceBytes(int pageIndex, int indexOnPage, const std::optional<QString> &state,
                                       double scale, qint64 maximumPixels) const;
    Result<void> placeForm(int pageIndex, const PageGeometry &geometry, const detail::ImportedForm &form,
                           const std::optional<QRectF> &rect);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace pdf
