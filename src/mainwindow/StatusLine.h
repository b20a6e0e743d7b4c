#pragma once

#include <QString>
#include <QStringList>

namespace mainwindow {

// What the window's status line says. Two kinds of message share it: a wait ("Adding the pages of …"),
// which stays while its work runs and goes when the last such work ends, and a report (files that could
// not be opened), which stays a few seconds and then goes by itself. A wait shows over a report; a report
// that expired during the wait does not come back when the wait ends.
class StatusLine {
public:
    static constexpr int kReportSeconds = 6;

    // A wait began (name: the document it waits for; empty keeps the text of an earlier wait).
    void waitStarted(const QString &name);
    // One wait ended; the wait's text goes with the last one.
    void waitEnded();
    // A new report replaces the last one; no lines clear it. Returns whether it needs expiring.
    bool report(const QStringList &lines);
    // The report's time is up.
    void reportExpired();

    QString text() const;
    bool shown() const { return !text().isEmpty(); }
    bool waiting() const { return m_waits > 0; }

private:
    int m_waits = 0;
    QString m_waitText;
    QString m_report;
};

}  // namespace mainwindow
