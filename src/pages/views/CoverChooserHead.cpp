#include "pages/views/CoverChooserHead.h"

#include "pages/views/CoverChooserPanel.h"

#include "pages/NoteBackgrounds.h"
#include "pages/NotePageSlots.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"

#include <QCloseEvent>
#include <QLayout>
#include <QStyle>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pages {

namespace {

// How long a paper change shows before the chooser goes.
constexpr int kClosePauseMs = 450;

}  // namespace

CoverChooserHead::CoverChooserHead(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note,
                                   int currentPage, ShowDocument showDocument, QWidget *parent)
    : QFrame(parent), m_manager(manager), m_note(std::move(note)), m_currentPage(currentPage),
      m_showDocument(std::move(showDocument))
{
    setObjectName(QStringLiteral("coverChooserHead"));
    setFrameShape(QFrame::StyledPanel);
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    m_panel = new CoverChooserPanel(this, m_note ? m_note->coverIndex().value_or(0) : 0, QStringLiteral(":/covers"),
                                    caches + QStringLiteral("/covers"), QStringLiteral(":/noteback"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_panel->setCovering(false);
    // Shown as a window of its own, as tall as its strips need; inside a window it takes a fixed share
    // of the window's height when it is shown.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

CoverChooserHead::~CoverChooserHead() = default;

QList<int> CoverChooserHead::pagesFor(bool allPages) const
{
    return m_note ? noteBackPages(m_currentPage, NoteSlicePages::of(*m_note).pageCount(), allPages) : QList<int>();
}

void CoverChooserHead::setCoverPreview(const std::optional<QByteArray> &cover)
{
    if (m_note)
        m_note->tempCoverPDF = cover;
}

void CoverChooserHead::storeCover(const QByteArray &cover, int coverIndex)
{
    if (!m_note)
        return;
    NoteBackgrounds(m_manager, m_note).storeCover(cover, coverIndex, [this](bool saved) {
        if (saved)
            emit applied();
    });
}

void CoverChooserHead::previewNoteBack(const QByteArray &paper, bool allPages)
{
    if (!m_note || !m_note->pdftoken() || !m_showDocument)
        return;
    pdf::Result<QByteArray> shown = noteBackPreview(*m_note, paper, pagesFor(allPages));
    if (!shown)
        return;
    m_showDocument(shown.value());
    m_previewShown = true;
}

void CoverChooserHead::cancelNoteBackPreview()
{
    if (m_previewShown && m_showDocument)
        m_showDocument(std::nullopt);
    m_previewShown = false;
}

void CoverChooserHead::applyNoteBack(const QByteArray &paper, bool allPages)
{
    if (!m_note)
        return;
    pdf::Result<void> started = NoteBackgrounds(m_manager, m_note).applyNoteBack(paper, pagesFor(allPages), [this](bool saved) {
        if (saved)
            emit applied();
    });
    if (!started) {
        cancelNoteBackPreview();
        QMessageBox::warning(this, QStringLiteral("Paper"),
                             QStringLiteral("The paper could not be applied: %1").arg(started.error().message));
        return;
    }
    // The stored pages get a new pdftoken: the editor reloads them and the preview is gone.
    m_previewShown = false;
}

int CoverChooserHead::openHeight() const
{
    QWidget *column = parentWidget();
    if (!column)
        return height();
    int open = int(std::lround(column->height() * kHeadHeightRatio));
    // Never more than the column can give without squeezing the rest below its minimum.
    if (QLayout *layout = column->layout())
        open = std::min(open, column->height() - (layout->minimumSize().height() - minimumHeight()));
    return std::max(0, open);
}

void CoverChooserHead::setOpenness(qreal openness)
{
    m_openness = std::clamp(openness, qreal(0), qreal(1));
    applyHeight(true);
}

void CoverChooserHead::applyHeight(bool relayout)
{
    setFixedHeight(int(std::lround(m_openness * openHeight())));
    // The note below gives up the same height in the same step, so the two never overlap, not even
    // for one frame of the slide.
    if (QWidget *column = parentWidget(); relayout && column && column->layout())
        column->layout()->activate();
}

bool CoverChooserHead::eventFilter(QObject *watched, QEvent *event)
{
    // The band keeps its share of the column as the window is resized.
    if (m_slidOpen && watched == parentWidget() && event->type() == QEvent::Resize)
        applyHeight(false);
    return QFrame::eventFilter(watched, event);
}

void CoverChooserHead::slideTo(qreal openness, std::function<void()> done)
{
    if (m_slide)
        m_slide->stop();
    const int duration = style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, this);
    if (duration <= 0) {
        setOpenness(openness);
        if (done)
            done();
        return;
    }
    m_slide = new QPropertyAnimation(this, "openness", this);
    m_slide->setDuration(duration);
    m_slide->setStartValue(m_openness);
    m_slide->setEndValue(openness);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    if (done)
        connect(m_slide, &QPropertyAnimation::finished, this, std::move(done));
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void CoverChooserHead::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_slidOpen || !parentWidget() || isWindow())
        return;
    m_slidOpen = true;
    parentWidget()->installEventFilter(this);
    setOpenness(0);
    slideTo(1);
}

void CoverChooserHead::closeCoverPanel(bool afterPause)
{
    m_finished = true;
    const auto shut = [this] {
        if (m_slidOpen)
            slideTo(0, [this] { close(); });
        else
            close();
    };
    if (afterPause)
        QTimer::singleShot(kClosePauseMs, this, shut);
    else
        shut();
}

void CoverChooserHead::closeEvent(QCloseEvent *event)
{
    // Closed by the window, not by a button: nothing previewed stays.
    if (!m_finished) {
        setCoverPreview(std::nullopt);
        cancelNoteBackPreview();
        m_panel->chooser().revertSelection();
    }
    QFrame::closeEvent(event);
}

}  // namespace pages
