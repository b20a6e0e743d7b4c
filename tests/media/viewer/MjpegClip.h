/*
 * Draws numbered frames, encodes each as JPEG and packs them by hand into a RIFF file. Small
 * lambdas build the file from the inside out: numbers go into chunks, chunks into lists, and the
 * lists with the index into the outer RIFF chunk. The frames are encoded before any header is
 * written, because the headers need the size of the largest one. Everything is held in memory
 * until a single write at the end.
 */
#pragma once

// A short video made by code: JPEG frames in an AVI container (Motion JPEG), which the media backends
// decode without any encoder installed. Each frame is a solid colour with its number, so a test can
// tell which frame is shown.

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <vector>

namespace testsupport {

inline QColor clipFrameColour(int frame)
{
    // Hues step by 40 degrees, so nine frames in a row differ, and frame 9 (360 % 360 = 0) has the
    // colour of frame 0 again.
    return QColor::fromHsv((frame * 40) % 360, 200, 230);
}

// Drawing the number needs a running QGuiApplication for its fonts, and fps must not be 0, since
// it divides below. Returns false if a frame cannot be encoded or the file cannot be opened.
inline bool writeMjpegClip(const QString &path, int frames, int fps, QSize size = QSize(160, 120))
{
    std::vector<QByteArray> jpegs;
    for (int i = 0; i < frames; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(clipFrameColour(i));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(size.height() / 3);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", 85))
            return false;
        jpegs.push_back(bytes);
    }
    // RIFF numbers are little-endian, whatever the machine: 0x10 is written as 10 00 00 00.
    auto u32 = [](QByteArray &out, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](QByteArray &out, quint16 v) {
        out.append(char(v & 0xff));
        out.append(char(v >> 8));
    };
    // The size field leaves out the 8 header bytes and the padding that keeps chunks on even
    // offsets: 5 bytes of data are recorded as 5 but take 8 + 5 + 1 = 14.
    auto chunk = [&](const char *id, const QByteArray &data) {
        QByteArray out(id, 4);
        u32(out, quint32(data.size()));
        out += data;
        if (data.size() % 2)
            out.append('\0');
        return out;
    };
    auto list = [&](const char *type, const QByteArray &data) {
        QByteArray body(type, 4);
        body += data;
        return chunk("LIST", body);
    };
    quint32 largest = 0;
    for (const QByteArray &jpeg : jpegs)
        largest = std::max(largest, quint32(jpeg.size()));

    QByteArray avih;
    // Microseconds per frame, so 10 frames a second give 100000.
    u32(avih, quint32(1000000 / fps));
    u32(avih, largest * quint32(fps));
    u32(avih, 0);
    u32(avih, 0x10);  // has an index
    u32(avih, quint32(frames));
    u32(avih, 0);
    u32(avih, 1);
    u32(avih, largest);
    u32(avih, quint32(size.width()));
    u32(avih, quint32(size.height()));
    for (int i = 0; i < 4; ++i)
        u32(avih, 0);

    QByteArray strh("vidsMJPG", 8);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u32(strh, 0);
    // Scale 1 and rate fps: their quotient is the frame rate, and 20 frames at 10 last 2 seconds.
    u32(strh, 1);
    u32(strh, quint32(fps));
    u32(strh, 0);
    u32(strh, quint32(frames));
    u32(strh, largest);
    u32(strh, 0xffffffff);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, quint16(size.width()));
    u16(strh, quint16(size.height()));

    QByteArray strf;
    u32(strf, 40);
    u32(strf, quint32(size.width()));
    u32(strf, quint32(size.height()));
    u16(strf, 1);
    u16(strf, 24);
    strf += QByteArray("MJPG", 4);
    u32(strf, quint32(size.width() * size.height() * 3));
    for (int i = 0; i < 4; ++i)
        u32(strf, 0);

    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi;
    QByteArray idx1;
    for (const QByteArray &jpeg : jpegs) {
        // The entry is written before its frame is appended, so that movi.size() is still the
        // frame's own offset. The first is at 4; after a JPEG of 101 bytes (110 with header and
        // padding) the next is at 114.
        idx1 += QByteArray("00dc", 4);
        u32(idx1, 0x10);                          // a key frame
        u32(idx1, quint32(4 + movi.size()));      // from the "movi" type
        u32(idx1, quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }
    QByteArray riff("AVI ", 4);
    riff += hdrl + list("movi", movi) + chunk("idx1", idx1);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(chunk("RIFF", riff)) > 0;
}

}  // namespace testsupport
