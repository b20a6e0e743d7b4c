#pragma once

#include "platform/foundation/archive/ArchiveRegistry.h"
#include "platform/foundation/archive/ArchiveResult.h"
#include "platform/foundation/archive/ArchiveValue.h"
#include "platform/text/AttributedString.h"

#include <QByteArray>
#include <QString>

// The archived form of attributed text, a typed object of the archive codec. It is stored and synced:
// README.md describes its fields, and any change to them needs a new coder version.
namespace text {

inline constexpr char kAttributedStringClassName[] = "AttributedString";
inline constexpr int kAttributedStringCoderVersion = 1;

// The ranges stored text keeps to, besides kMaximumPointSize. Writing brings a value into its range
// (a length or multiple that is negative or not a number becomes 0); reading rejects a value outside it.
inline constexpr double kMaximumLength = 100000;  // spacing, indents and line heights, in points
inline constexpr double kMaximumLineHeightMultiple = 100;
inline constexpr float kMaximumColorComponent = 1000;  // magnitude of an extended-sRGB component

// Registers the coder of AttributedString. False, and nothing registered, when the registry already
// holds the class name or the type.
bool registerAttributedStringCoder(foundation::ArchiveRegistry &registry);

// The coder's two halves. Writing cannot fail: out-of-range values are brought into range first, and
// runs that become equal are merged. Reading rejects unknown, missing or mistyped fields, out-of-range
// numbers, and runs that are empty or do not cover the string exactly; neighbouring runs that read as
// equal attributes are merged.
foundation::ArchiveDictionary attributedStringFields(const AttributedString &text);
foundation::ArchiveResult<AttributedString>
attributedStringFromFields(const foundation::ArchiveDictionary &fields, int storedVersion);

// An archive holding just the text, as stored text is kept (a paragraph's bytes). Cannot fail.
QByteArray archiveAttributedString(const AttributedString &text);
// Reads what archiveAttributedString wrote. Bytes that are not an archive, an archive whose top value is
// anything but attributed text, and text the coder rejects give an error.
foundation::ArchiveResult<AttributedString> unarchiveAttributedString(const QByteArray &data);

}  // namespace text
