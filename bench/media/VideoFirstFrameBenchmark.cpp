// video_first_frame: the time from starting a process that hands a 1080p clip to the viewer's video
// view until its first frame is there to draw, against ffmpeg decoding the first frame of the same clip
// (`ffmpeg -i clip -frames:v 1 -f null -`) in a process of its own: both pay their process start. Ours
// is this program run with --one. The clip is made here by ffmpeg; without ffmpeg the figure is not
// measured. Median of five runs each after a warm-up.

#include "Timing.h"

#include "media/viewer/VideoView.h"
#include "media/viewer/Viewable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// In this process: prepare, play, wait for the first frame; prints the milliseconds.
int firstFrameOnce(const QString &clip)
{
    QElapsedTimer timer;
    timer.start();
    media::VideoView view;
    media::Photo item(QStringLiteral("0"));
    item.setType(media::ViewableType::video);
    item.setUrl(clip);
    bool done = false;
    QObject::connect(&view, &media::VideoView::failed, [&](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QCoreApplication::exit(1);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!done && !view.currentFrame().isNull()) {
            done = true;
            std::printf("%.3f\n", double(timer.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    poll.start(1);
    if (!view.prepare(item))
        return 1;
    view.startPlayback();
    QTimer::singleShot(20000, [] { QCoreApplication::exit(2); });
    const int result = QCoreApplication::exec();
    return result;
}

// From starting the process until it has the first frame: for ours, the moment it reports the frame
// (what the user sees; the player's shutdown afterwards is not part of it); for ffmpeg, its exit, which
// follows its first decoded frame.
double timedRun(const QString &program, const QStringList &arguments, bool untilFirstLine)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    double elapsed = -1;
    if (untilFirstLine) {
        while (process.waitForReadyRead(60000)) {
            if (process.canReadLine()) {
                elapsed = double(timer.nsecsElapsed()) / 1e6;
                break;
            }
        }
    }
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return untilFirstLine ? elapsed : double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--one"))
        return firstFrameOnce(args.at(2));

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::printf("video_first_frame: not measured (ffmpeg, which makes the clip and is the reference, is not installed)\n");
        return 0;
    }
    QTemporaryDir dir;
    // VP8 in WebM: a codec the media backend's own plug-ins decode.
    const QString clip = dir.filePath(QStringLiteral("clip.webm"));
    QProcess make;
    make.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=3"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libvpx"),
                        QStringLiteral("-b:v"), QStringLiteral("4M"), QStringLiteral("-deadline"), QStringLiteral("realtime"),
                        QStringLiteral("-cpu-used"), QStringLiteral("8"), clip});
    if (!make.waitForFinished(120000) || make.exitCode() != 0) {
        std::fprintf(stderr, "could not make the clip: %s\n", make.readAllStandardError().constData());
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> ref;
    // One warm-up of each (disk cache, dynamic loader), then five measured runs, interleaved.
    for (int run = 0; run < 6; ++run) {
        const double o = timedRun(app.applicationFilePath(), {QStringLiteral("--one"), clip}, true);
        const double r = timedRun(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), clip,
                                           QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                           QStringLiteral("null"), QStringLiteral("-")},
                                  false);
        if (o < 0 || r < 0) {
            std::fprintf(stderr, "a run failed (%s)\n", o < 0 ? "the video view" : "ffmpeg");
            return 1;
        }
        if (run > 0) {
            ours.push_back(o);
            ref.push_back(r);
        }
    }
    const double o = benchtiming::median(ours);
    const double r = benchtiming::median(ref);
    std::printf("video_first_frame: ours=%.1fms ref=%.1fms ratio=%.2f goal=2\n", o, r, r > 0 ? o / r : 0.0);
    return 0;
}
