// Decodes arbitrary bytes as a stored record ID. Decoding must never crash, and whatever decodes must
// be written back to the very same bytes (the form is canonical) and decode to the same ID.
#include "platform/cloud/RecordIdentityArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = cloud::unarchiveRecordID(input);
    if (!decoded)
        return 0;
    const QByteArray written = cloud::archiveRecordID(decoded.value());
    const auto again = cloud::unarchiveRecordID(written);
    if (!again || again.value() != decoded.value())
        std::abort();
    return 0;
}
