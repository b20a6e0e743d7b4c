/*
 * Lays out one tutorial page and offers a helper that shows it window-modally. The constructor
 * reads the picture file once, so the page does not need the file afterwards.
 */
#include "mainwindow/screens/TutorialScreen.h"

#include "ui/components/animated/AnimatedImageView.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow {

TutorialScreen::TutorialScreen(const QString &pictureFile, const QString &title, const QString &text, int top,
                               int bottom, QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    // The extra space is added to the fixed margin of 24: a top of 10 gives 34 above the picture.
    layout->setContentsMargins(24, 24 + top, 24, 24 + bottom);
    m_picture = new components::AnimatedImageView;
    m_picture->setMinimumSize(120, 120);
    QFile file(pictureFile);
    // A file that cannot be opened gives empty bytes, which leave the image null and lead to the
    // warning below.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Endlessly, on the process's animation manager; a picture without timing shows still.
    m_picture->setAnimatedGif(bytes, components::GifAnimationManager::standard(), -1);
    if (m_picture->image().isNull())
        qWarning().noquote() << "Tutorial picture" << pictureFile << "cannot be read";
    m_label = new QLabel;
    m_label->setWordWrap(true);
    if (title.isEmpty()) {
        m_label->setText(text);
        m_label->setAlignment(Qt::AlignCenter);
    } else {
        m_label->setTextFormat(Qt::RichText);
        m_label->setAlignment(Qt::AlignLeft);
        // The label is rich text here, so both strings are escaped: "a < b" shows as typed and is
        // not taken for a tag. The two-argument arg() fills both places in one pass, so a "%2"
        // within the title stays literal.
        m_label->setText(QStringLiteral("<b style=\"font-size:15pt\">%1</b><br><span style=\"font-size:13.5pt\">%2</span>")
                             .arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
    }
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_label);
    layout->addWidget(ok, 0, Qt::AlignCenter);
}

bool TutorialScreen::hasPicture() const
{
    return !m_picture->image().isNull();
}

QString TutorialScreen::labelText() const
{
    // With a title this is the whole markup, escapes included, not just the visible words.
    return m_label->text();
}

TutorialScreen *showTutorial(QWidget *parent, const QString &pictureFile, const QString &title, const QString &text,
                             int top, int bottom)
{
    auto *screen = new TutorialScreen(pictureFile, title, text, top, bottom, parent);
    // The page deletes itself when closed, so the returned pointer must not be used after that; a
    // caller that keeps it needs a QPointer.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks the parent window only, and show() returns at once without waiting for OK.
    screen->setWindowModality(Qt::WindowModal);
    screen->show();
    return screen;
}

}  // namespace mainwindow
