#pragma once

// Animated GIF files made by code (Qt writes no GIF): each frame one of four colours, with its own
// delay in hundredths of a second. The codes are written without compression (a clear code every two
// pixels), which every decoder reads.

#include <QByteArray>
#include <QColor>

#include <optional>
#include <vector>

namespace testsupport {

inline const QColor kGifColours[4] = {QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 80, 220), QColor(240, 200, 30)};

struct GifFrame {
    int colour = 0;                    // 0..3
    std::optional<int> hundredths = 10;  // none: the frame has no timing block
};

inline QByteArray makeGif(int width, int height, const std::vector<GifFrame> &frames)
{
    QByteArray out("GIF89a");
    auto word = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    word(width);
    word(height);
    out.append(char(0x81));  // a global table of 4 colours
    out.append(char(0));
    out.append(char(0));
    for (const QColor &c : kGifColours) {
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const GifFrame &frame : frames) {
        if (frame.hundredths) {
            out.append("\x21\xF9\x04\x00", 4);
            word(*frame.hundredths);
            out.append(char(0));
            out.append(char(0));
        }
        out.append(char(0x2C));
        word(0);
        word(0);
        word(width);
        word(height);
        out.append(char(0));
        out.append(char(2));  // the minimum code size
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto code = [&](int value) {
            bits |= quint32(value) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        const int pixels = width * height;
        for (int i = 0; i < pixels; ++i) {
            if (i % 2 == 0)
                code(4);  // clear: the codes stay 3 bits wide
            code(frame.colour);
        }
        code(5);  // end
        if (count > 0)
            data.append(char(bits & 0xff));
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

}  // namespace testsupport
