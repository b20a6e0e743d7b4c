#pragma once

#include "Answer.h"
#include "Engine.h"
#include "PublicWriter.h"
#include "Session.h"

#include <functional>
#include <memory>

namespace recordservice::community {

// A like on PostgreSQL as one call of a schema function (`community_like`), sent with its BEGIN and
// COMMIT in one round trip on a connection of its own: the database's row lock, the idempotency key, the caller's profile and the
// note checked, the like's record, the note's count, the change numbers and the remembered answer, as
// the `like` operation writes them. It takes only the plain case: a new like of an active note by an
// active profile (or one there already), or a key that was answered before. Anything else (an unlike,
// a refusal, a note whose count is not in the form the service writes) it leaves untouched, and the
// caller runs the operation as usual.
class LikeStatement {
public:
    using Notifier = PublicWriter::Notifier;

    // The function, for the community schema on PostgreSQL.
    static const char *schemaSql();
    // For an engine whose likes can go this way (PostgreSQL); none for the others.
    static std::shared_ptr<LikeStatement> forEngine(Engine &engine);
    ~LikeStatement();

    // The like as slow work: its transaction runs on a worker, on a connection of its own, while the
    // service goes on serving; its commit is on disk before the worker is done. What finishes it on
    // the service's thread gives the answer and the note owner's notifications, or runs `otherwise`
    // (the operation as usual) for a case the function leaves.
    SlowWork slowWork(Engine &engine, const Session &session, PublicZoneIds ids, const QString &idempotencyKey, const QByteArray &requestHash,
                      const QString &noteName, Notifier notifier, std::function<Outcome<Reply>()> otherwise);

private:
    class Connections;
    explicit LikeStatement(std::shared_ptr<Connections> connections);

    std::shared_ptr<Connections> m_connections;
};

}  // namespace recordservice::community
