#pragma once

namespace store {

// The stored types of attributes. Storage encoding in SQLite: integers and booleans as INTEGER
// (booleans 0/1), Float and Double as REAL, String as TEXT, Binary as BLOB, Date as INTEGER milliseconds
// since the Unix epoch (UTC), Uuid as upper-case 36-character TEXT.
enum class AttributeType {
    Integer16,
    Integer32,
    Integer64,
    Float,
    Double,
    Boolean,
    String,
    Date,
    Binary,
    Uuid,
};

}  // namespace store
