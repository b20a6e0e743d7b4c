#pragma once

#include "persistence/entities/CoreObject.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QLocale>

#include <atomic>
#include <chrono>
#include <functional>

namespace pdf {
class Document;
}

namespace persistence {

class AnnotationGroup;
class FolderGroup;
class HistoryGroup;
class PDFSliceGroup;
class Recording;
class TBlock;
class TParagraph;

// The plain text of a paragraph's stored attributed text (`textData`); nothing when it does not decode.
using PlainTextReader = std::function<std::optional<QString>(const QByteArray &textData)>;

// One document of the library: a PDF document or a notebook. Its pages, annotations, text blocks,
// history and recordings hang below it.
class Note : public CoreObject {
public:
    STORE_ENTITY(Note)
    STORE_OPTIONAL_ATTRIBUTE(QString, name, setName)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_OPTIONAL_ATTRIBUTE(QString, orgpath, setOrgpath)
    STORE_OPTIONAL_ATTRIBUTE(QString, pdftoken, setPdftoken)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, coverpdf, setCoverpdf)
    STORE_OPTIONAL_ATTRIBUTE(int, coverIndex, setCoverIndex)
    STORE_OPTIONAL_ATTRIBUTE(bool, isNotebook, setIsNotebook)
    STORE_OPTIONAL_ATTRIBUTE(bool, locked, setLocked)
    STORE_OPTIONAL_ATTRIBUTE(bool, allowsFormFieldEntry, setAllowsFormFieldEntry)
    STORE_OPTIONAL_ATTRIBUTE(QDateTime, deletedDate, setDeletedDate)
    STORE_OPTIONAL_ATTRIBUTE(QString, deletedFolderID, setDeletedFolderID)
    STORE_OPTIONAL_ATTRIBUTE(QString, parenttag, setParenttag)
    STORE_OPTIONAL_ATTRIBUTE(float, cvWidth, setCvWidth)
    STORE_OPTIONAL_ATTRIBUTE(QString, watermarkAll, setWatermarkAll)
    STORE_OPTIONAL_ATTRIBUTE(QString, watermarkPages, setWatermarkPages)
    STORE_OPTIONAL_ATTRIBUTE(QString, snnotename, setSnnotename)
    STORE_OPTIONAL_ATTRIBUTE(QString, sndescription, setSndescription)
    STORE_OPTIONAL_ATTRIBUTE(QString, snoriginaluser, setSnoriginaluser)
    STORE_OPTIONAL_ATTRIBUTE(QString, snoriginalrecordname, setSnoriginalrecordname)
    STORE_OPTIONAL_ATTRIBUTE(int, snpagescount, setSnpagescount)
    STORE_OPTIONAL_ATTRIBUTE(int, snlikescount, setSnlikescount)
    STORE_OPTIONAL_ATTRIBUTE(int, sncommentscount, setSncommentscount)
    STORE_OPTIONAL_ATTRIBUTE(int, sndownloadcount, setSndownloadcount)
    STORE_OPTIONAL_ATTRIBUTE(bool, sniseditorchoice, setSniseditorchoice)
    STORE_OPTIONAL_ATTRIBUTE(int, snstatus, setSnstatus)
    STORE_TO_ONE(FolderGroup, parent, setParent)
    STORE_TO_MANY(PDFSliceGroup, pdfgroups)
    STORE_TO_MANY(AnnotationGroup, annotationgroups)
    STORE_TO_MANY(TBlock, blocks)
    STORE_TO_MANY(HistoryGroup, historygroups)
    STORE_TO_MANY(Recording, recordings)

    // The title shown for the note: a PDF document's name; else the first paragraph's text without its
    // leading blanks and tabs; else "Handwritten Note" when an ink stroke lies on it; else "Note " and
    // the creation time in the locale's short date and time formats. Paragraph text is read with
    // TParagraph::attributedText, or with `plainText` where one is given.
    QString displayName(const QLocale &locale = QLocale()) const;
    QString displayName(const PlainTextReader &plainText, const QLocale &locale = QLocale()) const;
    // Whether the note holds handwriting: an ink stroke ("/BeautyInk") among its annotations, counted
    // in its context (unsaved strokes included). False for a note without context or record name.
    bool holdsHandwriting() const;

    // The blocks by ascending `order`, without those deleted in the context.
    QList<std::shared_ptr<TBlock>> sortedBlocks() const;
    // Every paragraph in reading order: block by block, column by column.
    QList<std::shared_ptr<TParagraph>> allParagraphs() const;

    // The cached thumbnail, in the "Thumb" row keyed by the record name: saving replaces the first row's
    // image (JPEG, quality 90) or adds a row; reading gives a null image without a row or a record name;
    // deleting removes every row. None of them saves the context.
    void saveThumbnail(const QImage &image) const;
    QImage thumbnailImage() const;
    void deleteThumbnails() const;

    // The cover's first page as a picture of its media box at one pixel per point, turned as the page
    // is shown (612 × 792 turned by 90 degrees gives 792 × 612), drawn from `cover` when given, else from
    // `coverpdf`. With neither, or with bytes that are no readable PDF with a page, a white picture of
    // the default page size (Environment::PAGEWIDTH × PAGEHEIGHT). A page that cannot be drawn gives the
    // placeholder picture of its size; an oversized page is refused by the renderer's caps and also gives
    // the white default. Poppler draws on a thread of its own, which the calling thread waits for at
    // most `budget` (and a small allowance): a page that takes longer, or whose drawing is stopped by
    // raising `cancelled` (not owned; may be null), gives its placeholder picture too.
    QImage coverThumbnail(const std::optional<QByteArray> &cover = std::nullopt,
                          std::chrono::milliseconds budget = kCoverDrawingBudget,
                          const std::atomic<bool> *cancelled = nullptr) const;
    // How long a cover's page may take to draw: covers are shown at once, so a page that keeps poppler
    // busy is given up early.
    static constexpr std::chrono::milliseconds kCoverDrawingBudget{2000};

    // In-memory state of this object in this context; never stored.
    std::optional<QByteArray> tempCoverPDF;
    std::shared_ptr<pdf::Document> pdfForiOSView;
    std::shared_ptr<pdf::Document> preOpenedPDF;
    // The bytes preOpenedPDF was read from: what the PDF view draws its pages from while they are
    // being written (empty when preOpenedPDF is not set by an import).
    QByteArray preOpenedPDFBytes;
    bool isPlaying = false;
};

}  // namespace persistence
