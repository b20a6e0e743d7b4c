#pragma once

#include <QDialog>

class QLabel;

namespace components {
class AnimatedImageView;
}

namespace mainwindow {

// One tutorial page over the current screen (`TutorialViewController`): an animated picture, a text
// with an optional bold title above it, and a button that closes the page. A picture that cannot be
// read leaves the picture empty; the page still opens.
class TutorialScreen : public QDialog {
    Q_OBJECT
public:
    TutorialScreen(const QString &pictureFile, const QString &title, const QString &text, int top, int bottom,
                   QWidget *parent = nullptr);

    bool hasPicture() const;
    components::AnimatedImageView *picture() const { return m_picture; }
    QString labelText() const;

private:
    components::AnimatedImageView *m_picture = nullptr;
    QLabel *m_label = nullptr;
};

// `showTutorial`: makes the page and shows it over `parent` without animation.
TutorialScreen *showTutorial(QWidget *parent, const QString &pictureFile, const QString &title, const QString &text,
                             int top = 0, int bottom = 0);

}  // namespace mainwindow
