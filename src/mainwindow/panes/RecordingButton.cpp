/*
 * Keeps a tool button's icon, text and tip in step with one recording flag: the constructor, a
 * changed flag and a palette change all go through `showState`, which sets the three together.
 */
#include "mainwindow/panes/RecordingButton.h"

#include "platform/ui/SymbolIcons.h"

#include <QEvent>

namespace mainwindow {

RecordingButton::RecordingButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("paneRecording"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    showState();
}

// Changes the look alone; a repeated value returns before the icon is made again.
void RecordingButton::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    showState();
}

QColor RecordingButton::symbolColor() const
{
    return m_recording ? QColor(220, 40, 40) : palette().color(QPalette::ButtonText);
}

void RecordingButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // The symbol is a picture in one colour: a new look's text colour needs a new picture.
    if (event->type() == QEvent::PaletteChange)
        showState();
}

void RecordingButton::showState()
{
    // With the icon-only style this text is not drawn on the button.
    setText(m_recording ? QStringLiteral("Stop Recording") : QStringLiteral("Recording"));
    setToolTip(m_recording ? QStringLiteral("Stop Recording") : QStringLiteral("Record and replay the edits of this note"));
    setIcon(ui::SymbolIcons::icon(QStringLiteral("mic"), kSymbolSize, symbolColor()));
}

}  // namespace mainwindow
