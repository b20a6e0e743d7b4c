#include "forms/fill/FillInFormScreen.h"

#include "forms/fill/FillPageView.h"
#include "forms/fill/FilledCopyWriter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/pdf/PageRenderer.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms::fill {

FillInFormScreen::FillInFormScreen(std::unique_ptr<FillInFormModel> model, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)), m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("FormEditViewController"));
    setWindowTitle(QStringLiteral("Fill In Form"));
    m_copyFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    const auto button = [this, bar](const QString &title, const QString &name, bool checkable) {
        auto *b = new QToolButton(this);
        b->setText(title);
        b->setObjectName(name);
        b->setCheckable(checkable);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    QToolButton *done = button(QStringLiteral("Done"), QStringLiteral("fillformDone"), false);
    bar->addStretch();
    m_draw = button(QStringLiteral("Draw"), QStringLiteral("fillformDraw"), true);
    m_eraser = button(QStringLiteral("Eraser"), QStringLiteral("fillformEraser"), true);
    QToolButton *save = button(QStringLiteral("Save"), QStringLiteral("fillformSave"), false);
    layout->addLayout(bar);
    connect(done, &QToolButton::clicked, this, [this] { confirmExit(); });
    connect(m_draw, &QToolButton::clicked, this, [this] { toggleDrawing(); });
    connect(m_eraser, &QToolButton::clicked, this, [this] { toggleEraser(); });
    connect(save, &QToolButton::clicked, this, [this] { exportFilledPDF(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    auto *column = new QWidget(m_scroll);
    auto *pages = new QVBoxLayout(column);
    pages->setSpacing(12);
    pages->setAlignment(Qt::AlignHCenter);
    for (int i = 0; i < m_model->pageCount(); ++i) {
        auto *page = new FillPageView(*m_model, i, m_scale, column);
        page->valuesChanged = [this] { refreshFields(); };
        page->changeRefused = [this](const QString &message) {
            if (reportProblem)
                reportProblem(message);
            else
                QMessageBox::warning(this, QStringLiteral("Fill In Form"), message);
        };
        pages->addWidget(page);
        m_pages.append(page);
    }
    m_scroll->setWidget(column);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_scroll);
    resize(900, 800);
    renderPages();
}

FillInFormScreen::~FillInFormScreen()
{
    *m_alive = false;
    m_renderQueue.reset();  // waits for the page being drawn
}

bool FillInFormScreen::pagesReady() const
{
    return std::all_of(m_pages.begin(), m_pages.end(), [](const FillPageView *p) { return p->hasPicture(); });
}

void FillInFormScreen::renderPages()
{
    // Pages are drawn off the main thread, each posted back as it is ready; the fields' own look is left
    // out, since the editors stand in their place.
    m_renderQueue = std::make_unique<foundation::DispatchQueue>(QStringLiteral("fill-in pages"));
    const QByteArray bytes = m_model->bytes();
    const int count = m_model->pageCount();
    const double scale = m_scale * devicePixelRatioF();
    QPointer<FillInFormScreen> self(this);
    std::weak_ptr<bool> alive = m_alive;
    m_renderQueue->async([bytes, count, scale, self, alive] {
        pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes, count);
        for (int i = 0; i < count; ++i) {
            if (!alive.lock())
                return;
            QImage picture;
            if (renderer) {
                pdf::Result<QImage> drawn = renderer.value().render(i, scale, pdf::PageBox::Media);
                if (drawn)
                    picture = drawn.value();
            }
            if (picture.isNull()) {
                picture = QImage(1, 1, QImage::Format_RGB32);
                picture.fill(Qt::white);
            }
            foundation::DispatchQueue::main().async([self, alive, i, picture] {
                if (alive.lock() && self && i < self->m_pages.size())
                    self->m_pages[i]->setPicture(picture);
            });
        }
    });
}

void FillInFormScreen::modesChanged()
{
    m_draw->setChecked(m_model->isDrawing());
    m_eraser->setChecked(m_model->isErasing());
    for (FillPageView *page : m_pages)
        page->modesChanged();
}

void FillInFormScreen::toggleDrawing()
{
    m_model->toggleDrawing();
    modesChanged();
}

void FillInFormScreen::toggleEraser()
{
    m_model->toggleEraser();
    modesChanged();
}

void FillInFormScreen::refreshFields()
{
    for (FillPageView *page : m_pages)
        page->refreshFields();
}

QString FillInFormScreen::exportFilledPDF()
{
    // Typing still in an editor counts.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    const auto problem = [this](const QString &message) {
        if (reportProblem)
            reportProblem(message);
        else
            QMessageBox::warning(this, QStringLiteral("Fill In Form"), message);
    };
    pdf::Result<QByteArray> copy = m_model->filledCopy();
    if (!copy) {
        problem(copy.error().message);
        return {};
    }
    const FilledCopy written = writeFilledCopy(m_copyFolder, filledCopyName(m_model->sourcePath()), copy.value());
    if (!written.problem.isEmpty())
        problem(written.path.isEmpty() ? written.problem
                                       : written.problem + QStringLiteral("\nIt was saved as \"%1\" instead.")
                                                               .arg(QFileInfo(written.path).fileName()));
    if (written.path.isEmpty())
        return {};
    if (exportPicker) {
        exportPicker(written.path);
    } else {
        const QString target = QFileDialog::getSaveFileName(
            this, QStringLiteral("Export Filled Form"),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QFileInfo(written.path).fileName()),
            QStringLiteral("PDF (*.pdf)"));
        if (!target.isEmpty() && QFileInfo(target).absoluteFilePath() != QFileInfo(written.path).absoluteFilePath()) {
            QFile::remove(target);
            if (!QFile::copy(written.path, target))
                problem(QStringLiteral("The filled-in form could not be exported to %1.").arg(target));
        }
    }
    return written.path;
}

void FillInFormScreen::confirmExit()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Exit Fill Form Mode?"),
                    QStringLiteral("Make sure to save the PDF if you need it. Exiting will remove anything written."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("fillformExitAlert"));
    QPushButton *exitButton = box.addButton(QStringLiteral("Exit"), QMessageBox::DestructiveRole);
    QPushButton *saveButton = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    box.setDefaultButton(saveButton);
    box.exec();
    if (box.clickedButton() == exitButton) {
        if (closed)
            closed();
        close();
    } else if (box.clickedButton() == saveButton) {
        exportFilledPDF();
    }
}

}  // namespace forms::fill
