#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace community::screens {

class CommunitySearch;

// The search screen: a field, and under it the notes, tags and users whose names start with what is
// typed, updated at every keystroke; a line while the service cannot be reached.
class SocialSearchViewController : public QWidget {
    Q_OBJECT
public:
    explicit SocialSearchViewController(CommunitySearch &search, QWidget *parent = nullptr);

    QLineEdit *searchBar() const { return m_field; }
    QListWidget *results() const { return m_results; }
    QLabel *problemLabel() const { return m_problem; }
    QLabel *emptyLabel() const { return m_empty; }

signals:
    // A user or a tag of the hits was chosen: its page opens; a note: its row opens in the feed.
    void userChosen(const QString &userRecordName);
    void tagChosen(const QString &tag);
    void noteChosen(const QString &noteRecordName);

private:
    void showResults();
    void showProblem();

    CommunitySearch &m_search;
    QLineEdit *m_field = nullptr;
    QListWidget *m_results = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_empty = nullptr;
};

}  // namespace community::screens
