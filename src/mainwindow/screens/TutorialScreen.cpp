#include "mainwindow/screens/TutorialScreen.h"

#include <QDebug>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow {

TutorialScreen::TutorialScreen(const QString &pictureFile, const QString &title, const QString &text, int top,
                               int bottom, QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24 + top, 24, 24 + bottom);
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    auto *movie = new QMovie(pictureFile, QByteArray(), this);
    if (movie->isValid()) {
        m_movie = movie;
        m_picture->setMovie(m_movie);
        m_movie->start();  // loops as the picture says, endlessly for an endless animation
    } else {
        qWarning().noquote() << "Tutorial picture" << pictureFile << "cannot be read";
        delete movie;
    }
    m_label = new QLabel;
    m_label->setWordWrap(true);
    if (title.isEmpty()) {
        m_label->setText(text);
        m_label->setAlignment(Qt::AlignCenter);
    } else {
        m_label->setTextFormat(Qt::RichText);
        m_label->setAlignment(Qt::AlignLeft);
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

QString TutorialScreen::labelText() const
{
    return m_label->text();
}

TutorialScreen *showTutorial(QWidget *parent, const QString &pictureFile, const QString &title, const QString &text,
                             int top, int bottom)
{
    auto *screen = new TutorialScreen(pictureFile, title, text, top, bottom, parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowModality(Qt::WindowModal);
    screen->show();
    return screen;
}

}  // namespace mainwindow
