/*
 * Fills a one-row icon list with picture paths, then adds the thumbnails from a timer, one per
 * tick. A reload rebuilds the cells and restarts decoding at the first one. Each cell carries its
 * full path, which a click sends out through pictureChosen.
 */
#include "toolbars/toolbar/views/PhotoStrip.h"

#include "toolbars/toolbar/PictureSources.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace toolbars {

PhotoStrip::PhotoStrip(QWidget *parent) : QListWidget(parent), m_folder(picturesFolder())
{
    setObjectName(QStringLiteral("photoStrip"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize(QSize(56, 42));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(4);
    // A zero interval fires whenever the event loop has handled its pending events, so input and
    // painting get their turn between two decodes.
    m_thumbnails.setInterval(0);
    connect(&m_thumbnails, &QTimer::timeout, this, &PhotoStrip::decodeNext);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        emit pictureChosen(item->data(Qt::UserRole).toString());
    });
}

void PhotoStrip::reload()
{
    m_thumbnails.stop();
    clear();
    m_paths.clear();
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir() || !QFileInfo(m_folder).isReadable()) {
        qWarning().noquote() << "Photo strip: cannot read the pictures folder" << m_folder;
        return;
    }
    m_paths = newestPictures(m_folder, 16);
    for (const QString &path : m_paths) {
        // Constructing with the list as parent appends the cell and gives the list ownership;
        // clear() deletes it.
        auto *item = new QListWidgetItem(this);
        item->setData(Qt::UserRole, path);
        item->setToolTip(QFileInfo(path).fileName());
        item->setSizeHint(QSize(64, 48));
    }
    m_nextThumbnail = 0;
    if (!m_paths.isEmpty())
        m_thumbnails.start();
}

void PhotoStrip::decodeNext()
{
    // The tick after the last cell only stops the timer.
    if (m_nextThumbnail >= count()) {
        m_thumbnails.stop();
        return;
    }
    QListWidgetItem *cell = item(m_nextThumbnail++);
    // Asks for twice the icon height: 2 * 42 = 84.
    const QImage thumbnail = decodeThumbnail(cell->data(Qt::UserRole).toString(), 2 * iconSize().height());
    // A picture that fails to decode keeps its cell, without an icon but still clickable.
    if (!thumbnail.isNull())
        cell->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
}

}  // namespace toolbars
