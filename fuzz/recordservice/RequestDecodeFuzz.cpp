// Feeds arbitrary bytes to every request decoder of the record service. Decoding must never crash or
// hang; whatever decodes must hold only checked values (names within their spellings, limits kept).
#include "FieldValues.h"
#include "HttpRequestHead.h"
#include "Limits.h"
#include "Names.h"
#include "RequestDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace recordservice;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (auto modify = decodeModifyRecords(input)) {
        check(modify->saves.size() + modify->deletes.size() <= kMaxModifyItems);
        check(isValidIdempotencyKey(modify->idempotencyKey));
        qint64 total = 0;
        for (const RecordInput &record : modify->saves) {
            check(isValidRecordName(record.id.recordName) && isValidZoneName(record.id.zone.zoneName));
            check(isValidIdentifier(record.recordType));
            check(record.contentBytes <= kMaxRecordContentBytes);
            total += record.contentBytes;
            (void)linksOf(record.fields);
        }
        check(total <= kMaxModifyContentBytes);
    }
    (void)decodeCredentials(input);
    (void)decodeEmpty(input);
    if (auto lookup = decodeLookup(input))
        check(lookup->ids.size() <= kMaxLookupIDs);
    if (auto query = decodeQuery(input)) {
        check(query->resultsLimit >= 1 && query->resultsLimit <= kMaxQueryResults);
        for (const QueryFilter &filter : query->filters)
            (void)compareValues(filter.value, filter.value);
    }
    (void)decodeDatabaseChanges(input);
    if (auto zones = decodeZoneChanges(input))
        check(!zones->zones.isEmpty() && zones->zones.size() <= kMaxZonesPerChangesRequest);
    (void)decodeModifyZones(input);
    (void)decodeModifySubscriptions(input);
    // The same bytes as they come off a connection: a head found must lie within them, and a head
    // read must give a path and a length that can be used as they are.
    const qsizetype headLength = requestHeadLength(input);
    check(headLength >= 0 && headLength <= input.size());
    if (auto head = decodeRequestHead(headLength > 0 ? QByteArrayView(input).first(headLength) : QByteArrayView(input))) {
        check(head->path.startsWith(u'/'));
        check(head->contentLength >= 0 && head->contentLength < 1000000000000000000LL);
        check((headLength > 0 ? headLength : input.size()) <= kMaxRequestHeadBytes);
    }
    return 0;
}
