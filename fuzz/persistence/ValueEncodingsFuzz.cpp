// Reads arbitrary input as every stored value text and byte form. Reading must never crash, and
// whatever reads must be written back in a form that reads back the same (and, for colours, writes the
// same text again).
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"
#include "values/FloatParsing.h"
#include "values/PointListStrings.h"
#include "persistence/ValueArchives.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace persistence;

namespace {

// Hands one input to every reader: as text to those for numbers, colours and points, as raw bytes
// to those for float arrays and archives. The helpers read, write what they got and read again,
// and report through this function, which aborts on a mismatch. The two number parsers are run for
// crashes alone and their results dropped.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool samePoints(const QList<QPointF> &a, const QList<QPointF> &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double ax = a[i].x(), ay = a[i].y(), bx = b[i].x(), by = b[i].y();
        if (std::memcmp(&ax, &bx, sizeof ax) != 0 || std::memcmp(&ay, &by, sizeof ay) != 0) {
            return false;
        }
    }
    return true;
}

void fuzzColor(const QString &text)
{
    const std::optional<QColor> color = values::colorFromString(text);
    if (!color) {
        return;
    }
    // The input need not be in the written form, so the texts compared are the first and second
    // writing, not the input and its writing.
    const QString written = values::stringFromColor(*color);
    const std::optional<QColor> reread = values::colorFromString(written);
    check(reread.has_value());
    check(values::stringFromColor(*reread) == written);
}

void fuzzPoints(const QString &text)
{
    const QList<QPointF> points = values::pointsFromListString(text);
    // Each 'b' parts two points, and no piece may be dropped, however malformed: a text with two
    // of them must give three points. Only the empty text gives none.
    check(text.isEmpty() ? points.isEmpty() : points.size() == text.count(u'b') + 1);
    check(samePoints(values::pointsFromListString(values::pointListString(points)), points));

    const QList<QList<QPointF>> lists = values::pointListsFromString(text);
    const QList<QList<QPointF>> reread = values::pointListsFromString(values::pointListsString(lists));
    // Must come before the loop, which indexes both lists by the size of the first.
    check(reread.size() == lists.size());
    for (qsizetype i = 0; i < lists.size(); ++i) {
        check(samePoints(reread[i], lists[i]));
    }
}

void fuzzFloats(const QByteArray &bytes)
{
    const QList<float> values = values::floatArrayFromData(bytes);
    // Four bytes make a float and a remainder is ignored: 10 bytes give 2 floats, and writing them
    // must return the first 8 bytes exactly.
    check(values.size() == bytes.size() / 4);
    check(values::dataFromFloatArray(values) == bytes.left(values.size() * 4));
}

void fuzzArchives(const QByteArray &bytes)
{
    const foundation::ArchiveResult<DataDictionary> dictionary = unarchiveDataDictionary(bytes);
    if (dictionary) {
        const foundation::ArchiveResult<DataDictionary> again =
            unarchiveDataDictionary(archiveDataDictionary(dictionary.value()));
        check(again.ok() && again.value() == dictionary.value());
    }
    // The same bytes are tried as an array whether or not they were a dictionary.
    const foundation::ArchiveResult<DataArray> array = unarchiveDataArray(bytes);
    if (array) {
        const foundation::ArchiveResult<DataArray> again =
            unarchiveDataArray(archiveDataArray(array.value()));
        check(again.ok() && again.value() == array.value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Invalid UTF-8 becomes replacement characters here, so only the byte readers see such input
    // as it came.
    const QString text = QString::fromUtf8(bytes);
    (void)values::parseFloat(text);
    (void)values::parseDouble(text);
    fuzzColor(text);
    fuzzPoints(text);
    fuzzFloats(bytes);
    fuzzArchives(bytes);
    return 0;
}
