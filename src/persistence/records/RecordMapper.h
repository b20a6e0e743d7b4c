#pragma once

#include "persistence/model/PersistenceError.h"
#include "platform/cloud/Record.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace store {
class PersistentStore;
}

namespace persistence {

class CoreObject;
class EntityFactories;

// Turns stored objects into records and records back into stored objects. Every member runs on the
// queue of the object's context and never saves.
//
// A record of object X carries X's record type and record ID, "deviceid", one field per attribute
// (except recordName, recordID and ownername; an attribute without a value has no field), a "parent"
// reference (delete-self) to X's parent and, outside the public database, the same link as the record's
// parent (action none). Large binary attributes travel as assets: files written into `assetFolder`,
// which the sync client deletes through assetUploadEnded once their upload ends.
//
// Records from the service come from other users too. applyRecord checks a record before it changes
// anything: its record name, and the names of the references it carries, must be names this system
// makes (RecordNames.h). Then each field is checked against its attribute's type; a field of the wrong
// type is skipped and logged, the others are applied. Assets are read only from inside `assetFolder`.
class RecordMapper {
public:
    struct Dependencies {
        QString deviceID;     // this installation's identifier, written into every record
        QString assetFolder;  // the program's own temporary folder, for asset files
        store::PersistentStore *sharedStore = nullptr;  // where parents of applied records are looked up
        EntityFactories *factories = nullptr;           // folder groups for community downloads
        // Where a parent is looked up by entity and record name instead of fetching it from
        // `sharedStore` (a fetch reads the context's unsaved inserts too, so a save that applies many
        // records keeps an index of its own). Gives none when there is no such object.
        std::function<std::shared_ptr<CoreObject>(const QString &entityName, const QString &recordName)> findObject = {};
    };

    explicit RecordMapper(Dependencies dependencies);

    // Writes X into `given`, or into a new record (makeRecord) when none is given. With a given record
    // the parent links are rewritten (removed when X has no parent) and fields of attributes without a
    // value are removed.
    cloud::Record recordFromObject(CoreObject &object, std::optional<cloud::Record> given, bool isPublic);

    // A new record for X with its parent reference. Stores a missing record name and record ID on X.
    cloud::Record makeRecord(CoreObject &object, bool isPublic);

    // The service's version of X that carries `changeTag`, as far as recordFromObject needs it, without
    // fetching it: X's record ID and the tag, with every attribute and the parent reference counted as
    // removed, so recordFromObject(X, this) sends every field of X and removes those X has no value for.
    cloud::Record knownVersion(CoreObject &object, const QString &changeTag, bool isPublic);

    // Applies a fetched record to X. `isFromSocialNetwork` marks a public record being downloaded: all its
    // keys apply, X gets its own new identity in "myZone", and a note goes into a new folder group of the
    // shared store. A record that fails the checks gives MalformedRecord and leaves X unchanged.
    Result<void> applyRecord(CoreObject &object, const cloud::Record &record, bool isFromSocialNetwork);

    // Sets X's parent to the object of the "Shared" store that the record's reference under `key` names
    // (found by `findObject` when given). Nothing changes without a reference, outside a context, for a
    // type without a parent entity, or when the parent is not (yet) in the store.
    void setParentFromRecord(CoreObject &object, const cloud::Record &record, const QString &key);

    // Writes the bytes into a new file of the asset folder; none (logged) when the file cannot be written.
    std::optional<cloud::Asset> makeAsset(const QByteArray &bytes) const;
    // Deletes the asset's file once its upload ended (either way). Files outside the asset folder are
    // never touched.
    void assetUploadEnded(const cloud::Asset &asset) const;

    // Whether the attribute of the entity travels as an asset.
    static bool isAssetAttribute(const QString &entityName, const QString &attributeName);

private:
    cloud::Record makeRecordWithParent(CoreObject &object, CoreObject &parent, const QString &key,
                                       bool isPublic);
    cloud::Record makeCloudKitRecord(CoreObject &object, const std::optional<cloud::RecordZoneID> &zone);
    void writeAttributes(cloud::Record &record, const CoreObject &object);
    bool isInAssetFolder(const QString &path) const;
    std::optional<QByteArray> readAsset(const cloud::Asset &asset) const;

    Dependencies m_dependencies;
};

}  // namespace persistence
