#pragma once

#include <QFrame>
#include <QRect>

#include <functional>

class QLabel;
class QPushButton;

namespace pdfconversion {

class Pdf2DocxManager;

// Where the sheet stands in a container: 260 × 220, centred, whatever the container's size (the origin
// goes negative in a smaller one). The zero rectangle without a container.
QRect frameOfPresentedViewInContainerView(const QRect &container);

// The small sheet a conversion shows while it runs: the application's icon, the step ("Uploading...",
// "Processing...", "Downloading...") and a cancel button, which Escape presses too.
class Pdf2DocxMessageViewController : public QFrame {
    Q_OBJECT
public:
    explicit Pdf2DocxMessageViewController(QWidget *parent = nullptr);

    QLabel *lblMessage() const { return m_message; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isCancelled() const { return m_cancelled; }
    void setCancelCallback(std::function<void()> callback) { m_cancelCallback = std::move(callback); }

    // The cancel button: the flag is set, the callback runs and the sheet goes.
    void cancelClicked();

protected:
    // Escape cancels, as the button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_image = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
    std::function<void()> m_cancelCallback;
};

// Covers `parent` with a dimming overlay and the sheet, follows `manager`'s steps, and takes both away
// when the conversion is cancelled or ends. Returns the sheet (owned by `parent`).
Pdf2DocxMessageViewController *presentConversionSheet(QWidget *parent, Pdf2DocxManager &manager);

// The overlay's object name, for finding it.
inline constexpr const char *kDimViewName = "pdf2docxDimView";

}  // namespace pdfconversion
