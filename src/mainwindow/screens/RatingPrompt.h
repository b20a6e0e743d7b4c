#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

inline constexpr const char *kIsRatedKey = "isRated";

// The rating panel (`RateViewController`): one to five stars; four or five lead to "Write a review",
// fewer thank the user and offer only "Done". "Write a review" after four or more stars stores
// "isRated"; "Later" only hides the panel.
class RatingPrompt : public QWidget {
    Q_OBJECT
public:
    explicit RatingPrompt(foundation::UserDefaults &defaults, QWidget *parent = nullptr);

    void starClicked(int stars);  // 1 ... 5
    void contactUsClicked();
    void laterClicked();

    int clickedStar() const { return m_clickedStar; }
    bool starsShown() const;
    QString contactButtonTitle() const;
    bool contactButtonShown() const;
    QString laterButtonTitle() const;
    bool thanksShown() const;

signals:
    void closed();

private:
    foundation::UserDefaults &m_defaults;
    int m_clickedStar = 1;
    QPushButton *m_stars[5] = {};
    QPushButton *m_contact = nullptr;
    QPushButton *m_later = nullptr;
    QLabel *m_thanks = nullptr;
};

}  // namespace mainwindow
