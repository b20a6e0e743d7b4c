// Typesets the guide document from its source text (Markdown):
//   make_guide SOURCE.md OUTPUT.pdf
// Run by the build; the PDF is compiled into the mainwindow library (see src/mainwindow/GuideDocument.h).
// It draws with the platform's fonts and needs no display: without a platform named, offscreen is used.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_guide SOURCE.md OUTPUT.pdf\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_guide: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    QFont font(QStringLiteral("Sans Serif"), 11);
    font.setStyleHint(QFont::SansSerif);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(source.readAll()));

    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    {
        QPdfWriter writer(outputPath);
        writer.setTitle(QStringLiteral("Pagewright Guide"));
        writer.setCreator(QStringLiteral("Pagewright"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(60, 60, 60, 60), QPageLayout::Point));
        document.print(&writer);
    }
    QFile written(outputPath);
    if (!written.open(QIODevice::ReadOnly) || !written.read(5).startsWith("%PDF-")) {
        std::fprintf(stderr, "make_guide: %s was not written\n", argv[2]);
        return 1;
    }
    return 0;
}
