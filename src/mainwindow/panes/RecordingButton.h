#pragma once

#include <QToolButton>

namespace mainwindow {

// The note pane bar's microphone: opens the replay row, and stops a recording while one runs. Its
// symbol is drawn in the look's button text colour, drawn again when the look changes, and red while
// recording; its text and tip say which of the two a click does.
class RecordingButton : public QToolButton {
public:
    static constexpr int kSymbolSize = 20;

    explicit RecordingButton(QWidget *parent = nullptr);

    void setRecording(bool recording);
    bool isRecording() const { return m_recording; }
    // The colour the symbol is drawn in now.
    QColor symbolColor() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showState();

    bool m_recording = false;
};

}  // namespace mainwindow
