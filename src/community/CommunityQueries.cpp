/*
 * Builds the structured queries of the community screens; nothing here sends one. Each function
 * picks a record type, filters and a sort order and hands them to make(), with typed values
 * wrapped by text() or number() so they stay values and never become part of a field name. Most
 * queries share kActive and kNewestFirst, and the ones that leave kActive out do so where the
 * other states matter too.
 */
#include "community/CommunityQueries.h"

namespace community::queries {

namespace {

cloud::Query::Filter equals(const char *field, cloud::RecordValue value)
{
    return cloud::Query::Filter{QLatin1String(field), QStringLiteral("equals"), std::move(value)};
}

cloud::RecordValue text(const QString &value) { return cloud::RecordScalar{value}; }
cloud::RecordValue number(qint64 value) { return cloud::RecordScalar{cloud::RecordNumber{value}}; }

cloud::Query make(const char *type, QList<cloud::Query::Filter> filters, QList<cloud::Query::Sort> sort = {})
{
    cloud::Query query;
    query.recordType = QLatin1String(type);
    query.filters = std::move(filters);
    query.sort = std::move(sort);
    return query;
}

const cloud::Query::Sort kNewestFirst{QStringLiteral("___createTime"), false};
// Status 0 marks a record as active. This constant and the one above are built during static
// initialization, so no query may be built from another file's static initializer.
const cloud::Query::Filter kActive = equals("snstatus", number(0));

cloud::Query startingWith(const char *type, const char *field, const QString &prefix)
{
    // Sorts ascending on the same field the prefix is matched against, so the matches come back in
    // name order.
    return make(type, {cloud::Query::Filter{QLatin1String(field), QStringLiteral("beginsWith"), text(prefix)}}, {{QLatin1String(field), true}});
}

}  // namespace

cloud::Query feed(const QStringList &ownerUserRecordNames)
{
    QList<cloud::Query::Filter> filters{kActive};
    // An empty list means no owner filter at all, so the result is everyone's active notes, not
    // none. A caller that wants the notes of followed users must handle following nobody itself.
    if (!ownerUserRecordNames.isEmpty()) {
        QList<cloud::RecordScalar> owners;
        for (const QString &owner : ownerUserRecordNames)
            owners.append(owner);
        filters.append(cloud::Query::Filter{QStringLiteral("snoriginaluser"), QStringLiteral("in"), owners});
    }
    return make("Note", filters, {kNewestFirst});
}

cloud::Query notesOf(const QString &userRecordName) { return make("Note", {kActive, equals("snoriginaluser", text(userRecordName))}, {kNewestFirst}); }

cloud::Query uploadsOf(const QString &userRecordName, const QString &originalRecordName)
{
    // No status filter: an upload that is no longer active must be found as well.
    return make("Note", {equals("snoriginaluser", text(userRecordName)), equals("snoriginalrecordname", text(originalRecordName))}, {kNewestFirst});
}

cloud::Query editorsChoice() { return make("Note", {kActive, equals("sniseditorchoice", number(1))}, {kNewestFirst}); }

cloud::Query notesNamed(const QString &prefix)
{
    cloud::Query query = startingWith("Note", "snnotename", prefix);
    query.filters.append(kActive);
    return query;
}

cloud::Query usersNamed(const QString &prefix)
{
    cloud::Query query = startingWith("FolderGroup", "snusername", prefix);
    query.filters.append(kActive);
    return query;
}

// The prefix is lower-cased before matching, so "Phy" looks for tags starting with "phy";
// notesNamed and usersNamed pass theirs as typed.
cloud::Query tagsNamed(const QString &prefix) { return startingWith("Tags", "sntag", prefix.toLower()); }

cloud::Query notesTagged(const QString &tag)
{
    // The link refers to the tag by record name, so "physics" is matched as "Tags.physics". The
    // tag is used exactly as given, without the lower-casing of tagsNamed.
    return make("Tag_Note", {equals("sntagid", text(QStringLiteral("Tags.") + tag)), kActive}, {kNewestFirst});
}

cloud::Query tagFollowOf(const QString &userRecordName, const QString &tag)
{
    return make("Tag_User", {equals("snuserid", text(userRecordName)), equals("sntagid", text(QStringLiteral("Tags.") + tag)), kActive});
}

cloud::Query popularTags() { return make("Tags", {}, {{QStringLiteral("snnotescount"), false}}); }

cloud::Query commentsOn(const QString &noteRecordName)
{
    return make("Comments", {equals("snnoteid", text(noteRecordName)), kActive}, {{QStringLiteral("___createTime"), true}});
}

cloud::Query pendingRequestsFor(const QString &userRecordName)
{
    // Status 1 is a request not yet answered; kActive here would return the accepted followers
    // instead.
    return make("Followers", {equals("snsecond_userid", text(userRecordName)), equals("snstatus", number(1))}, {kNewestFirst});
}

cloud::Query followOf(const QString &followerUserRecordName, const QString &userRecordName)
{
    // Matches on the pair alone, so the caller has to read snstatus from the result to tell a
    // follow from a request or a refusal.
    return make("Followers", {equals("snfirst_userid", text(followerUserRecordName)), equals("snsecond_userid", text(userRecordName))});
}

cloud::Query followingsOf(const QString &userRecordName)
{
    return make("Followers", {equals("snfirst_userid", text(userRecordName)), kActive});
}

cloud::Query followersOf(const QString &userRecordName)
{
    // Ordered by modification time, not creation: a request made long ago but accepted today is
    // listed first.
    return make("Followers", {equals("snsecond_userid", text(userRecordName)), kActive}, {{QStringLiteral("___modTime"), false}});
}

cloud::Query likeOf(const QString &userRecordName, const QString &noteRecordName)
{
    return make("Likes", {equals("snuserid", text(userRecordName)), equals("snnoteid", text(noteRecordName)), kActive});
}

cloud::Query likesOnNotesOf(const QString &userRecordName) { return make("Likes", {equals("snnoteuserid", text(userRecordName))}, {kNewestFirst}); }

cloud::Query commentsOnNotesOf(const QString &userRecordName)
{
    return make("Comments", {equals("snnoteuserid", text(userRecordName))}, {kNewestFirst});
}

}  // namespace community::queries
