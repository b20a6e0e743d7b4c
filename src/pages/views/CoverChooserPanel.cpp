/*
 * Shows the choice of covers and papers as two strips of pictures, of which one is visible at a
 * time, with strap swatches and the buttons below. The choice itself lives in m_chooser: a click
 * is passed to it first, then the items and swatches it affects are drawn again from its state.
 * Pictures of fixed items are made on the spot, while those of templates are drawn on workers and
 * come back later, matched to their item by a ticket. A choice that needs a dialog is made in two
 * steps, and is reverted when the dialog brings nothing usable.
 */
#include "pages/views/CoverChooserPanel.h"

#include "pages/CoverCatalogue.h"

#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/DefaultPageSize.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderer.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace pages {

namespace {

// Height shared by the two rows of a strip, without its frame and scroll bar.
constexpr int kStripHeight = 220;
// Made pages are measured at one pixel per point, so the same size serves for the blank PDF page
// and, scaled down, for its picture.
constexpr QSize kMadePagePixels{int(pdf::kDefaultPageWidth), int(pdf::kDefaultPageHeight)};
// Pixels per point in the strip: a page 612 points wide gets a picture 153 pixels wide.
constexpr double kPictureScale = 0.25;
// How long one strip picture may take to draw.
constexpr std::chrono::milliseconds kPictureBudget{2000};

// An unreadable file gives the same empty array as an empty one, so callers have one case to test.
QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PDF behind the plain items, "No Cover" and "Blank"; empty when it cannot be made.
QByteArray blankPaperPdf()
{
    pdf::Document blank = pdf::Document::createEmpty();
    if (!blank.appendBlankPage(QSizeF(kMadePagePixels)))
        return {};
    pdf::Result<QByteArray> bytes = blank.toBytes();
    return bytes ? bytes.value() : QByteArray();
}

// Page 0 of a PDF as a small picture; covers get their strap drawn over it as the stored cover shows it.
QImage firstPagePicture(const QByteArray &pdfBytes, std::optional<QColor> strap)
{
    // A template whose page keeps poppler busy past the budget is given up from outside poppler and
    // shown without a picture, so the strip never hangs on it.
    pdf::Result<QImage> picture =
        pdf::renderGuarded(pdfBytes, 0, kPictureScale, pdf::PageBox::Crop, pdf::RenderLimits{kPictureBudget});
    // The null image tells showPicture that the template cannot be drawn.
    if (!picture)
        return {};
    QImage image = picture.value();
    if (strap) {
        QPainter painter(&image);
        painter.scale(kPictureScale, kPictureScale);
        // The bands are reckoned in page units and the painter scales them down. The page size is
        // taken back from the picture: 153 pixels / 0.25 = 612.
        const CoverStrap bands = coverStrap(QSizeF(image.width(), image.height()) / kPictureScale);
        // Alpha 51 of 255 is a 20% black, which darkens the cover along its spine and lets it show
        // through.
        painter.fillRect(bands.spine, QColor(0, 0, 0, 51));
        painter.fillRect(bands.strap, *strap);
    }
    return image;
}

// A template's picture: a cover's first page with its strap; a paper's preview picture, which sits
// beside its template as "notebackthumb/<name>.png", else its first page. Reads files and draws with
// poppler: called on a worker.
QImage templatePicture(const QString &path, std::optional<QColor> strap)
{
    // No strap means a paper here, and only papers have ready-made previews.
    if (!strap) {
        const QFileInfo info(path);
        // completeBaseName drops just the last extension, so "lined.wide.pdf" looks for
        // "lined.wide.png". The folder is a sibling of the one that holds the template.
        const QImage preview(info.dir().filePath(QStringLiteral("../notebackthumb/") + info.completeBaseName() +
                                                 QStringLiteral(".png")));
        if (!preview.isNull())
            return preview;
    }
    // Reached by covers, and by papers whose preview is absent or unreadable.
    return firstPagePicture(readFileBytes(path), strap);
}

// A made page's picture: a cover gets its spine shade and strap, a paper (no strap) neither.
QImage madePagePicture(const QColor &colour, std::optional<QColor> strap)
{
    QImage image(kMadePagePixels * kPictureScale, QImage::Format_RGB32);
    image.fill(colour);
    if (strap) {
        QPainter painter(&image);
        painter.scale(kPictureScale, kPictureScale);
        // Bands for the full-size page; the painter's scale brings them to the size of the
        // picture.
        const CoverStrap bands = coverStrap(QSizeF(kMadePagePixels));
        painter.fillRect(bands.spine, QColor(0, 0, 0, 51));
        painter.fillRect(bands.strap, *strap);
    }
    return image;
}

// The title of a fixed item written across the middle of its picture.
QImage titled(QImage picture, const QString &title)
{
    // A null image cannot be painted on, so it goes back as it came.
    if (picture.isNull() || title.isEmpty())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The band spans the middle 80% of the width and 20% of the height. In a picture 198 pixels
    // high it is 39.6 high, and the title's font is int(15.84) = 15 pixels; the floor of 8 is for
    // smaller pictures.
    const QRectF band(picture.width() * 0.1, picture.height() * 0.4, picture.width() * 0.8, picture.height() * 0.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(band, 4, 4);
    QFont font = painter.font();
    font.setPixelSize(std::max(8, int(band.height() * 0.4)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(band, Qt::AlignCenter | Qt::TextWordWrap, title);
    return picture;
}

// Draws one colour swatch, with a grey outline that keeps white or transparent colours visible and
// a blue ring on top when it is selected.
QIcon swatchIcon(const QColor &colour, bool selected)
{
    QPixmap pixmap(48, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin of 2 leaves room for the ring: its pen of 3 reaches 1.5 beyond the box, from 0.5
    // to 47.5 across and from 0.5 to 19.5 down, inside the 48 x 20 pixmap.
    const QRectF box(2, 2, 44, 16);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, 4, 4);
    // A colour less than 10% opaque would look like an empty box, so a red stroke across marks it
    // as "none".
    if (colour.alphaF() < 0.1) {
        painter.setPen(QPen(Qt::red, 1));
        painter.drawLine(QPointF(44, 2), QPointF(2, 16));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(107, 107, 107), 1));
    painter.drawRoundedRect(box, 4, 4);
    if (selected) {
        painter.setPen(QPen(QColor(0, 122, 255), 3));
        painter.drawRoundedRect(box, 4, 4);
    }
    return QIcon(pixmap);
}

}  // namespace

// Builds the widgets from top to bottom and fills them at the end. The picture group carries this
// panel's address in its name, so that cancelling the group in the destructor leaves the pictures
// of another open panel alone.
CoverChooserPanel::CoverChooserPanel(CoverChooserDelegate *delegate, int storedCoverIndex, QString bundleCovers,
                                     QString cachedCovers, QString bundleNoteBacks, QWidget *parent)
    : QWidget(parent), m_chooser(delegate, storedCoverIndex),
      m_pictureGroup(QStringLiteral("coverChooser:%1").arg(quintptr(this), 0, 16))
{
    setObjectName(QStringLiteral("coverChooser"));
    // Needed only here: the template lists are read once and kept, so files added later do not
    // appear in an open panel.
    const CoverManager catalogue(std::move(bundleCovers), std::move(cachedCovers), std::move(bundleNoteBacks));
    std::tie(m_coverURLs, m_otherCoverURLs) = catalogue.loadCovers();
    std::tie(m_noteBackURLs, m_otherNoteBackURLs) = catalogue.loadNoteBacks();
    // The starting colour of the paper item "Your Colour". It has to exist before the paper strip
    // is filled, because itemPicture hands it out as it is.
    m_paperColorImage = madePagePicture(QColor(255, 220, 160), std::nullopt);

    auto *layout = new QVBoxLayout(this);
    auto *sides = new QHBoxLayout;
    m_coverSide = new QPushButton(QStringLiteral("Cover"));
    m_paperSide = new QPushButton(QStringLiteral("Paper"));
    // A button group is exclusive by default, so one of the two sides stays checked when the other
    // is clicked.
    auto *sideGroup = new QButtonGroup(this);
    for (QPushButton *side : {m_coverSide, m_paperSide}) {
        side->setCheckable(true);
        side->setFocusPolicy(Qt::TabFocus);
        side->setAutoDefault(false);
        sideGroup->addButton(side);
        sides->addWidget(side);
    }
    sides->addStretch(1);
    // Connected to clicked, which setChecked does not emit, so setCovering can check the buttons
    // without calling itself again.
    connect(m_coverSide, &QPushButton::clicked, this, [this] { setCovering(true); });
    connect(m_paperSide, &QPushButton::clicked, this, [this] { setCovering(false); });
    layout->addLayout(sides);

    const CoverItemLayout items = coverItemLayout(true, QSizeF(0, kStripHeight));
    for (CoverStrip strip : {CoverStrip::Covers, CoverStrip::Papers}) {
        auto *list = new QListWidget(this);
        list->setObjectName(strip == CoverStrip::Covers ? QStringLiteral("coverStrip") : QStringLiteral("paperStrip"));
        list->setViewMode(QListView::IconMode);
        // Items run down a column and then wrap into the next, so a longer list grows sideways and
        // the horizontal scroll bar is the one it needs.
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setMovement(QListView::Static);
        list->setIconSize(items.itemSize.toSize());
        list->setGridSize((items.itemSize + QSizeF(items.interItemSpacing, items.lineSpacing) * 0.5).toSize());
        // The two rows take the strip's height; the frame and the scroll bar get room of their own.
        list->setFixedHeight(kStripHeight + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // itemClicked comes from the user only; selecting an item in code, as fillStrip and
        // redrawItems do, does not choose it again.
        connect(list, &QListWidget::itemClicked, this,
                [this, strip, list](QListWidgetItem *item) { itemTapped(strip, list->row(item)); });
        (strip == CoverStrip::Covers ? m_covers : m_papers) = list;
        layout->addWidget(list);
    }

    m_swatchRow = new QWidget(this);
    auto *swatches = new QHBoxLayout(m_swatchRow);
    swatches->setContentsMargins(0, 0, 0, 0);
    for (int swatch = 0; swatch < CoverChooser::kSwatchCount; ++swatch) {
        auto *button = new QToolButton(m_swatchRow);
        button->setIconSize(QSize(48, 20));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, swatch] {
            // The last swatch is the free colour, chosen in a dialog; the ones before it are fixed
            // and go to the chooser by their index.
            if (swatch == CoverChooser::kSwatchCount - 1) {
                // Tells the chooser before the dialog opens that the strap is meant (false), since
                // rainbowColorPicked below carries a colour and no side.
                m_chooser.rainbowClicked(false);
                const QColor picked = QColorDialog::getColor(m_chooser.rainbowColor(), this, QStringLiteral("Strap"));
                // A cancelled dialog gives an invalid colour, and the rainbow colour then stays as
                // it was.
                if (picked.isValid())
                    m_chooser.rainbowColorPicked(picked);
            } else {
                m_chooser.itemColorClicked(swatch);
            }
            refreshSwatches();
            // The strap is part of the cover pictures, so a new strap colour means drawing the
            // strip again; the papers have no strap.
            fillStrip(CoverStrip::Covers);
        });
        m_swatches << button;
        swatches->addWidget(button);
    }
    swatches->addStretch(1);
    layout->addWidget(m_swatchRow);

    // The paper swatch row: built like the strap's but hidden on both sides; its colour goes nowhere.
    m_paperSwatchRow = new QWidget(this);
    m_paperSwatchRow->setObjectName(QStringLiteral("paperStackView"));
    auto *paperSwatches = new QHBoxLayout(m_paperSwatchRow);
    paperSwatches->setContentsMargins(0, 0, 0, 0);
    for (int swatch = 0; swatch < CoverChooser::kSwatchCount; ++swatch) {
        auto *button = new QToolButton(m_paperSwatchRow);
        button->setIconSize(QSize(48, 20));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, swatch] {
            if (swatch == CoverChooser::kSwatchCount - 1) {
                // True stands for the paper side, in contrast to the strap's row above.
                m_chooser.rainbowClicked(true);
                const QColor picked = QColorDialog::getColor(m_chooser.rainbowPaperColor(), this, QStringLiteral("Paper"));
                if (picked.isValid())
                    m_chooser.rainbowColorPicked(picked);
            } else {
                m_chooser.paperColorClicked(swatch);
            }
            refreshSwatches();
        });
        m_paperSwatches << button;
        paperSwatches->addWidget(button);
    }
    paperSwatches->addStretch(1);
    m_paperSwatchRow->hide();
    layout->addWidget(m_paperSwatchRow);

    auto *buttons = new QHBoxLayout;
    m_applyToCurrentPage = new QPushButton(QStringLiteral("Apply to This Page"));
    m_applyToCurrentPage->setObjectName(QStringLiteral("applyToCurrentPage"));
    auto *applyAll = new QPushButton(QStringLiteral("Apply"));
    applyAll->setObjectName(QStringLiteral("applyAll"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelCover"));
    // The button's meaning is left to the chooser; the panel passes on the press and closes
    // nothing itself.
    connect(m_applyToCurrentPage, &QPushButton::clicked, this, [this] { m_chooser.applyToCurrentPage(); });
    connect(applyAll, &QPushButton::clicked, this, [this] { m_chooser.applyAll(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_chooser.cancel(); });
    // Return in the chooser's window presses none of them: every press stores or discards a choice.
    for (QPushButton *button : {m_applyToCurrentPage, applyAll, cancel})
        button->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_applyToCurrentPage);
    buttons->addWidget(applyAll);
    layout->addLayout(buttons);
    layout->addStretch(1);

    refreshSwatches();
    fillStrip(CoverStrip::Covers);
    fillStrip(CoverStrip::Papers);
    // Has to come after all widgets are made, because it shows or hides both strips, both swatch
    // rows and the page button.
    setCovering(true);
}

CoverChooserPanel::~CoverChooserPanel()
{
    // Pictures not drawn yet are not wanted any more; those drawing finish and find the panel gone.
    foundation::WorkScheduler::shared().cancelGroup(m_pictureGroup);
}

QListWidget *CoverChooserPanel::stripWidget(CoverStrip strip) const
{
    return strip == CoverStrip::Covers ? m_covers : m_papers;
}

// The one place that switches sides: the chooser's state, the checked button and the visible
// widgets change together and must stay in step.
void CoverChooserPanel::setCovering(bool covering)
{
    m_chooser.setCovering(covering);
    m_coverSide->setChecked(covering);
    m_paperSide->setChecked(!covering);
    m_covers->setVisible(covering);
    m_swatchRow->setVisible(covering);
    m_paperSwatchRow->setVisible(false);
    m_papers->setVisible(!covering);
    // A paper can go on a single page, but a cover is stored for the note as a whole, so the
    // button has no use on the cover side.
    m_applyToCurrentPage->setVisible(!covering);
}

// The file behind an item, or an empty string when the item is not a template. showPicture uses
// the empty string to tell the two kinds apart.
QString CoverChooserPanel::templatePath(CoverStrip strip, int item) const
{
    const QStringList &first = strip == CoverStrip::Covers ? m_coverURLs : m_noteBackURLs;
    const QStringList &second = strip == CoverStrip::Covers ? m_otherCoverURLs : m_otherNoteBackURLs;
    // Templates come from two lists but are numbered through as one strip, so the sizes of both
    // are needed to find an item's list and its index there.
    const CoverStripItem entry = coverStripItem(item, int(first.size()), int(second.size()));
    if (entry.kind != CoverStripItem::Kind::Template)
        return {};
    return (entry.firstList ? first : second).value(entry.listIndex);
}

// The picture an item can have at once, without reading a file or drawing a PDF. Covers take the
// strap colour the chooser holds now, so a call after a colour change gives the new look.
QImage CoverChooserPanel::itemPicture(CoverStrip strip, int item) const
{
    const bool covers = strip == CoverStrip::Covers;
    const QStringList &first = covers ? m_coverURLs : m_noteBackURLs;
    const QStringList &second = covers ? m_otherCoverURLs : m_otherNoteBackURLs;
    using Kind = CoverStripItem::Kind;
    switch (coverStripItem(item, int(first.size()), int(second.size())).kind) {
    case Kind::Plain:
        return titled(madePagePicture(Qt::white, covers ? std::optional<QColor>(m_chooser.strapColor()) : std::nullopt),
                      covers ? QStringLiteral("No Cover") : QStringLiteral("Blank"));
    case Kind::OwnPicture:
        // Only the paper strip keeps the user's photo as a picture; the cover item keeps its grey
        // page with the title.
        if (!covers && !m_paperPhotoImage.isNull())
            return m_paperPhotoImage;
        return titled(madePagePicture(Qt::lightGray, covers ? std::optional<QColor>(m_chooser.strapColor()) : std::nullopt),
                      QStringLiteral("Your Photo"));
    case Kind::OwnColour:
        return titled(covers ? madePagePicture(QColor(255, 220, 160), m_chooser.strapColor()) : m_paperColorImage,
                      QStringLiteral("Your Colour"));
    case Kind::Template:
        // Drawn in the background (see showPicture); the strip shows a blank page until then.
        return madePagePicture(QColor(236, 236, 236), std::nullopt);
    case Kind::Nothing:
        break;
    }
    return {};
}

// True while any scheduled template picture has not been handed back, including ones that a later
// request has already replaced.
bool CoverChooserPanel::picturesPending() const
{
    return m_picturesOnTheirWay > 0;
}

// Draws one item anew. `fresh` is for an item just created: it gets a placeholder at once and is
// disabled if no picture can be made. Otherwise the old icon stays until a new one is ready, which
// avoids a flicker of grey pages, and the item stays enabled.
void CoverChooserPanel::showPicture(CoverStrip strip, int item, bool fresh)
{
    QListWidgetItem *entry = stripWidget(strip)->item(item);
    if (!entry)
        return;
    const QImage picture = itemPicture(strip, item);
    const QString path = templatePath(strip, item);
    if (!path.isEmpty()) {
        // Templates are drawn by poppler, which may take a while: on a worker, the picture handed back
        // here and shown only while it is still the latest asked for this item.
        if (fresh)
            entry->setIcon(QIcon(QPixmap::fromImage(picture)));
        // Two quick strap changes put two drawings of the same item on their way, which may end in
        // either order. The second ticket makes the first one stale, so the older colour cannot
        // overwrite the newer.
        const quint64 ticket = m_pictureTickets.issue(strip, item);
        // Read here and copied into the work, so that the worker never touches the panel or its
        // chooser.
        const std::optional<QColor> strap =
            strip == CoverStrip::Covers ? std::optional<QColor>(m_chooser.strapColor()) : std::nullopt;
        // The panel may be gone by the time a picture arrives; the pointer is then null and the
        // callback does nothing.
        QPointer<CoverChooserPanel> panel(this);
        ++m_picturesOnTheirWay;
        foundation::WorkScheduler::shared().schedule<QImage>(
            foundation::WorkPriority::Visible, m_pictureGroup,
            [path, strap](const std::atomic<bool> &) { return templatePicture(path, strap); },
            [panel, strip, item, ticket, fresh](std::optional<QImage> drawn) {
                if (!panel)
                    return;
                // Counted down before the checks below, so that pictures that are dropped also
                // leave the count.
                --panel->m_picturesOnTheirWay;
                // An empty optional means the work brought no result at all, unlike a null image,
                // which means the template could not be drawn.
                if (!drawn || !panel->m_pictureTickets.isLatest(strip, item, ticket))
                    return;
                // Looked up again by its row rather than captured, because refilling the strip
                // deletes the items that were there when the work began.
                QListWidgetItem *shown = panel->stripWidget(strip)->item(item);
                if (!shown)
                    return;
                // The worker returns a QImage, and the pixmap is made here, because widgets and
                // their pixmaps belong to the GUI thread.
                if (!drawn->isNull())
                    shown->setIcon(QIcon(QPixmap::fromImage(*drawn)));
                else if (fresh)
                    shown->setFlags(Qt::NoItemFlags);  // a template that cannot be drawn cannot be chosen
            });
        return;
    }
    if (!picture.isNull())
        entry->setIcon(QIcon(QPixmap::fromImage(picture)));
    else if (fresh)
        entry->setFlags(Qt::NoItemFlags);
}

// Fills an empty strip with new items, or draws the existing ones again when the number is already
// right, which keeps the scroll position and avoids the placeholders.
void CoverChooserPanel::fillStrip(CoverStrip strip)
{
    QListWidget *list = stripWidget(strip);
    const bool covers = strip == CoverStrip::Covers;
    const int count = covers ? coverStripItemCount(int(m_coverURLs.size()), int(m_otherCoverURLs.size()))
                             : coverStripItemCount(int(m_noteBackURLs.size()), int(m_otherNoteBackURLs.size()));
    if (list->count() == count) {
        // Filled already (a strap of another colour): each picture stays until its new one is drawn.
        for (int item = 0; item < count; ++item)
            showPicture(strip, item, false);
    } else {
        list->clear();
        // Pictures still on their way were asked for by the items just deleted, so their tickets
        // go too.
        m_pictureTickets.forgetStrip(strip);
        for (int item = 0; item < count; ++item) {
            // Created with the list as parent, the item is appended to it and owned by it; its row
            // equals `item`, which showPicture needs to find it.
            new QListWidgetItem(list);
            showPicture(strip, item, true);
        }
    }
    // Clearing the list lost the selection. A row outside the list gives null, and then nothing is
    // selected.
    if (QListWidgetItem *selected = list->item(m_chooser.selectedItem(strip)))
        selected->setSelected(true);
}

// Draws the given items again and brings the widget's selection back to the chooser's. The second
// part matters after a revert: the click has already moved the highlight to the item that was not
// chosen after all.
void CoverChooserPanel::redrawItems(CoverStrip strip, const QList<int> &items)
{
    QListWidget *list = stripWidget(strip);
    for (int item : items)
        showPicture(strip, item, false);
    list->clearSelection();
    if (QListWidgetItem *selected = list->item(m_chooser.selectedItem(strip)))
        selected->setSelected(true);
}

// Handles a click in two steps: the chooser moves its selection first, then the item's content is
// chosen, directly or through a dialog. The dialogs rely on this order, since revertSelection
// takes back the first step.
void CoverChooserPanel::itemTapped(CoverStrip strip, int item)
{
    QListWidget *list = stripWidget(strip);
    // Templates that could not be drawn have lost their flags and are passed over here.
    if (!list->item(item) || !(list->item(item)->flags() & Qt::ItemIsEnabled))
        return;
    redrawItems(strip, m_chooser.select(strip, item));
    const bool covers = strip == CoverStrip::Covers;
    const int first = int(covers ? m_coverURLs.size() : m_noteBackURLs.size());
    const int second = int(covers ? m_otherCoverURLs.size() : m_otherNoteBackURLs.size());
    switch (coverStripItem(item, first, second).kind) {
    case CoverStripItem::Kind::OwnPicture:
        pickOwnFile(strip);
        return;
    case CoverStripItem::Kind::OwnColour:
        pickOwnColour(strip);
        return;
    case CoverStripItem::Kind::Plain:
        // The flag asks for the strap on the cover; made pages, templates and photos get it, a PDF
        // of the user's own does not.
        if (covers)
            m_chooser.chooseCover(blankPaperPdf(), true);
        else
            m_chooser.chooseNoteBack(blankPaperPdf());
        return;
    case CoverStripItem::Kind::Template: {
        // The chooser gets the template's PDF itself; the strip's picture is only a small image of
        // it.
        const QByteArray bytes = readFileBytes(templatePath(strip, item));
        if (covers)
            m_chooser.chooseCover(bytes, true);
        else
            m_chooser.chooseNoteBack(bytes);
        return;
    }
    case CoverStripItem::Kind::Nothing:
        return;
    }
}

// Asks for the kind of file, then for the file, and offers it to the chooser. The selection has
// already moved to this item, so each way out without a chosen file has to revert it and redraw.
void CoverChooserPanel::pickOwnFile(CoverStrip strip)
{
    QMessageBox question(QMessageBox::NoIcon, QString(), QStringLiteral("Do you want to select PDF or Image?"),
                         QMessageBox::NoButton, this);
    QPushButton *pdfButton = question.addButton(QStringLiteral("Select PDF"), QMessageBox::AcceptRole);
    QPushButton *imageButton = question.addButton(QStringLiteral("Select Image"), QMessageBox::AcceptRole);
    question.addButton(QMessageBox::Cancel);
    question.exec();
    const bool covers = strip == CoverStrip::Covers;
    if (question.clickedButton() == pdfButton) {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select PDF"), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        // A cancelled dialog and an unreadable file both end as empty bytes, which take the revert
        // below.
        const QByteArray bytes = path.isEmpty() ? QByteArray() : readFileBytes(path);
        // A PDF of the user's own is taken as it is: its first page, no strap.
        const bool chosen = !bytes.isEmpty() && (covers ? m_chooser.chooseCover(bytes, false) : m_chooser.chooseNoteBack(bytes));
        if (!chosen)
            redrawItems(strip, m_chooser.revertSelection());
        return;
    }
    // Reached by Cancel and by closing the question, as the PDF button has returned above.
    if (question.clickedButton() != imageButton) {
        redrawItems(strip, m_chooser.revertSelection());
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select Image"), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.heic *.bmp *.gif)"));
    QImageReader reader(path);
    // Applies the orientation stored in the picture, so a photo taken with the camera turned
    // stands upright.
    reader.setAutoTransform(true);
    const QImage picked = path.isEmpty() ? QImage() : reader.read();
    if (picked.isNull()) {
        redrawItems(strip, m_chooser.revertSelection());
        return;
    }
    // The chooser deals in PDFs for both sides, so the picture is first made into a page.
    pdf::Result<QByteArray> made = picturePage(picked);
    const QByteArray bytes = made ? made.value() : QByteArray();
    if (covers) {
        if (!m_chooser.chooseCover(bytes, true))
            redrawItems(strip, m_chooser.revertSelection());
    } else if (m_chooser.chooseNoteBack(bytes)) {
        // Expanding fills the item's box and lets one side run over: with a box of 153 x 198, a
        // photo of 4000 x 3000 becomes 264 x 198.
        m_paperPhotoImage = picked.scaled(kMadePagePixels * kPictureScale, Qt::KeepAspectRatioByExpanding);
        // Item 1 is the photo's place in the strip and has to agree with coverStripItem. The image
        // must be stored before this, because the redraw reads it.
        redrawItems(strip, {1});
    } else {
        redrawItems(strip, m_chooser.revertSelection());
    }
}

// Asks for a colour and makes it the cover or the paper. A cancelled dialog gives an invalid
// colour and puts the earlier selection back.
void CoverChooserPanel::pickOwnColour(CoverStrip strip)
{
    const QColor picked = QColorDialog::getColor(Qt::white, this, QStringLiteral("Colour"));
    if (!picked.isValid()) {
        redrawItems(strip, m_chooser.revertSelection());
        return;
    }
    if (strip == CoverStrip::Covers) {
        m_chooser.coverColorPicked(picked);
        // The icon is set directly because itemPicture draws this cover item in a fixed colour,
        // not in the picked one.
        if (QListWidgetItem *entry = m_covers->item(3))
            entry->setIcon(QIcon(QPixmap::fromImage(madePagePicture(picked, m_chooser.strapColor()))));
    } else {
        m_chooser.noteBackColorPicked(picked);
        m_paperColorImage = madePagePicture(picked, std::nullopt);
        // Item 3 is the place of "Your Colour"; its picture comes from m_paperColorImage, which
        // therefore has to be replaced first.
        redrawItems(strip, {3});
    }
}

// Draws all swatches of both rows again, since a click changes two of them: the ring leaves one
// and appears on another.
void CoverChooserPanel::refreshSwatches()
{
    for (int swatch = 0; swatch < m_swatches.size(); ++swatch)
        m_swatches[swatch]->setIcon(swatchIcon(m_chooser.swatchColor(swatch), swatch == m_chooser.selectedSwatch()));
    for (int swatch = 0; swatch < m_paperSwatches.size(); ++swatch)
        m_paperSwatches[swatch]->setIcon(
            swatchIcon(m_chooser.paperSwatchColor(swatch), swatch == m_chooser.selectedPaperSwatch()));
}

}  // namespace pages
