#pragma once

#include "persistence/entities/CoreObject.h"

namespace persistence {

class FolderGroup;
class Note;

// A folder of the library. Its contents sit in folder groups (`foldergroups`); it is itself held by
// the folder group in `parent` and listed under the folder whose record name is `parenttag`.
class Folder : public CoreObject {
public:
    STORE_ENTITY(Folder)
    STORE_OPTIONAL_ATTRIBUTE(QString, name, setName)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_OPTIONAL_ATTRIBUTE(QString, parenttag, setParenttag)
    STORE_OPTIONAL_ATTRIBUTE(QString, icon_name, setIcon_name)
    STORE_ATTRIBUTE(int, icon_type, setIcon_type)
    STORE_ATTRIBUTE(int, icon_color, setIcon_color)
    STORE_TO_ONE(FolderGroup, parent, setParent)
    STORE_TO_MANY(FolderGroup, foldergroups)
};

// A container of a folder's sub-folders and notes (at most 739 together). The "sn" attributes are
// community profile fields carried by sync.
class FolderGroup : public CoreObject {
public:
    STORE_ENTITY(FolderGroup)
    STORE_TO_ONE(Folder, parent, setParent)
    STORE_TO_MANY(Folder, folders)
    STORE_TO_MANY(Note, notes)
    STORE_OPTIONAL_ATTRIBUTE(QString, snfirstname, setSnfirstname)
    STORE_OPTIONAL_ATTRIBUTE(QString, snlastname, setSnlastname)
    STORE_OPTIONAL_ATTRIBUTE(QString, snemail, setSnemail)
    STORE_OPTIONAL_ATTRIBUTE(QString, snusername, setSnusername)
    STORE_OPTIONAL_ATTRIBUTE(QString, snbio, setSnbio)
    STORE_ATTRIBUTE(int, snstatus, setSnstatus)
    STORE_ATTRIBUTE(int, snfollowerscount, setSnfollowerscount)
    STORE_ATTRIBUTE(int, snfollowingscount, setSnfollowingscount)
    STORE_ATTRIBUTE(int, snnotescount, setSnnotescount)
    STORE_ATTRIBUTE(bool, snispublic, setSnispublic)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, snphoto, setSnphoto)
};

// A display name per folder identifier. Kept in "Cloud".
class FolderNameMap : public store::ManagedObject {
public:
    STORE_ENTITY(FolderNameMap)
    STORE_OPTIONAL_ATTRIBUTE(QString, folderid, setFolderid)
    STORE_OPTIONAL_ATTRIBUTE(QString, foldername, setFoldername)
};

// The parent tag of a child tag. Kept in "Cloud".
class ParentTagMap : public store::ManagedObject {
public:
    STORE_ENTITY(ParentTagMap)
    STORE_OPTIONAL_ATTRIBUTE(QString, childtag, setChildtag)
    STORE_OPTIONAL_ATTRIBUTE(QString, parenttag, setParenttag)
};

}  // namespace persistence
