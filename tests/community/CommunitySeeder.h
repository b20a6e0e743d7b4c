#pragma once

#include "ServiceHarness.h"

#include <QList>
#include <QString>

// Fills a local record service with generated community users and published notes, to try the
// community with many records. A test and benchmark helper, never part of the application: it talks
// only to the service on this machine's loopback port it is given, and its counts are bounded.
namespace communitytest {

struct SeededUser {
    QString userName;
    QString token;
    QString accountRecordName;  // the account's user record name
    QString userRecordName;     // the community's name of the user (community::userRecordNameFor)
    QStringList notes;          // record names of the published notes
};

class CommunitySeeder {
public:
    static constexpr int kMaximumUsers = 2000;
    static constexpr int kMaximumNotesPerUser = 20;

    explicit CommunitySeeder(quint16 port) : m_http(port) {}

    // `users` users (at most kMaximumUsers), each with `notesEach` notes (at most
    // kMaximumNotesPerUser) of one page slice. Names start with `prefix`. Returns what it made; stops
    // at the first refusal (the returned list then holds what was made until then).
    QList<SeededUser> seed(const QString &prefix, int users, int notesEach);

    // One user with a profile.
    std::optional<SeededUser> makeUser(const QString &userName);
    // Publishes a note of `slices` slices and `annotations` annotations for the user. With `pageBytes`
    // (a PDF), every slice holds those bytes as its page, so the note's pages can be drawn.
    bool publishNote(SeededUser &user, const QString &noteRecordName, int slices, int annotations, const QString &description = {},
                     const QByteArray &pageBytes = {});

    rsharness::HttpClient &http() { return m_http; }

private:
    rsharness::HttpClient m_http;
};

}  // namespace communitytest
