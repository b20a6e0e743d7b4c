/*
 * Shows a note's pages as a grid of thumbnails with commands to select, copy, paste, rotate, move,
 * delete, extract and add pages. A command that changes pages goes to m_model, and refresh() then
 * shows the model's entries at once. When the command's callback comes, finishCommand() reloads
 * the model if the document changed, passes its slices to m_thumbnails and emits
 * commandFinished(). Adding a file first runs an AddPagesRun under a progress overlay that
 * disables the grid, then inserts the PDF it made as one more command. Command callbacks hold the
 * dialog by QPointer, since they can outlive it.
 */
#include "pages/views/PageGridDialog.h"

#include "pages/NotePageSlots.h"
#include "pages/PageGridModel.h"
#include "pages/views/AddPagesRun.h"
#include "pages/views/AddedPages.h"
#include "pages/views/NoteThumbnailSource.h"
#include "pages/views/PageThumbsView.h"

#include "persistence/entities/Note.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "platform/store/ObjectID.h"
#include "thumbnails/PageTransfer.h"
#include "platform/ui/NamePrompt.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace pages {

namespace {

// Half of the point size: a page 600 points wide gives a picture 300 wide.
constexpr double kGridThumbnailScale = 0.5;

// A clipboard without page records gives an empty list, so callers have one test, isEmpty(), for
// "nothing to paste".
QList<QByteArray> gridCopiesOnClipboard()
{
    return thumbnails::newThumbPagesFromPasteboard(QGuiApplication::clipboard()->mimeData()).value_or(QList<QByteArray>());
}

}  // namespace

PageGridDialog::PageGridDialog(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note,
                               int currentPage, QWidget *parent)
    : QDialog(parent),
      m_model(std::make_unique<PageGridModel>(manager, note)),
      m_thumbnails(std::make_unique<NoteThumbnailSource>()),
      m_current(currentPage)
{
    setObjectName(QStringLiteral("pageGrid"));
    setWindowTitle(QStringLiteral("Thumbnails"));
    // setNote() drops the slices held so far, so it has to come before the adoptSlices() call
    // below; the other way round the pages would be read a second time.
    m_thumbnails->setNote(note);
    // A move or deletion the store did not take: the grid shows the pages as stored again, and says so
    // without holding up the window.
    m_model->setFailureHandler([this](const QString &message) {
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("pageCommandFailed"));
        // open() returns at once, so the box cannot live on the stack of this handler; it deletes
        // itself when the user closes it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    // The model has just read the note's pages: the pictures start from them.
    m_thumbnails->adoptSlices(m_model->slicePages(), m_model->pdftoken());
    // The grid's contents in one widget, so that the progress overlay can take them out of use as a whole.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    outer->addWidget(m_content);
    auto *layout = new QVBoxLayout(m_content);
    auto *top = new QHBoxLayout;
    m_select = new QPushButton(QStringLiteral("Select"));
    m_select->setObjectName(QStringLiteral("btnSelect"));
    m_selectAll = new QPushButton(QStringLiteral("Select All"));
    m_selectAll->setObjectName(QStringLiteral("btnSelectAll"));
    m_title = new QLabel(QStringLiteral("Thumbnails"));
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    top->addWidget(m_select);
    top->addWidget(m_selectAll);
    top->addStretch();
    top->addWidget(m_title);
    top->addStretch();
    auto *paper = new QPushButton(QStringLiteral("Paper"));
    paper->setObjectName(QStringLiteral("btnPaper"));
    connect(paper, &QPushButton::clicked, this, [this] {
        emit paperRequested();
        accept();
    });
    top->addWidget(paper);
    top->addWidget(close);
    layout->addLayout(top);

    ThumbCellMetrics metrics;
    m_view = new PageThumbsView(metrics, this);
    m_view->setObjectName(QStringLiteral("pageGridView"));
    m_view->setThumbnailSource([this](const QList<int> &indices) {
        // Until its commands are saved the note's pages are not yet in the order the entries show.
        if (m_model->hasPendingCommands())
            return std::vector<std::optional<QImage>>();
        return m_thumbnails->thumbnails(indices, kGridThumbnailScale);
    });
    layout->addWidget(m_view, 1);

    auto *commands = new QHBoxLayout;
    auto command = [&](const QString &title, const char *name) {
        auto *button = new QPushButton(title);
        button->setObjectName(QString::fromLatin1(name));
        commands->addWidget(button);
        return button;
    };
    m_add = command(QStringLiteral("Add"), "btnAdd");
    QPushButton *add = m_add;
    m_copy = command(QStringLiteral("Copy"), "btnCopy");
    QPushButton *copy = m_copy;
    m_paste = command(QStringLiteral("Paste"), "btnPaste");
    m_rotate = command(QStringLiteral("Rotate"), "btnRotate");
    QPushButton *rotate = m_rotate;
    m_extract = command(QStringLiteral("Extract"), "btnExtract");
    QPushButton *extractButton = m_extract;
    m_delete = command(QStringLiteral("Delete"), "btnDelete");
    layout->addLayout(commands);

    auto *addMenu = new QMenu(add);
    addMenu->addAction(QStringLiteral("Duplicate Selected"), this, [this] { duplicateClicked(); });
    // Serves four menu entries through its two flags. The actions below capture it by value
    // because they fire after the constructor's locals are gone. A cancelled file dialog gives an
    // empty path, and nothing is added.
    auto pick = [this](bool recognise, bool picturesOnly) {
        const QString filter = picturesOnly ? QStringLiteral("Pictures (*.png *.jpg *.jpeg *.heic *.bmp *.gif *.tif *.tiff)")
                                            : QStringLiteral("Pictures and PDF (*.pdf *.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff)");
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
        if (!path.isEmpty())
            addFromFile(path, recognise);
    };
    addMenu->addAction(QStringLiteral("Choose Photo"), this, [pick] { pick(false, true); });
    addMenu->addAction(QStringLiteral("Choose PDF"), this, [pick] { pick(false, false); });
    addMenu->addAction(QStringLiteral("Blank Page"), this, [this] { addBlankPage(); });
    QMenu *ocr = addMenu->addMenu(QStringLiteral("OCR - Image to Text"));
    ocr->addAction(QStringLiteral("Choose Photo"), this, [pick] { pick(true, true); });
    ocr->addAction(QStringLiteral("Choose File"), this, [pick] { pick(true, false); });
    add->setMenu(addMenu);

    connect(m_select, &QPushButton::clicked, this, [this] { selectClicked(); });
    connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAllClicked(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy, &QPushButton::clicked, this, [this] { copyClicked(); });
    connect(m_paste, &QPushButton::clicked, this, [this] { pasteClicked(); });
    connect(rotate, &QPushButton::clicked, this, [this] { rotateClicked(); });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // Asked again at the click, before the user is bothered with a question whose answer could
        // have no effect.
        if (!m_model->canDelete())
            return;
        QMessageBox ask(QMessageBox::Question, m_model->deleteConfirmationTitle(), m_model->deleteConfirmationTitle(),
                        QMessageBox::NoButton, this);
        QPushButton *remove = ask.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
        ask.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        ask.exec();
        // The buttons are custom ones, so the choice is read from clickedButton() and not from the
        // result of exec(). Cancelling or closing the box leaves the pages alone.
        if (ask.clickedButton() == remove)
            deleteConfirmed();
    });
    connect(extractButton, &QPushButton::clicked, this, [this] {
        if (m_model->selectedIndices().isEmpty())
            return;
        ui::showNamePrompt({.title = QStringLiteral("Please name the new PDF"),
                            .okText = QStringLiteral("OK"),
                            .cancelText = QStringLiteral("Cancel"),
                            .objectName = QStringLiteral("extractNamePrompt")},
                           this, this, [this](const QString &name) { extract(name); });
    });
    connect(m_view, &PageThumbsView::pageClicked, this,
            [this](int index, Qt::KeyboardModifiers modifiers) {
                // Ctrl and Shift are treated alike: either one makes the tap extend the selection
                // by this one page, and Shift does not select a range.
                pageTapped(index, modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
            });
    connect(m_view, &PageThumbsView::pageDoubleClicked, this, [this](int index) {
        if (m_openPage)
            m_openPage(index);
        accept();
    });
    connect(m_view, &PageThumbsView::moveRequested, this,
            [this](const QList<int> &sources, int gap) { moveSelected(sources, gap); });
    // The clipboard also changes from outside the dialog, and Paste has to follow. With the dialog
    // as context object the connection ends when the dialog is destroyed, while the clipboard
    // lives on.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { refreshButtons(); });

    // The page given by the caller is brought into range: with 10 pages, 12 selects index 9. The
    // upper bound is kept at 0 or more because std::clamp needs its bounds in order, also for a
    // note without pages.
    m_model->setSelection({std::clamp(m_current, 0, std::max(0, int(m_model->pages().size()) - 1))});
    refresh();
    m_view->scrollToPage(m_current, true);
    // While the import's copy is shown, refreshButtons() keeps the page commands off. The callback
    // has the model look at the note again, and the refresh that follows turns them on if the
    // pages are stored by then. The QPointer covers a dialog closed in the meantime.
    if (m_model->showsImportCopy()) {
        QPointer<PageGridDialog> self(this);
        persistence::pdfSavedCallback(m_model->note(), [self](bool) {
            if (self)
                self->reloadIfDocumentChanged();
        });
    }
}

PageGridDialog::~PageGridDialog() = default;

QString PageGridDialog::title() const
{
    return m_title->text();
}

// Brings view, title and buttons in line with the model and m_selecting; handlers call it after
// changing either. The pages are set before the selection, whose indices refer to them.
void PageGridDialog::refresh()
{
    m_view->setPages(m_model->pages());
    m_view->setSelection(m_model->selectedIndices());
    if (m_selecting)
        m_title->setText(QStringLiteral("%1 Selected").arg(m_model->selectedIndices().size()));
    else
        m_title->setText(QStringLiteral("Thumbnails"));
    m_select->setText(m_selecting ? QStringLiteral("Done") : QStringLiteral("Select"));
    m_selectAll->setVisible(m_selecting);
    refreshButtons();
}

void PageGridDialog::refreshButtons()
{
    // The import's copy has no stored pages for a command to change.
    const bool stored = !m_model->showsImportCopy();
    for (QPushButton *button : {m_add, m_copy, m_rotate, m_extract})
        button->setEnabled(stored);
    m_paste->setEnabled(stored && !gridCopiesOnClipboard().isEmpty());
    m_delete->setEnabled(m_model->canDelete());
}

// The thumbnail source takes over the model's slices only after an actual reload, together with
// the token they were read for, so entries and pictures come from the same reading of the
// document.
void PageGridDialog::reloadIfDocumentChanged()
{
    if (m_model->reloadIfDocumentChanged())
        m_thumbnails->adoptSlices(m_model->slicePages(), m_model->pdftoken());
    refresh();
}

// The end of every command that changes pages, reached from the command's callback. It does the
// work of reloadIfDocumentChanged() and then emits commandFinished(), after the grid is up to
// date, so that receivers find the new state.
void PageGridDialog::finishCommand()
{
    if (m_model->reloadIfDocumentChanged())
        m_thumbnails->adoptSlices(m_model->slicePages(), m_model->pdftoken());
    refresh();
    emit commandFinished();
}

// Leaving selection mode reduces the selection to a single page: the first entry of the selected
// indices or, if nothing is selected, the page last tapped outside selection mode (at first the
// one the dialog was opened with).
void PageGridDialog::selectClicked()
{
    m_selecting = !m_selecting;
    if (!m_selecting) {
        const QList<int> selected = m_model->selectedIndices();
        m_model->setSelection({selected.isEmpty() ? std::clamp(m_current, 0, int(m_model->pages().size()) - 1)
                                                  : selected.first()});
    }
    refresh();
}

// Works as a toggle by comparing counts: with 2 of 3 pages selected it selects 0, 1 and 2, and
// pressed again it finds 3 of 3 and clears the selection.
void PageGridDialog::selectAllClicked()
{
    if (m_model->selectedIndices().size() == m_model->pages().size()) {
        m_model->clearSelection();
    } else {
        QList<int> all;
        for (int i = 0; i < m_model->pages().size(); ++i)
            all << i;
        m_model->setSelection(all);
    }
    refresh();
}

// A plain tap replaces the selection and becomes m_current. A tap in selection mode, or with a
// modifier, toggles just that page and leaves m_current alone. Example: with page 4 selected, Ctrl
// and a tap on 6 turns selection mode on and selects 4 and 6; a further tap on 6 leaves 4.
void PageGridDialog::pageTapped(int index, bool extend)
{
    if (m_selecting || extend) {
        if (extend && !m_selecting)
            m_selecting = true;
        m_model->setSelected(index, !m_model->isSelected(index));
    } else {
        m_model->setSelection({index});
        m_current = index;
    }
    refresh();
}

void PageGridDialog::deleteConfirmed()
{
    QPointer<PageGridDialog> self(this);
    m_model->deleteSelectedPages([self] {
        if (self)
            self->finishCommand();
    });
    refresh();
}

void PageGridDialog::copyClicked()
{
    thumbnails::setPasteboardContents(*QGuiApplication::clipboard(),
                                      thumbnails::newThumbPagePasteboardContents(m_model->copySelectedPages()));
    refreshButtons();
}

// Reads the clipboard afresh, since the records are needed here and the button only reflects an
// earlier look.
void PageGridDialog::pasteClicked()
{
    const QList<QByteArray> records = gridCopiesOnClipboard();
    if (records.isEmpty())
        return;
    QPointer<PageGridDialog> self(this);
    const int last = m_model->pastePages(records, [self] {
        if (self)
            self->finishCommand();
    });
    refresh();
    // Only after refresh() does the view hold the new entries, so scrolling to the index returned
    // by the model has to wait until then.
    m_view->scrollToPage(last, true);
}

void PageGridDialog::duplicateClicked()
{
    QPointer<PageGridDialog> self(this);
    const int last = m_model->duplicateSelectedPages([self] {
        if (self)
            self->finishCommand();
    });
    refresh();
    m_view->scrollToPage(last, true);
}

void PageGridDialog::rotateClicked()
{
    QPointer<PageGridDialog> self(this);
    m_model->rotateSelectedPages([self] {
        if (self)
            self->finishCommand();
    });
    refresh();
}

// The view only reports the drag; the order changes in the model, and refresh() shows it before
// the store has saved it. If the store does not take the move, the handler set in the constructor
// tells the user.
void PageGridDialog::moveSelected(const QList<int> &sources, int gap)
{
    QPointer<PageGridDialog> self(this);
    m_model->movePages(sources, gap, [self] {
        if (self)
            self->finishCommand();
    });
    refresh();
}

// A blank page takes the same way as a file: a PDF of the default page size is made and inserted
// after the selection.
void PageGridDialog::addBlankPage()
{
    QPointer<PageGridDialog> self(this);
    m_model->insertDocumentAfterSelection(blankPagePdf(kDefaultPageWidth, kDefaultPageHeight), [self] {
        if (self)
            self->finishCommand();
    });
    refresh();
}

// True means that a run was started, not that pages were added; the outcome comes later through
// the run's finished signal. False means that a run is already going or the file cannot be opened,
// and then nothing is shown.
bool PageGridDialog::addFromFile(const QString &path, bool recognizeText)
{
    if (m_run)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_run = new AddPagesRun(file.readAll(), path, recognizeText, this);
    showProgress();
    connect(m_run, &AddPagesRun::progressChanged, this, &PageGridDialog::showProgress);
    connect(m_run, &AddPagesRun::finished, this, [this](const std::optional<QByteArray> &made, const QStringList &unrecognisable) {
        // m_run is cleared first, which marks the run as over for addFromFile() and
        // showProgress(). The run is still emitting this signal, so it is deleted later and not
        // here.
        std::exchange(m_run, nullptr)->deleteLater();
        // The pages go in now; there is nothing left to cancel.
        if (m_overlay)
            m_overlayCancel->setEnabled(false);
        QPointer<PageGridDialog> self(this);
        // Passed on as the insertion's callback, so the overlay stays and the grid remains
        // disabled until the command is done, not merely until the run has ended.
        auto finished = [self] {
            if (!self)
                return;
            self->hideProgress();
            self->finishCommand();
        };
        // Without a PDF there is no insertion to call finished(), so it is called directly;
        // otherwise the overlay would stay up behind the warning.
        if (!made) {
            finished();
            QMessageBox::warning(this, QStringLiteral("Add Pages"),
                                 QStringLiteral("The file could not be read as a picture or a PDF."));
            return;
        }
        m_model->insertDocumentAfterSelection(*made, finished);
        refresh();
        // The pages are inserted even when text recognition failed for some of them; the message
        // only lists what could not be recognised.
        if (!unrecognisable.isEmpty())
            QMessageBox::information(this, QStringLiteral("Text Recognition"), unrecognisable.join(QLatin1Char('\n')));
    });
    // Started after the signals are connected, so that neither progress nor the result can be
    // missed.
    m_run->start();
    return true;
}

void PageGridDialog::cancelAdding()
{
    if (!m_run)
        return;
    // The run goes on until it notices, and then brings nothing and goes; the grid is free again at once,
    // also for another add.
    AddPagesRun *run = std::exchange(m_run, nullptr);
    run->cancel();
    // Cuts progress and result off from the dialog, so a late result of this run can neither
    // insert pages nor disturb the overlay of a following add.
    disconnect(run, nullptr, this, nullptr);
    // The slot just cut was the one that deleted the run, so the run now has to delete itself when
    // it finishes.
    connect(run, &AddPagesRun::finished, run, &QObject::deleteLater);
    hideProgress();
}

// Serves both as the opening call and as the slot for progress: the first call builds the overlay,
// later ones find it and only update title and bar.
void PageGridDialog::showProgress()
{
    if (!m_overlay) {
        // A child of the dialog and not of m_content, so its Cancel button still works while the
        // contents are disabled. No layout manages it, hence the geometry set by hand here and in
        // resizeEvent().
        m_overlay = new QWidget(this);
        m_overlay->setObjectName(QStringLiteral("progressOverlay"));
        m_overlay->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(m_overlay);
        layout->addStretch();
        m_overlayTitle = new QLabel;
        m_overlayTitle->setObjectName(QStringLiteral("progressTitle"));
        m_overlayTitle->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_overlayTitle);
        m_overlayProgress = new QProgressBar;
        m_overlayProgress->setObjectName(QStringLiteral("progressBar"));
        m_overlayProgress->setTextVisible(false);
        m_overlayProgress->setFixedWidth(260);
        layout->addWidget(m_overlayProgress, 0, Qt::AlignCenter);
        m_overlayCancel = new QPushButton(QStringLiteral("Cancel"));
        m_overlayCancel->setObjectName(QStringLiteral("btnCancelAdding"));
        connect(m_overlayCancel, &QPushButton::clicked, this, &PageGridDialog::cancelAdding);
        layout->addWidget(m_overlayCancel, 0, Qt::AlignCenter);
        layout->addStretch();
        m_overlay->setGeometry(rect());
        m_overlay->show();
        m_overlay->raise();
        m_content->setEnabled(false);
    }
    if (!m_run)
        return;
    m_overlayTitle->setText(m_run->title());
    // A bar that only moves until the number of pages is known.
    m_overlayProgress->setRange(0, m_run->total());
    // Set after the range, because QProgressBar ignores a value outside it. With a total of 8 and
    // 3 recognised, the bar stands at three eighths.
    m_overlayProgress->setValue(m_run->recognised());
}

void PageGridDialog::hideProgress()
{
    delete m_overlay.data();
    // Undoes the disabling done when the overlay was built; without it the grid would stay
    // unusable.
    m_content->setEnabled(true);
}

bool PageGridDialog::isAddingShown() const
{
    return m_overlay != nullptr;
}

QString PageGridDialog::addingTitle() const
{
    // The label is a child of the overlay and goes with it, so it may be read only while the
    // overlay exists.
    return m_overlay ? m_overlayTitle->text() : QString();
}

void PageGridDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_overlay)
        m_overlay->setGeometry(rect());
}

void PageGridDialog::extract(const QString &name)
{
    // The new document is opened once it is saved, after the grid closed.
    QPointer<PageGridDialog> self(this);
    // The id is the return value of the call, but the callback passed to that same call needs it.
    // Both share this holder, which stays alive as long as the callback does.
    auto made = std::make_shared<std::optional<store::ObjectID>>();
    *made = m_model->extractSelectedPages(name, [self, made] {
        if (!self)
            return;
        self->finishCommand();
        self->accept();
        // *made is the optional and **made the id in it; an extraction that gave no id still
        // closes the grid but opens nothing.
        if (*made && self->m_extracted)
            self->m_extracted(**made);
    });
}

}  // namespace pages
