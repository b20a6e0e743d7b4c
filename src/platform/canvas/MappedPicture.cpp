#include "platform/canvas/MappedPicture.h"

#include <QColorSpace>

#include <sys/mman.h>

#include <cstring>

namespace canvas {

namespace {

// The mapping starts with its own length; the pixels follow at an offset that keeps them aligned.
constexpr size_t kPictureHeader = 64;

void unmapPicture(void *mapping)
{
    size_t length = 0;
    std::memcpy(&length, mapping, sizeof length);
    munmap(mapping, length);
}

}  // namespace

QImage mappedCopy(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    const size_t pixelBytes = size_t(picture.sizeInBytes());
    const size_t length = kPictureHeader + pixelBytes;
    // Every page is written at once below: populated in one go, the mapping is not faulted in page by
    // page (on a virtual machine each fault costs more than copying its page).
    void *mapping =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapping == MAP_FAILED)
        return picture;
    std::memcpy(mapping, &length, sizeof length);
    auto *pixels = static_cast<uchar *>(mapping) + kPictureHeader;
    std::memcpy(pixels, picture.constBits(), pixelBytes);
    QImage copy(pixels, picture.width(), picture.height(), picture.bytesPerLine(), picture.format(), unmapPicture,
                mapping);
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    copy.setColorSpace(picture.colorSpace());
    return copy;
}

}  // namespace canvas
