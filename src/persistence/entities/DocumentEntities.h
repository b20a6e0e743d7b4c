#pragma once

#include "persistence/entities/CoreObject.h"

namespace persistence {

class History;
class Note;
class PDFSlice;

// A container of a note's PDF slices (at most 739).
class PDFSliceGroup : public CoreObject {
public:
    STORE_ENTITY(PDFSliceGroup)
    STORE_TO_ONE(Note, parent, setParent)
    STORE_TO_MANY(PDFSlice, pdfs)
};

// A complete small PDF file holding some of a note's pages; slices are read in ascending `order`.
class PDFSlice : public CoreObject {
public:
    STORE_ENTITY(PDFSlice)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, data, setData)
    STORE_OPTIONAL_ATTRIBUTE(int, pagecount, setPagecount)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_TO_ONE(PDFSliceGroup, parent, setParent)
};

// A container of a note's history rows (at most 739).
class HistoryGroup : public CoreObject {
public:
    STORE_ENTITY(HistoryGroup)
    STORE_TO_ONE(Note, parent, setParent)
    STORE_TO_MANY(History, histories)
};

// One row of a note's undo history.
class History : public CoreObject {
public:
    STORE_ENTITY(History)
    STORE_OPTIONAL_ATTRIBUTE(QString, actions, setActions)
    STORE_OPTIONAL_ATTRIBUTE(QString, recordnames, setRecordnames)
    STORE_OPTIONAL_ATTRIBUTE(QString, keys, setKeys)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, prevdatas, setPrevdatas)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, curdatas, setCurdatas)
    STORE_OPTIONAL_ATTRIBUTE(QString, scrollpos, setScrollpos)
    STORE_OPTIONAL_ATTRIBUTE(float, zoomscale, setZoomscale)
    STORE_OPTIONAL_ATTRIBUTE(int, scrollpageidx, setScrollpageidx)
    STORE_TO_ONE(HistoryGroup, parent, setParent)
};

// One recording made on a note: its time span, its sound and what the replay of its edits needs.
class Recording : public CoreObject {
public:
    STORE_ENTITY(Recording)
    STORE_OPTIONAL_ATTRIBUTE(QDateTime, startdate, setStartdate)
    STORE_OPTIONAL_ATTRIBUTE(QDateTime, enddate, setEnddate)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, audio, setAudio)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, updatedannots, setUpdatedannots)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, updateddata, setUpdateddata)
    STORE_TO_ONE(Note, parent, setParent)
};

}  // namespace persistence
