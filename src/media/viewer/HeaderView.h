#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace media {

// The bar over the top of the full-screen viewer: "Close" at its left end, the item's place ("3 of
// 12") in the middle, and at its right end "Show in Note" and the options menu. It reports its buttons
// as signals and knows nothing of the viewer.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    explicit HeaderView(QWidget *parent = nullptr);

    QPushButton *clearButton() const { return m_clear; }
    QPushButton *menuButton() const { return m_menu; }
    QPushButton *showInNoteButton() const { return m_showInNote; }
    QLabel *titleLabel() const { return m_title; }
    void setTitle(const QString &title);
    void setShowInNoteAvailable(bool available);

signals:
    void clearTapped();
    void menuTapped(QPushButton *menuButton);
    void showInNoteTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_clear = nullptr;
    QPushButton *m_menu = nullptr;
    QPushButton *m_showInNote = nullptr;
    QLabel *m_title = nullptr;
};

}  // namespace media
