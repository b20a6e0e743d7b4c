#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace pdf {
class Document;
}

namespace pages {

// The two strips of the cover chooser.
enum class CoverStrip { Covers, Papers };

// What one item of a strip stands for. A strip with a first list of a templates and a second of b has
// 2 x max(a + 1, b + 2) items in two rows, filling columns top then bottom: item 0 is the no-cover
// (cover strip) or blank (paper strip) item, 1 the own picture, 3 the own colour, 2k (1 <= k <= a) the
// first list's template k - 1, 2k + 1 (2 <= k <= b + 1) the second list's template k - 2, any other
// nothing.
struct CoverStripItem {
    enum class Kind { Nothing, Plain, OwnPicture, OwnColour, Template };
    Kind kind = Kind::Nothing;
    bool firstList = true;  // Template: of the first list (colour covers, ruled papers) or the other
    int listIndex = -1;     // Template: the index in its list

    bool operator==(const CoverStripItem &) const = default;
};
int coverStripItemCount(int firstCount, int secondCount);
// Nothing for an item outside [0, coverStripItemCount).
CoverStripItem coverStripItem(int item, int firstCount, int secondCount);

// The band every cover gets, in the page's space with w and h its displayed size: a spine shade
// (0, 0, 40, h) and the strap (w x 4 / 5, 0, 40, h).
struct CoverStrap {
    QRectF spine;
    QRectF strap;
};
CoverStrap coverStrap(const QSizeF &displayedSize);
// Adds the spine shade (black at 20 %) and the strap (`strapColor`; a clear strap adds nothing
// visible) to page 0 as two Square annotations. PageOutOfRange for a document without pages.
pdf::Result<void> addStrap(pdf::Document &document, const QColor &strapColor);
// A one-page PDF of 612 x 792 filled with the colour; with `strap` the strap is added.
pdf::Result<QByteArray> plainColourPage(const QColor &colour, bool strap, const QColor &strapColor);
// A one-page PDF of 612 x 792 filled by the picture (scaled to cover the page, centred, cut to it).
// InvalidArgument for a null picture.
pdf::Result<QByteArray> picturePage(const QImage &picture);

// What the chooser asks of the note editor. Each call is made once per user action.
class CoverChooserDelegate {
public:
    virtual ~CoverChooserDelegate() = default;
    // The cover being chosen shown in place of the note's cover (nothing stored); nullopt clears it.
    virtual void setCoverPreview(const std::optional<QByteArray> &cover) = 0;
    // The cover stored in the note, with the strip item it came from, and saved.
    virtual void storeCover(const QByteArray &cover, int coverIndex) = 0;
    // Page 0 of the paper shown under the current page only (all pages when set); nothing stored.
    virtual void previewNoteBack(const QByteArray &paper, bool allPages) = 0;
    // The stored pages shown again.
    virtual void cancelNoteBackPreview() = 0;
    // The current page (every page when set) replaced by page 0 of the paper and stored, one undo step.
    virtual void applyNoteBack(const QByteArray &paper, bool allPages) = 0;
    // Hides the chooser, at once or after the short pause that lets a page change show.
    virtual void closeCoverPanel(bool afterPause) = 0;
};

// The state and decisions of the cover and paper chooser, without widgets: the side shown, the
// selected item of each strip, the cover and paper chosen (as PDF bytes), the strap colour, and the
// three buttons. Every choice is previewed through the delegate and stored only by a button.
//
// Applying to every page applies what the user chose on the side shown: on the cover side the cover
// only (a paper previewed on the other side is taken back, never spread over the pages), on the paper
// side the paper only (a cover previewed on the other side is not stored).
class CoverChooser {
public:
    static constexpr int kSwatchCount = 5;  // clear, black, red, green, the free colour

    explicit CoverChooser(CoverChooserDelegate *delegate, int storedCoverIndex = 0);

    bool isCovering() const { return m_isCovering; }
    void setCovering(bool covering) { m_isCovering = covering; }

    int selectedItem(CoverStrip strip) const;
    int previousSelectedItem() const { return m_previousSelected; }
    // The selection step of a tap on an item that shows a picture: the previous selection is kept for
    // revertSelection. Returns the items to redraw (the tapped one, then the former one if different).
    QList<int> select(CoverStrip strip, int item);
    // The strip of the side shown returns to the item selected before the last tap (a palette or a
    // picker closed without a choice, the panel closed). Returns the items to redraw.
    QList<int> revertSelection();

    // A cover chosen from a template (strapped here, when `strap`), a colour or a picture: previewed.
    // A PDF that does not open (or has no page) leaves the choice unchanged and returns false.
    bool chooseCover(const QByteArray &pdfBytes, bool strap);
    // A paper chosen: previewed on the current page. False for a PDF that does not open.
    bool chooseNoteBack(const QByteArray &pdfBytes);
    void coverColorPicked(const QColor &colour);
    void noteBackColorPicked(const QColor &colour);

    QColor strapColor() const { return m_strapColor; }
    QColor rainbowColor() const { return m_rainbowColor; }
    int selectedSwatch() const { return m_selectedSwatch; }
    // The swatch's colour: clear, black, red, green, then the free colour.
    QColor swatchColor(int swatch) const;
    // A strap swatch tapped: the strap colour of covers made from now on (a cover already chosen keeps
    // its strap). An index outside the swatches selects the free colour.
    void itemColorClicked(int swatch);
    // The palette is opened for a free colour: for the paper swatch row when `forPaperRow`, else for the
    // strap.
    void rainbowClicked(bool forPaperRow);
    // The palette's free colour: for the strap swatch 4 shows and selects it and it becomes the strap
    // colour; for the paper swatch row the same happens there (paper swatch 4, paperColor).
    void rainbowColorPicked(const QColor &colour);

    // The paper swatch row, kept hidden on both sides: it mirrors the strap swatches, but the colour it
    // sets (`paperColor`, clear until a swatch is tapped) goes into no cover or paper.
    QColor paperColor() const { return m_paperColor; }
    QColor rainbowPaperColor() const { return m_rainbowPaperColor; }
    int selectedPaperSwatch() const { return m_selectedPaperSwatch; }
    QColor paperSwatchColor(int swatch) const;
    void paperColorClicked(int swatch);

    const std::optional<QByteArray> &pdfCover() const { return m_pdfCover; }
    const std::optional<QByteArray> &pdfNoteBack() const { return m_pdfNoteBack; }
    bool tempCoverChanged() const { return m_tempCoverChanged; }
    bool tempNoteBackChanged() const { return m_tempNoteBackChanged; }

    // The buttons. Each first takes back the cover preview.
    void applyToCurrentPage();
    void applyAll();
    void cancel();

private:
    void showCoverPreview();
    void showNoteBackPreview();
    int &selection(CoverStrip strip);

    CoverChooserDelegate *m_delegate;
    bool m_isCovering = true;
    int m_coverSelected = 0;
    int m_noteBackSelected = 0;
    int m_previousSelected = 0;
    std::optional<QByteArray> m_pdfCover;
    std::optional<QByteArray> m_pdfNoteBack;
    bool m_tempCoverChanged = false;
    bool m_tempNoteBackChanged = false;
    QColor m_strapColor = Qt::black;
    QColor m_rainbowColor = Qt::gray;
    int m_selectedSwatch = 1;
    bool m_isSelectingStrapRainbow = true;
    QColor m_paperColor = Qt::transparent;
    QColor m_rainbowPaperColor = Qt::gray;
    int m_selectedPaperSwatch = 0;
};

}  // namespace pages
