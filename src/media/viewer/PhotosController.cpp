/*
 * Fills a thumbnail grid from the store and acts as the data source of the viewer it opens. Rows
 * in the grid, in m_photos and in the viewer's GridIndex are the same number, so reloadPhotos
 * replaces the list and the grid together. openViewer keeps one presented viewer at a time and
 * wires its callbacks back to this object.
 */
#include "media/viewer/PhotosController.h"

#include "media/viewer/PhotoLibrary.h"
#include "media/viewer/Viewable.h"
#include "platform/ui/SymbolIcons.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace media {

namespace {
// A grid thumbnail: the picture filling the square, with a play mark across the top of a video's.
QIcon cellIcon(const Photo &photo, int side)
{
    QImage cell(side, side, QImage::Format_RGB32);
    cell.fill(Qt::black);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage picture = photo.placeholder();
    if (!picture.isNull()) {
        // Scales the picture until it covers the square and centres it, so the overhang is cut
        // off: for a side of 100, a 400 x 300 picture becomes 133 x 100 and is drawn from x = -16.
        // A null placeholder leaves the cell black.
        const QSize filled = picture.size().scaled(side, side, Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRect((side - filled.width()) / 2, (side - filled.height()) / 2, filled.width(),
                                filled.height()),
                          picture);
    }
    if (photo.type() == ViewableType::video) {
        const QImage mark = ui::SymbolIcons::image(QStringLiteral("play.rectangle.fill"), {}, Qt::white);
        painter.drawImage(QRect(side / 2 - 10, 4, 20, 20), mark);
    }
    // Painting has to end before the image is converted.
    painter.end();
    return QIcon(QPixmap::fromImage(cell));
}
}  // namespace

PhotosController::PhotosController(std::shared_ptr<store::ManagedObjectContext> context,
                                   std::function<void(const store::ObjectID &)> openNote, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_openNote(std::move(openNote))
{
    setWindowTitle(tr("Photos"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSideInset, 8, kSideInset, 0);
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("photosFound"));
    QFont font = m_found->font();
    font.setPointSizeF(11.5);
    m_found->setFont(font);
    layout->addWidget(m_found);
    m_grid = new QListWidget(this);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setIconSize(QSize(kCellSize, kCellSize));
    // One pixel more than the icon leaves a thin line between neighbouring pictures.
    m_grid->setGridSize(QSize(kCellSize + 1, kCellSize + 1));
    m_grid->setSpacing(0);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { openViewer(m_grid->row(item)); });
    connect(m_grid, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { openViewer(m_grid->row(item)); });
    reloadPhotos();
}

PhotosController::~PhotosController()
{
    // The viewer calls back into this object for its pages, so it must go while m_photos and the
    // other members still exist.
    if (m_viewer)
        delete m_viewer;
}

void PhotosController::reloadPhotos()
{
    m_photos = m_context ? fetchPhotos(*m_context) : QList<std::shared_ptr<Photo>>();
    m_grid->clear();
    for (const auto &photo : m_photos) {
        auto *item = new QListWidgetItem(cellIcon(*photo, kCellSize), QString(), m_grid);
        item->setSizeHint(QSize(kCellSize, kCellSize));
        // Photo ids count from 0, the tips from 1.
        item->setToolTip(tr("Photo %1").arg(photo->id().toInt() + 1));
    }
    m_found->setText(tr("%1 Found").arg(m_photos.size()));
}

// Gives null for a row outside the list. While a viewer is presented it is returned as it is,
// whatever row or slideshow was asked for, so a slideshow gets its own viewer only once the former
// one is no longer presented.
ViewerController *PhotosController::openViewer(int row, bool slideshow)
{
    if (row < 0 || row >= m_photos.size())
        return nullptr;
    // A click that also activates the item (a double click, or a style that activates on one click)
    // opens one viewer.
    if (m_viewer && m_viewer->isPresented())
        return m_viewer;
    if (m_viewer)
        m_viewer->deleteLater();
    auto *viewer = new ViewerController(GridIndex{0, row}, slideshow, this, this, this);
    // Makes the viewer a window of its own although it has a parent; this has to be set before it
    // is shown.
    viewer->setWindowFlag(Qt::Window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setAudioEnabled(m_audioEnabled);
    if (m_openNote) {
        viewer->setShowInNote([this](const QString &recordName) {
            // A picture deleted since the grid was read leaves everything as it is.
            const auto note = m_context ? noteOfPhoto(*m_context, recordName) : std::nullopt;
            if (note)
                m_openNote(*note);
            // Tells the viewer whether a note was found, and so whether m_openNote was called.
            return note.has_value();
        });
    }
    // A viewer that is already a slideshow gets no callback to start another.
    if (!slideshow)
        viewer->setStartSlideshow([this](const GridIndex &index) { openViewer(index.row, true); });
    // Closing also deletes the viewer, through WA_DeleteOnClose above.
    connect(viewer, &ViewerController::dismissed, viewer, &QWidget::close);
    m_viewer = viewer;
    if (m_viewerWindowed) {
        viewer->resize(window()->size().expandedTo(QSize(640, 480)));
        viewer->show();
    } else {
        viewer->showFullScreen();
    }
    // Comes last, when the callbacks are set and the window has been shown.
    viewer->openItem();
    return viewer;
}

void PhotosController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reads the store on each showing, so pictures added or deleted while the pane was hidden are
    // taken into account.
    reloadPhotos();
}

int PhotosController::itemCount() const
{
    return int(m_photos.size());
}

// Only the row is used, as the grid has a single section. A row outside the list gives null.
std::shared_ptr<Viewable> PhotosController::viewableAt(const GridIndex &index)
{
    if (index.row < 0 || index.row >= m_photos.size())
        return nullptr;
    return m_photos.at(index.row);
}

QString PhotosController::itemIdentifierAt(const GridIndex &index) const
{
    if (index.row < 0 || index.row >= m_photos.size())
        return QString();
    // This is the annotation's record name, the key noteOfPhoto needs; a photo without one gives
    // an empty string.
    return m_photos.at(index.row)->assetID().value_or(QString());
}

void PhotosController::viewerDidFailDisplaying(const GridIndex &, const QString &message)
{
    // Just the latest message is kept; a new failure replaces it.
    m_lastFailure = message;
}

}  // namespace media
