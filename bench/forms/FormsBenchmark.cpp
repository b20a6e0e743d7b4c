// Filling in a PDF form and showing a page of one, against qpdf's and poppler's own tools in one run.
#include "Timing.h"

#include "forms/fill/FillInFormModel.h"
#include "forms/fill/FillInFormScreen.h"
#include "platform/pdf/FillableForm.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <string>
#include <vector>

using benchtiming::median;
using benchtiming::millis;

namespace {

// Runs per figure. Ours and the reference take turns within each run, and the median of the five
// times is reported for both.
constexpr int kRuns = 5;

// A ratio above 1 means ours took longer than the reference: 30 ms against 20 ms prints 1.50. The
// flush brings each line out at once, even when stdout is a pipe.
void report(const char *name, double ours, double ref)
{
    std::printf("%s: ours=%.3fms ref=%.3fms ratio=%.2f\n", name, ours, ref, ours / ref);
    std::fflush(stdout);
}

// `pages` pages of `perPage` text fields each, named "f<page>_<n>"; with `values`, each field holds its
// name as value and the form asks for appearances, as a filled form without them does.
QByteArray makeForm(int pages, int perPage, bool values)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    for (int p = 0; p < pages; ++p) {
        // The page has to be an indirect object before its widgets are made, as each widget's /P
        // refers back to it.
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 0 1 RG 20 20 572 752 re S\n"));
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        // The columns keep the fields on the page. 500 fields make 10 columns of 57.2 points and
        // 50 rows, the lowest at y = 760 - 50 * 14 = 60; 10 fields make 2 columns of 286 points
        // and 5 rows.
        const int columns = perPage > 50 ? 10 : 2;
        for (int n = 0; n < perPage; ++n) {
            const double x = 20 + (n % columns) * (572.0 / columns), y = 760 - (n / columns + 1) * 14.0;
            const std::string name = "f" + std::to_string(p) + "_" + std::to_string(n);
            // Field and widget share one dictionary: /FT, /T and /V belong to the field, /Subtype
            // and /Rect to the annotation.
            std::string dict = "<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /DA (/Helv 9 Tf 0 g) /T (" + name +
                               ") /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " +
                               std::to_string(x + 572.0 / columns - 4) + " " + std::to_string(y + 12) + "]";
            if (values)
                dict += " /V (" + name + ")";
            dict += " >>";
            // Being indirect, the widget is one object that both the page's /Annots and the form's
            // /Fields point to, not two copies.
            QPDFObjectHandle widget = pdf.makeIndirectObject(QPDFObjectHandle::parse(dict));
            widget.replaceKey("/P", page);
            annots.appendItem(widget);
            fields.appendItem(widget);
        }
        page.replaceKey("/Annots", annots);
        pdf.addPage(page, false);
    }
    // /Helv in /DR is the font that each field's /DA names, so appearances can be built from it.
    QPDFObjectHandle form = QPDFObjectHandle::parse(
        "<< /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding /WinAnsiEncoding >> >> >> >>");
    form.replaceKey("/Fields", fields);
    // qpdf's --generate-appearances does its work only when the form carries this flag, so the
    // reference's input needs it.
    if (values)
        form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // Copies the bytes, because the writer's buffer is released on return.
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// False if the file can't be opened or is written short. The file closes on return, so a tool
// started afterwards reads it whole.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Times the whole process from start to exit, including its startup and its reading and writing of
// files.
double runTool(const QString &program, const QStringList &arguments)
{
    return millis([&] {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitCode() > 3)
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    });
}

// Both sides end with the same 500 values. Ours parses an empty form, sets the fields and builds
// the file in memory; qpdf gets a form that has the values already and generates the appearances
// from file to file.
void exportFilledForm(const QTemporaryDir &dir)
{
    const QByteArray empty = makeForm(50, 10, false);
    const QString filled = dir.filePath(QStringLiteral("filled.pdf"));
    writeFile(filled, makeForm(50, 10, true));
    std::vector<double> ours, ref;
    QByteArray written;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(millis([&] {
            pdf::Result<pdf::FillableForm> form = pdf::FillableForm::fromBytes(empty);
            for (int p = 0; p < 50; ++p)
                for (int n = 0; n < 10; ++n) {
                    // Matches the names and values that makeForm writes, e.g. "f3_7" for the
                    // eighth field of the fourth page.
                    const QString name = QStringLiteral("f%1_%2").arg(p).arg(n);
                    (void)form.value().setText(name, name);
                }
            written = form.value().filledBytes().value();
        }));
        ref.push_back(runTool(QStringLiteral("qpdf"), {QStringLiteral("--generate-appearances"), filled,
                                                       dir.filePath(QStringLiteral("qpdf-out.pdf"))}));
    }
    report("export_filled_form", median(ours), median(ref));
}

// Times one page of 500 filled fields from its bytes to a painted screen. The screen is local to
// the timed lambda, so taking it down counts too.
void openFormPage500(const QTemporaryDir &dir)
{
    const QByteArray bytes = makeForm(1, 500, true);
    const QString path = dir.filePath(QStringLiteral("page500.pdf"));
    writeFile(path, bytes);
    std::vector<double> ours, ref;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(millis([&] {
            auto model = forms::fill::FillInFormModel::open(bytes, path);
            forms::fill::FillInFormScreen screen(std::move(model.value()));
            screen.show();
            // Readiness depends on work delivered through the event loop, so events must be
            // processed while waiting.
            while (!screen.pagesReady())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // repaint draws before it returns, which keeps the painting inside the measured time.
            screen.repaint();
        }));
        // At 72 dpi a point is a pixel, so the page comes out at 612 x 792. The time includes
        // encoding and writing the PNG.
        ref.push_back(runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                           QStringLiteral("-png"), path,
                                                           dir.filePath(QStringLiteral("page"))}));
    }
    report("open_form_page_500", median(ours), median(ref));
}

}  // namespace

// The application object must exist before the form screen, a widget, is built. Both figures share
// the temporary folder, which is removed when main returns.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    exportFilledForm(dir);
    openFormPage500(dir);
    return 0;
}
