#pragma once

#include "pages/CoverChooser.h"

#include <QFrame>
#include <QPointer>
#include <QPropertyAnimation>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class Note;
class PersistenceManager;
}  // namespace persistence

namespace pages {

class CoverChooserPanel;

// The cover and paper chooser of one open note, a head panel the note pane shows above the note: it
// previews a paper on the editor's current page (through `showDocument`, never stored), takes the
// preview back, and applies a paper to exactly the chosen pages (one undo step) or stores a cover.
// Closing it without a button takes every preview back. Opens on the paper side. With
// Qt::WA_DeleteOnClose it goes away, and out of its parent's layout, when closed.
//
// Inside a window it is a band kHeadHeightRatio of its parent's height tall (the note pane's column;
// less when the rest of the column would be squeezed below its minimum; it follows the column's
// resizes) that slides open when first shown and slides shut before a button closes it, over the
// style's animation duration (at once when the style asks for no animation). Shown as a window of its
// own it neither slides nor takes a fixed height.
class CoverChooserHead : public QFrame, private CoverChooserDelegate {
    Q_OBJECT
    Q_PROPERTY(qreal openness READ openness WRITE setOpenness)
public:
    // The band's share of its parent's height.
    static constexpr double kHeadHeightRatio = 0.5;

    // `showDocument` shows the bytes of a document in the editor in place of the stored pages, or with
    // nullopt the stored pages again.
    using ShowDocument = std::function<void(const std::optional<QByteArray> &)>;

    CoverChooserHead(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note,
                     int currentPage, ShowDocument showDocument, QWidget *parent = nullptr);
    ~CoverChooserHead() override;

    CoverChooserPanel &panel() const { return *m_panel; }

    // How far the band is open inside a window, from 0 (shut) to 1 (its full share); animated.
    qreal openness() const { return m_openness; }
    void setOpenness(qreal openness);

signals:
    // A paper or a cover was stored and saved.
    void applied();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setCoverPreview(const std::optional<QByteArray> &cover) override;
    void storeCover(const QByteArray &cover, int coverIndex) override;
    void previewNoteBack(const QByteArray &paper, bool allPages) override;
    void cancelNoteBackPreview() override;
    void applyNoteBack(const QByteArray &paper, bool allPages) override;
    void closeCoverPanel(bool afterPause) override;
    QList<int> pagesFor(bool allPages) const;
    // The band's full height in its parent now.
    int openHeight() const;
    // Sets the height for the openness; with `relayout` the parent's layout places the rest at once.
    void applyHeight(bool relayout);
    // Slides the band to `openness`, then runs `done`; at once without animation.
    void slideTo(qreal openness, std::function<void()> done = {});

    persistence::PersistenceManager &m_manager;
    std::shared_ptr<persistence::Note> m_note;
    int m_currentPage;
    ShowDocument m_showDocument;
    CoverChooserPanel *m_panel = nullptr;
    bool m_previewShown = false;
    bool m_finished = false;
    bool m_slidOpen = false;
    qreal m_openness = 1;
    QPointer<QPropertyAnimation> m_slide;
};

}  // namespace pages
