/*
 * Builds the sheet shown while a conversion runs, dims the window behind it and ties both to a
 * Pdf2DocxManager. presentConversionSheet creates overlay and sheet as siblings under the parent,
 * and a SheetPlacement owned by the overlay lays them out at once and after a resize of the
 * parent. The manager's stepChanged signal sets the text. The widgets go away through the cancel
 * button, which also cancels the manager, or through the dismissed signal; either way may find
 * them already gone, so the removal uses QPointer guards.
 */
#include "pdfcontent/conversion/Pdf2DocxMessageViewController.h"

#include "pdfcontent/conversion/Pdf2DocxManager.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pdfconversion {

namespace {

constexpr int kSheetWidth = 260;
constexpr int kSheetHeight = 220;

// Keeps the overlay over the whole parent and the sheet centred as the parent changes size.
class SheetPlacement : public QObject {
public:
    SheetPlacement(QWidget *parent, QWidget *overlay, QWidget *sheet) : QObject(overlay), m_parent(parent), m_overlay(overlay), m_sheet(sheet)
    {
        // Without the filter a resize of the parent would leave the overlay at its old size. Qt
        // drops the filter when this object is destroyed with the overlay.
        parent->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::Resize)
            place();
        // The event is only watched: true would keep the parent from handling its own resize.
        return false;
    }

private:
    void place()
    {
        if (!m_parent || !m_overlay || !m_sheet)
            return;
        m_overlay->setGeometry(m_parent->rect());
        m_sheet->setGeometry(frameOfPresentedViewInContainerView(m_parent->rect()));
    }
    QPointer<QWidget> m_parent, m_overlay, m_sheet;
};

}  // namespace

QRect frameOfPresentedViewInContainerView(const QRect &container)
{
    // isNull holds when width and height are both 0. An 800 × 600 container at the origin puts the
    // sheet at (800 - 260) / 2 = 270 and (600 - 220) / 2 = 190.
    if (container.isNull())
        return {};
    return QRect(container.x() + (container.width() - kSheetWidth) / 2, container.y() + (container.height() - kSheetHeight) / 2,
                 kSheetWidth, kSheetHeight);
}

Pdf2DocxMessageViewController::Pdf2DocxMessageViewController(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pdf2docxmessageviewcontroller"));
    setFixedSize(kSheetWidth, kSheetHeight);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#pdf2docxmessageviewcontroller { border-radius: 12px; background: palette(window); }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    // The application's icon; a document symbol where the program has none set.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : QApplication::windowIcon();
    m_image->setPixmap(icon.pixmap(64, 64));
    m_message = new QLabel(QStringLiteral("Preparing..."), this);
    m_message->setAlignment(Qt::AlignCenter);
    QFont font = m_message->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_message->setFont(font);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(m_image, 1);
    layout->addWidget(m_message);
    layout->addSpacing(8);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, &Pdf2DocxMessageViewController::cancelClicked);
}

void Pdf2DocxMessageViewController::cancelClicked()
{
    // Set before the callback runs, so that isCancelled already answers true inside it.
    m_cancelled = true;
    if (m_cancelCallback)
        m_cancelCallback();
    hide();
    // Deletion waits for the event loop, because this runs inside the button's own signal or a key
    // event of the sheet.
    deleteLater();
}

void Pdf2DocxMessageViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        cancelClicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

Pdf2DocxMessageViewController *presentConversionSheet(QWidget *parent, Pdf2DocxManager &manager)
{
    auto *overlay = new QWidget(parent);
    overlay->setObjectName(QLatin1String(kDimViewName));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 178);"));
    // A child of the parent and not of the overlay: the overlay's style sheet has no selector and
    // would pass its dark background on to its children.
    auto *sheet = new Pdf2DocxMessageViewController(parent);
    new SheetPlacement(parent, overlay, sheet);
    QPointer<QWidget> overlayGuard(overlay);
    QPointer<Pdf2DocxMessageViewController> sheetGuard(sheet);
    // Hidden at once: the completion that follows may open a save dialog or an alert in a loop of its own,
    // which does not delete what was let go before it.
    const auto removeDimView = [overlayGuard] {
        if (overlayGuard) {
            overlayGuard->hide();
            overlayGuard->deleteLater();
        }
    };
    sheet->setCancelCallback([removeDimView, &manager] {
        removeDimView();
        manager.cancel();
    });
    // With the sheet as context object Qt drops the connection when the sheet is deleted, so the
    // plain pointer is not used after that.
    QObject::connect(&manager, &Pdf2DocxManager::stepChanged, sheet, [sheet](const QString &step) { sheet->lblMessage()->setText(step); });
    QObject::connect(&manager, &Pdf2DocxManager::dismissed, sheet, [sheetGuard, removeDimView] {
        removeDimView();
        if (sheetGuard) {
            sheetGuard->hide();
            sheetGuard->deleteLater();
        }
    });
    overlay->show();
    overlay->raise();
    sheet->show();
    // The overlay has just been raised above its siblings, this sheet included.
    sheet->raise();
    sheet->cancelButton()->setFocus();
    return sheet;
}

}  // namespace pdfconversion
