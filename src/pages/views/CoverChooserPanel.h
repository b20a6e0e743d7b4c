#pragma once

#include "pages/CoverChooser.h"
#include "pages/views/StripPictureTickets.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace pages {

// The cover and paper chooser: a "Cover" and a "Paper" side, each a strip of two rows of pictures
// (no cover or blank, your own picture, your own colour, then the templates of the catalogue), the
// strap colour swatches on the cover side, and the buttons "Apply to This Page" (paper side), "Apply"
// and "Cancel". The decisions are CoverChooser's; this widget shows its state and passes taps on.
class CoverChooserPanel : public QWidget {
    Q_OBJECT
public:
    // The catalogue folders (see CoverManager); `storedCoverIndex` marks the note's cover item.
    CoverChooserPanel(CoverChooserDelegate *delegate, int storedCoverIndex, QString bundleCovers,
                      QString cachedCovers, QString bundleNoteBacks, QWidget *parent = nullptr);
    ~CoverChooserPanel() override;

    CoverChooser &chooser() { return m_chooser; }
    // Shows a side (the editor opens the chooser on the paper side).
    void setCovering(bool covering);
    // A tap on an item of a strip, as the strip reports it (also for tests).
    void itemTapped(CoverStrip strip, int item);
    // Whether template pictures asked for are still being drawn (their items show a blank page).
    bool picturesPending() const;

private:
    void fillStrip(CoverStrip strip);
    void redrawItems(CoverStrip strip, const QList<int> &items);
    // Shows an item's picture: made ones at once, templates drawn in the background. A `fresh` item
    // (just filled in) shows a blank page meanwhile and cannot be chosen when its template cannot be drawn.
    void showPicture(CoverStrip strip, int item, bool fresh);
    QImage itemPicture(CoverStrip strip, int item) const;
    QString templatePath(CoverStrip strip, int item) const;
    void pickOwnFile(CoverStrip strip);
    void pickOwnColour(CoverStrip strip);
    void refreshSwatches();
    QListWidget *stripWidget(CoverStrip strip) const;

    CoverChooser m_chooser;
    QStringList m_coverURLs;
    QStringList m_otherCoverURLs;
    QStringList m_noteBackURLs;
    QStringList m_otherNoteBackURLs;
    QListWidget *m_covers = nullptr;
    QListWidget *m_papers = nullptr;
    QPushButton *m_coverSide = nullptr;
    QPushButton *m_paperSide = nullptr;
    QWidget *m_swatchRow = nullptr;
    QList<QToolButton *> m_swatches;
    QWidget *m_paperSwatchRow = nullptr;
    QList<QToolButton *> m_paperSwatches;
    QPushButton *m_applyToCurrentPage = nullptr;
    QImage m_paperPhotoImage;
    QImage m_paperColorImage;
    // The background drawings of template pictures: their scheduler group, cancelled with the panel.
    QString m_pictureGroup;
    StripPictureTickets m_pictureTickets;
    int m_picturesOnTheirWay = 0;  // scheduled and not yet handed back to the main thread
};

}  // namespace pages
