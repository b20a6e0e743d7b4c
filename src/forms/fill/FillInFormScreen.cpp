/*
 * Shows the pages of a fillable PDF in a scroll area under a bar with Done, Draw, Eraser and Save.
 * The model owns the values, strokes and modes; the page views work on it and report back through
 * callbacks, and the screen then refreshes them or carries out a pressed button's action. Page
 * pictures are drawn on a background queue and handed to the views on the main one. A change of
 * zoom builds all page views anew, so pointers to them do not outlast setScale. Save writes a
 * filled copy to the cache folder first and exports it from there.
 */
#include "forms/fill/FillInFormScreen.h"

#include "forms/fill/DestinationView.h"
#include "forms/fill/FillPageView.h"
#include "forms/fill/FilledCopyWriter.h"
#include "ink/BrushBase.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/ui/ColorAssets.h"
#include "platform/ui/ExternalLinks.h"
#include "platform/ui/Popover.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms::fill {

namespace {

// The gap between pages in pixels; currentPage uses half of it to decide where one page ends and
// the next begins.
constexpr int kPageSpacing = 12;

// The question Done asks has no button that merely closes it (its two answers leave the screen or save),
// so Qt would ignore Escape and the title bar's close button. Both close it here, and the form stays as it is.
class ExitQuestion final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            // Closing this way leaves clickedButton() null, which confirmExit takes as neither
            // leaving nor saving.
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // QMessageBox's own handler is left out on purpose: it would ignore the event, as the box
        // has no escape button.
        event->accept();
        reject();
    }
};

}  // namespace

FillInFormScreen::FillInFormScreen(std::unique_ptr<FillInFormModel> model, FillInFormServices services, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)), m_services(std::move(services)),
      m_brush(ink::BrushBase::penPreset(QString())), m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("FormEditViewController"));
    setWindowTitle(QStringLiteral("Fill In Form"));
    // A pane over another: nothing of the pane beneath shows through the bar.
    setAutoFillBackground(true);
    // The pen starts black and 2 points wide, the width of a signature.
    m_brush->color = Qt::black;
    // The three sizes keep the proportions brushDetailSizeChanged uses: for 2 points a minimum of
    // 0.4 and a sensitivity of 2.
    m_brush->defaultBrushSize = 2;
    m_brush->minBrushSize = 2.0 / 5;
    m_brush->forceSensitivity = 2;
    // Filled copies are written here first; exportFilledPDF then offers them for export.
    m_copyFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    // Buttons join the bar in the order of the calls, so the stretch added after Done pushes the
    // other three to the right.
    const auto button = [this, bar](const QString &title, const QString &name, bool checkable) {
        auto *b = new QToolButton(this);
        b->setText(title);
        b->setObjectName(name);
        b->setCheckable(checkable);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    m_done = button(QStringLiteral("Done"), QStringLiteral("fillformDone"), false);
    bar->addStretch();
    m_draw = button(QStringLiteral("Draw"), QStringLiteral("fillformDraw"), true);
    m_eraser = button(QStringLiteral("Eraser"), QStringLiteral("fillformEraser"), true);
    m_save = button(QStringLiteral("Save"), QStringLiteral("fillformSave"), false);
    layout->addLayout(bar);
    connect(m_done, &QToolButton::clicked, this, [this] { confirmExit(); });
    // A checkable button flips itself when clicked. The model still decides: modesChanged sets
    // both buttons from it afterwards.
    connect(m_draw, &QToolButton::clicked, this, [this] { toggleDrawing(); });
    connect(m_eraser, &QToolButton::clicked, this, [this] { toggleEraser(); });
    connect(m_save, &QToolButton::clicked, this, [this] { exportFilledPDF(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("fillformPages"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_scroll);
    resize(900, 800);
    buildPages();
    followLook();
}

void FillInFormScreen::changeEvent(QEvent *event)
{
    // The desktop's look or the settings' Dark Mode changing reaches the screen as a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        followLook();
    QWidget::changeEvent(event);
}

void FillInFormScreen::followLook()
{
    // Around the pages: the light look's Dark grey; in the dark look the window's own colour, as around
    // a note's pages, since a desktop's dark scheme may give its Dark role a light grey, which would stand
    // as a light slab in a dark window.
    const QPalette look = palette();
    QPalette backdrop = m_scroll->viewport()->palette();
    backdrop.setColor(QPalette::Window, ui::appearanceForPalette(look) == ui::Appearance::Dark
                                            ? look.color(QPalette::Active, QPalette::Window)
                                            : look.color(QPalette::Active, QPalette::Dark));
    // The palette goes to the viewport, not to the screen itself, so it does not bring the screen
    // another palette change and call followLook again.
    m_scroll->viewport()->setPalette(backdrop);
    m_scroll->viewport()->setBackgroundRole(QPalette::Window);
    m_scroll->viewport()->setAutoFillBackground(true);
}

// The flag is lowered first so that the worker stops before its next page; the wait then lasts for
// one page at most instead of the rest of the document.
FillInFormScreen::~FillInFormScreen()
{
    *m_alive = false;
    m_renderQueue.reset();  // waits for the page being drawn
}

// Makes one view per page at the present scale and replaces the old column with it. The list is
// emptied first because its pointers belong to the column deleted below.
void FillInFormScreen::buildPages()
{
    m_pages.clear();
    auto *column = new QWidget(m_scroll);
    auto *pages = new QVBoxLayout(column);
    pages->setSpacing(kPageSpacing);
    pages->setAlignment(Qt::AlignHCenter);
    for (int i = 0; i < m_model->pageCount(); ++i) {
        auto *page = new FillPageView(*m_model, i, m_scale, column);
        page->valuesChanged = [this] { refreshFields(); };
        page->changeRefused = [this](const QString &message) { problem(message); };
        page->buttonPressed = [this](const pdf::FieldAction &action) { performAction(action); };
        page->penColor = [this] { return m_brush->color; };
        page->penWidth = [this] { return m_brush->defaultBrushSize; };
        // After a zoom the pen or eraser may already be on, and a new view has to take that over.
        page->modesChanged();
        pages->addWidget(page);
        m_pages.append(page);
    }
    // The scroll area is not set to resize its widget, so the column takes its full size here.
    column->adjustSize();
    delete m_scroll->takeWidget();
    m_scroll->setWidget(column);
    renderPages();
}

void FillInFormScreen::setScale(double scale)
{
    // Nearly equal scales are ignored, so a jump within the same zoom (1.5 to 1.5004, say) does
    // not rebuild and redraw every page.
    if (std::abs(scale - m_scale) < 1e-3)
        return;
    // Typing still in an editor counts before its editor is made anew.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    m_scale = scale;
    buildPages();
}

// True once each page has its picture, and also for a document without pages.
bool FillInFormScreen::pagesReady() const
{
    return std::all_of(m_pages.begin(), m_pages.end(), [](const FillPageView *p) { return p->hasPicture(); });
}

void FillInFormScreen::renderPages()
{
    // Pages are drawn off the main thread, each posted back as it is ready; the fields' own look is left
    // out, since the editors stand in their place. A new drawing (another zoom) ends the one before.
    *m_alive = false;
    m_renderQueue.reset();
    // Each drawing gets a flag of its own. Pictures from the drawing before may still wait on the
    // main queue; their flag is false or gone, so they are dropped instead of landing, at the old
    // scale, in a new view with the same index.
    m_alive = std::make_shared<bool>(true);
    m_renderQueue = std::make_unique<foundation::DispatchQueue>(QStringLiteral("fill-in pages"));
    // The worker gets copies of all it needs. It only passes `self` on; the screen is touched in
    // the block that runs on the main queue.
    const QByteArray bytes = m_model->bytes();
    const int count = m_model->pageCount();
    // Draws in device pixels to stay sharp: a scale of 1.5 on a screen with ratio 2 gives 3 pixels
    // per point.
    const double scale = m_scale * devicePixelRatioF();
    QPointer<FillInFormScreen> self(this);
    std::weak_ptr<bool> alive = m_alive;
    const auto current = [alive] {
        const std::shared_ptr<bool> flag = alive.lock();
        return flag && *flag;
    };
    m_renderQueue->async([bytes, count, scale, self, alive, current] {
        pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes, count);
        for (int i = 0; i < count; ++i) {
            // Asked before each page, so an outdated drawing ends after the page it is on.
            if (!current())
                return;
            QImage picture;
            if (renderer) {
                pdf::Result<QImage> drawn = renderer.value().render(i, scale, pdf::PageBox::Media);
                if (drawn)
                    picture = drawn.value();
            }
            // A page that cannot be drawn, or a document the renderer refuses, still gets a white
            // picture. Otherwise pagesReady would wait for it forever, and its fields can be
            // filled in all the same.
            if (picture.isNull()) {
                picture = QImage(1, 1, QImage::Format_RGB32);
                picture.fill(Qt::white);
            }
            foundation::DispatchQueue::main().async([self, current, i, picture] {
                // Asked again here, as the zoom may have changed or the screen closed between
                // posting and running.
                if (current() && self && i < self->m_pages.size())
                    self->m_pages[i]->setPicture(picture);
            });
        }
    });
}

// Brings both buttons and every page view in line with the model. setChecked does not emit
// `clicked`, so this does not toggle a mode again.
void FillInFormScreen::modesChanged()
{
    m_draw->setChecked(m_model->isDrawing());
    m_eraser->setChecked(m_model->isErasing());
    for (FillPageView *page : m_pages)
        page->modesChanged();
}

// Turning the pen on also opens its colour and width popover; turning it off closes one that is
// still open.
void FillInFormScreen::toggleDrawing()
{
    m_model->toggleDrawing();
    modesChanged();
    if (m_model->isDrawing())
        showBrushDetail();
    else if (m_popover)
        m_popover->dismiss();
}

void FillInFormScreen::toggleEraser()
{
    m_model->toggleEraser();
    modesChanged();
    // The eraser switches drawing off in the model, so the pen's popover has no more use.
    if (m_popover)
        m_popover->dismiss();
}

void FillInFormScreen::showBrushDetail()
{
    // Without the services, or while the screen is hidden, drawing still works with the brush as
    // it stands; just the popover is left out.
    if (!m_services.context || !m_services.factories || !isVisible())
        return;
    if (m_popover)
        m_popover->dismiss();
    // Only the pen's colour and width matter here: the preset buttons (the notes flavour's) belong to the
    // brush strip, so the popover is made without them.
    auto *detail = new inkpanels::BrushDetailViewController(m_brush, m_services.context, *m_services.factories, false);
    detail->setObjectName(QStringLiteral("fillformBrushDetail"));
    detail->delegate = this;
    // Colour and width can both be tried before the first stroke.
    detail->keepOpenAfterPick = true;
    m_brushDetail = detail;
    auto *popover = new ui::Popover(detail, window());
    popover->setSourceView(m_draw);
    popover->setPreferredContentSize(QSize(363, 120));
    // Deletion is put off because the handler is called by the popover itself, which must still
    // exist when the call returns.
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    m_popover = popover;
    QPointer<ui::Popover> guard = popover;
    // The guard covers a dismissal asked for after the popover has been deleted.
    detail->dismissPopover = [guard] {
        if (guard)
            guard->dismiss();
    };
    popover->present();
}

void FillInFormScreen::brushDetailColorChanged(const QColor &color)
{
    // The page views ask for the colour and width through penColor and penWidth, so changing the
    // brush is enough and no view has to be told.
    m_brush->color = color;
}

void FillInFormScreen::brushDetailSizeChanged(double size)
{
    // Minimum and sensitivity grow with the size: a width of 5 gives a minimum of 1 and a
    // sensitivity of 5.
    m_brush->defaultBrushSize = size;
    m_brush->minBrushSize = size / 5;
    m_brush->forceSensitivity = size;
}

void FillInFormScreen::refreshFields()
{
    for (FillPageView *page : m_pages)
        page->refreshFields();
}

// Takes the first page whose lower edge, plus half the gap, is not above the top of the view. With
// a bottom at 800 that page counts up to a scroll position of 806, and from 807 the next one does.
// Past the last page it stays with the last, and without pages it gives 0.
int FillInFormScreen::currentPage() const
{
    const int y = m_scroll->verticalScrollBar()->value();
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->geometry().bottom() + kPageSpacing / 2 >= y)
            return i;
    return std::max(0, int(m_pages.size()) - 1);
}

void FillInFormScreen::goTo(const pdf::FieldAction &destination)
{
    // A destination that names no page of this document does nothing.
    if (destination.pageIndex < 0 || destination.pageIndex >= m_pages.size())
        return;
    const DestinationView view = destinationView(destination, m_model->pageSize(destination.pageIndex),
                                                 QSizeF(m_scroll->viewport()->size()), m_scale, kBaseScale);
    setScale(view.scale);
    // Fetched after setScale, which may have replaced all the views; a pointer taken earlier could
    // be dangling.
    FillPageView *page = m_pages[destination.pageIndex];
    // The page point becomes a point of its view, and the view's position makes that a point of
    // the column, which is what the scroll bars count in.
    const QPointF at = page->widgetPoint(QPointF(view.left.value_or(0), view.top)) + QPointF(page->pos());
    // Without a named left the 0 used above is not applied, and the view keeps its horizontal
    // place.
    if (view.left)
        m_scroll->horizontalScrollBar()->setValue(int(std::lround(at.x())));
    m_scroll->verticalScrollBar()->setValue(int(std::lround(at.y())));
}

void FillInFormScreen::performAction(const pdf::FieldAction &action)
{
    using Kind = pdf::FieldAction::Kind;
    switch (action.kind) {
    case Kind::GoTo:
        goTo(action);
        return;
    case Kind::Uri:
        openAddress(action.uri);
        return;
    case Kind::ResetForm:
        if (const pdf::Result<void> reset = m_model->resetForm(action); !reset)
            problem(reset.error().message);
        // Done after a failure too, since resetForm may have reset some fields before the one that
        // was refused.
        refreshFields();
        return;
    case Kind::Named: {
        // The page commands every reader knows; other names do nothing.
        const int last = int(m_pages.size()) - 1;
        const int now = currentPage();
        int target = -1;
        if (action.name == QLatin1String("NextPage"))
            target = std::min(last, now + 1);
        else if (action.name == QLatin1String("PrevPage"))
            target = std::max(0, now - 1);
        else if (action.name == QLatin1String("FirstPage"))
            target = 0;
        else if (action.name == QLatin1String("LastPage"))
            target = last;
        if (target >= 0) {
            pdf::FieldAction page;
            page.kind = Kind::GoTo;
            page.pageIndex = target;
            // An XYZ destination with no zoom, left or top keeps the scale and horizontal place
            // and goes to the top of the page.
            page.fit = QStringLiteral("XYZ");
            goTo(page);
        }
        return;
    }
    case Kind::None:
    case Kind::SubmitForm:
    case Kind::Script:
    case Kind::Other:
        return;  // such buttons are shown but cannot be pressed
    }
}

void FillInFormScreen::openAddress(const QString &address)
{
    // The address comes from the document, someone else's: only web and mail addresses, after asking.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString refused = QStringLiteral("Cannot open url ") + address;
    if (!ui::isAllowedExternalLink(url)) {
        problem(refused);
        return;
    }
    QPointer<FillInFormScreen> self(this);
    // Shared by both ways of asking. The answer may come later through confirmOpeningLink, when
    // the screen may be gone, so it is held by a guarded pointer.
    const auto answered = [self, url, refused](bool open) {
        if (!open || !self)
            return;
        const bool opened = self->openLink ? self->openLink(url) : ui::openExternalLink(url);
        if (!opened)
            self->problem(refused);
    };
    if (confirmOpeningLink) {
        confirmOpeningLink(url, answered);
        return;
    }
    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Open %1?").arg(url.toDisplayString()),
                    QMessageBox::Open | QMessageBox::Cancel, this);
    // Enter on the question must not open the link; whatever else closes the box counts as a no as
    // well.
    box.setDefaultButton(QMessageBox::Cancel);
    answered(box.exec() == QMessageBox::Open);
}

void FillInFormScreen::problem(const QString &message)
{
    if (reportProblem)
        reportProblem(message);
    else
        QMessageBox::warning(this, QStringLiteral("Fill In Form"), message);
}

// Returns the path of the copy in the cache folder, or an empty text if none could be made. The
// path comes back even when the user cancels the export or the export fails, because the copy
// itself exists by then.
QString FillInFormScreen::exportFilledPDF()
{
    // Typing still in an editor counts.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    pdf::Result<QByteArray> copy = m_model->filledCopy();
    if (!copy) {
        problem(copy.error().message);
        return {};
    }
    const FilledCopy written = writeFilledCopy(m_copyFolder, filledCopyName(m_model->sourcePath()), copy.value());
    // A problem may come with a path: the copy was then written under another name, and the
    // message says which. Only an empty path ends the export.
    if (!written.problem.isEmpty())
        problem(written.path.isEmpty() ? written.problem
                                       : written.problem + QStringLiteral("\nIt was saved as \"%1\" instead.")
                                                               .arg(QFileInfo(written.path).fileName()));
    if (written.path.isEmpty())
        return {};
    // A picker set from outside takes over the export and replaces the file dialog.
    if (exportPicker) {
        exportPicker(written.path);
    } else {
        const QString target = QFileDialog::getSaveFileName(
            this, QStringLiteral("Export Filled Form"),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QFileInfo(written.path).fileName()),
            QStringLiteral("PDF (*.pdf)"));
        // An empty target means the dialog was cancelled. If the user picks the cached copy itself
        // there is nothing to copy, and removing the target would delete the only file.
        if (!target.isEmpty() && QFileInfo(target).absoluteFilePath() != QFileInfo(written.path).absoluteFilePath()) {
            // QFile::copy does not overwrite an existing file, so the old one has to go first.
            QFile::remove(target);
            if (!QFile::copy(written.path, target))
                problem(QStringLiteral("The filled-in form could not be exported to %1.").arg(target));
        }
    }
    return written.path;
}

// Exit drops what was entered and leaves; Save exports and keeps the screen open. If the question
// is merely closed, neither branch runs.
void FillInFormScreen::confirmExit()
{
    ExitQuestion box(QMessageBox::Question, QStringLiteral("Exit Fill Form Mode?"),
                     QStringLiteral("Make sure to save the PDF if you need it. Exiting will remove anything written."),
                     QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("fillformExitAlert"));
    QPushButton *exitButton = box.addButton(QStringLiteral("Exit"), QMessageBox::DestructiveRole);
    QPushButton *saveButton = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    // Enter saves, so leaving and losing the writing takes a deliberate choice.
    box.setDefaultButton(saveButton);
    box.exec();
    if (box.clickedButton() == exitButton) {
        if (m_popover)
            m_popover->dismiss();
        // An owner that sets `closed` removes the screen in its own way; otherwise the widget
        // simply closes.
        if (closed)
            closed();
        else
            close();
    } else if (box.clickedButton() == saveButton) {
        exportFilledPDF();
    }
}

}  // namespace forms::fill
