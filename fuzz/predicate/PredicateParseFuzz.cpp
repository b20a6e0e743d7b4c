// Parses arbitrary format strings with a fixed set of arguments; whatever parses is also evaluated in
// memory and compiled to SQL against a small schema. Nothing may crash, hang or leak.

#include "platform/store/predicate/ObjectKey.h"
#include "platform/store/predicate/Predicate.h"
#include "platform/store/predicate/PredicateSubject.h"
#include "platform/store/predicate/SortDescriptor.h"
#include "platform/store/predicate/SqlQueryBuilder.h"
#include "platform/store/predicate/SqlSchema.h"

#include <QDateTime>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Parses the input as a predicate format nine times, with none to all eight of the arguments. Each
// predicate that parses takes two paths: evaluation against a child subject with a parent, and
// compilation to SQL through this schema. Schema and subject agree on the keys and types of the
// attributes, so one format can get through both. Last, the input serves once as a sort key,
// whether or not it ever parsed.
class FuzzSchema : public store::SqlSchema {
public:
    std::optional<QString> tableName(const QString &entity) const override
    {
        if (entity == u"Item") {
            return QStringLiteral("ZITEM");
        }
        return std::nullopt;
    }
    store::SchemaKey key(const QString &entity, const QString &key) const override
    {
        // An unknown entity or key gets this result back as constructed, with no kind, column or
        // type set here.
        store::SchemaKey result;
        if (entity != u"Item") {
            return result;
        }
        if (key == u"parent") {
            result.kind = store::SchemaKey::Kind::ToOne;
            result.column = QStringLiteral("ZPARENT");
            // The destination is the same entity, so a path of repeated "parent" keys can go on in
            // the schema to any length, while the subjects end after one step.
            result.destinationEntity = QStringLiteral("Item");
        } else if (key == u"children") {
            // No column is set, as this relationship has none on its own side.
            result.kind = store::SchemaKey::Kind::ToMany;
            result.destinationEntity = QStringLiteral("Item");
        } else if (key == u"name" || key == u"a") {
            result.kind = store::SchemaKey::Kind::Attribute;
            result.column = key;
            result.type = store::AttributeType::String;
        } else if (key == u"n" || key == u"b") {
            result.kind = store::SchemaKey::Kind::Attribute;
            result.column = key;
            result.type = store::AttributeType::Double;
        }
        return result;
    }
    QString storeIdentifier() const override { return QStringLiteral("S"); }
};

class FuzzSubject : public store::PredicateSubject {
public:
    // The parent is borrowed, not owned, and must outlive this subject; null marks a root.
    explicit FuzzSubject(const FuzzSubject *parent) : m_parent(parent) {}
    QVariant valueForKey(const QString &key) const override
    {
        if (key == u"parent") {
            // The parent appears as its object key here, and as the subject itself in
            // relatedObject(). A root gives an invalid QVariant.
            return m_parent ? QVariant::fromValue(*m_parent->objectKey()) : QVariant();
        }
        if (key == u"name" || key == u"a") {
            // The non-ASCII letters take text comparison beyond plain ASCII.
            return QStringLiteral("Ünïcode name");
        }
        if (key == u"n" || key == u"b") {
            return 2.5;
        }
        return {};
    }
    const store::PredicateSubject *relatedObject(const QString &key) const override
    {
        return key == u"parent" ? m_parent : nullptr;
    }
    std::optional<store::ObjectKey> objectKey() const override
    {
        // A root has number 1 and a child number 2. The root's key thus equals the object key
        // among the arguments, so a comparison of the child's "parent" with that argument can be
        // true.
        return store::ObjectKey{QStringLiteral("Item"), m_parent ? 2 : 1, 0, QStringLiteral("S")};
    }

private:
    const FuzzSubject *m_parent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString format = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // The order matters, because the prefixes only ever drop arguments from the end: the null,
    // fourth, is present from a count of 4 on.
    const QVariantList arguments = {
        QStringLiteral("name"),
        QStringLiteral("x"),
        3,
        QVariant(),
        QVariant::fromValue(store::ObjectKey{QStringLiteral("Item"), 1, 0, QStringLiteral("S")}),
        QStringList{QStringLiteral("a"), QStringLiteral("b")},
        true,
        QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
    };
    // The same format with no arguments and with each prefix of the argument list.
    for (qsizetype count = 0; count <= arguments.size(); ++count) {
        const auto predicate = store::Predicate::parse(format, arguments.mid(0, count));
        if (!predicate.ok()) {
            (void)predicate.error().toString();
            // A longer prefix may still parse where this one failed, for instance when the format
            // wants more arguments, so the loop goes on.
            continue;
        }
        // Declared before the child, which keeps a pointer to it.
        const FuzzSubject root(nullptr);
        const FuzzSubject child(&root);
        (void)predicate->evaluate(child);
        (void)predicate->toString();
        // Declared before the builder made from it, so it is destroyed after the builder.
        const FuzzSchema schema;
        store::SqlQueryBuilder builder(schema, QStringLiteral("Item"));
        (void)builder.addPredicate(predicate.value());
        (void)builder.fromClause();
    }
    (void)store::compareBySortDescriptors(FuzzSubject(nullptr), FuzzSubject(nullptr), {{format, true}});
    return 0;
}
