/*
 * Checks how names from a command line are sorted into readable PDFs and problems with a reason,
 * and how those problems are worded. Each fixture test gets a fresh temporary folder filled by
 * SetUp, adds files of its own where needed, and passes names to checkFileArguments. The last test
 * needs no folder, because it formats problems built by hand.
 */
#include "app/FileArguments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using app::CheckedFileArguments;
using app::FileArgumentProblem;

namespace {

// A folder holding one of each kind of thing a command line may name.
class FileArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a half-made folder.
        ASSERT_TRUE(m_folder.isValid());
        writeFile(QStringLiteral("note.pdf"));
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder")));
        // The target comes first and the link's own name second. Nothing creates gone.pdf, so this
        // link dangles.
        ASSERT_TRUE(QFile::link(path(QStringLiteral("gone.pdf")), path(QStringLiteral("dangling.pdf"))));
        ASSERT_TRUE(QFile::link(path(QStringLiteral("note.pdf")), path(QStringLiteral("link.pdf"))));
        // No process opens the other end, so a plain blocking open for reading would hang the
        // test.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Returns void because the ASSERT macros leave through a bare return.
    void writeFile(const QString &name, const QByteArray &contents = "%PDF-1.7\n")
    {
        // Closing on destruction flushes the buffer, so the contents are on disk once this method
        // returns.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Deletes the folder and its contents when the fixture object goes, after each test.
    QTemporaryDir m_folder;
};

// The file is relative to the fixture's folder, and the reason must match in full.
struct ProblemCase {
    const char *name;
    const char *file;
    const char *reason;
};

}  // namespace

TEST_F(FileArgumentsTest, ReadableFilesAreKeptAsAbsolutePathsInOrder)
{
    // The current folder belongs to the whole process, so it is put back before the expectations
    // run. It is changed so that the bare name link.pdf has a folder to resolve against; the
    // result must name the link itself, not its target.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_folder.path());
    const CheckedFileArguments checked =
        app::checkFileArguments({QStringLiteral("link.pdf"), path(QStringLiteral("note.pdf"))});
    QDir::setCurrent(previous);
    EXPECT_TRUE(checked.problems.isEmpty());
    EXPECT_EQ(checked.readable,
              (QStringList{path(QStringLiteral("link.pdf")), path(QStringLiteral("note.pdf"))}));
}

TEST_F(FileArgumentsTest, EachKindOfUnopenableNameGetsItsOwnReason)
{
    const ProblemCase cases[] = {
        {"missing file", "missing.pdf", "no such file"},
        {"link to nothing", "dangling.pdf", "the link points nowhere"},
        {"folder", "folder", "is a folder"},
        {"pipe is refused without blocking on it", "pipe", "is not a regular file"},
        {"a file used as a folder", "note.pdf/inside.pdf", "no such file"},
        {"an empty file", "empty.pdf", "is empty"},
        {"a text file named .pdf", "list.pdf", "is not a PDF"},
        {"random bytes named .pdf", "noise.pdf", "is not a PDF"},
        {"the header just past where readers look", "late.pdf", "is not a PDF"},
    };
    // The empty contents are passed explicitly, since the default would write a PDF header.
    writeFile(QStringLiteral("empty.pdf"), {});
    writeFile(QStringLiteral("list.pdf"), "milk\neggs\nbread\n");
    // A formula gives the same bytes on every run: 13 first, then (7919 + 13) % 251 = 151.
    QByteArray noise(4096, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // Guards the premise of the noise case, as a header found by chance would make the file
    // acceptable.
    ASSERT_FALSE(noise.contains("%PDF-"));
    writeFile(QStringLiteral("noise.pdf"), noise);
    // The five-byte marker fills offsets 1020 to 1024, so its last byte falls just outside the
    // first 1024.
    writeFile(QStringLiteral("late.pdf"), QByteArray(1020, ' ') + "%PDF-1.4\n");
    for (const ProblemCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString given = path(QString::fromUtf8(c.file));
        const CheckedFileArguments checked = app::checkFileArguments({given});
        EXPECT_TRUE(checked.readable.isEmpty());
        // Comparing whole lists also proves that there is exactly one problem and that it carries
        // the name as given.
        EXPECT_EQ(checked.problems, (QList<FileArgumentProblem>{{given, QString::fromUtf8(c.reason)}}));
    }
}

TEST_F(FileArgumentsTest, APdfHeaderAnywhereInTheFirst1024BytesIsAccepted)
{
    // Here 1019 + 5 = 1024, so the marker ends on the last byte that counts. One more byte of
    // padding gives the refused late.pdf case.
    writeFile(QStringLiteral("mail-wrapped.pdf"), QByteArray(1019, 'x') + "%PDF-1.4\n");
    // The contents decide, not the ending of the name.
    writeFile(QStringLiteral("renamed.bin"), "%PDF-2.0\n");
    const CheckedFileArguments checked = app::checkFileArguments(
        {path(QStringLiteral("mail-wrapped.pdf")), path(QStringLiteral("renamed.bin"))});
    EXPECT_TRUE(checked.problems.isEmpty());
    EXPECT_EQ(checked.readable.size(), 2);
}

TEST_F(FileArgumentsTest, AnEmptyNameIsAProblemNotTheCurrentFolder)
{
    const CheckedFileArguments checked = app::checkFileArguments({QString()});
    EXPECT_EQ(checked.problems,
              (QList<FileArgumentProblem>{{QString(), QStringLiteral("the name is empty")}}));
}

TEST_F(FileArgumentsTest, AFileThatWillNotOpenSaysWhy)
{
    // Permission bits do not stop root, so this file is made unreadable for everyone else; under root a
    // write-only kernel setting stands in, which not even root may read.
    QString unreadable = path(QStringLiteral("note.pdf"));
    // Leaves only the owner's write bit. The folder can still be removed, since deleting a file
    // depends on the folder's permissions.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFile::WriteOwner));
    // Opening succeeds here only for a user whom the permission bits do not stop.
    if (QFile file(unreadable); file.open(QIODevice::ReadOnly))
        unreadable = QStringLiteral("/proc/sys/vm/compact_memory");
    // Existence is tested too, because a missing file also fails to open but would be reported
    // with another reason.
    if (QFile file(unreadable); !QFile::exists(unreadable) || file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no file this user cannot read";

    const CheckedFileArguments checked = app::checkFileArguments({unreadable});
    ASSERT_EQ(checked.problems.size(), 1);
    // Only the start is compared, which leaves the text in the brackets free to vary.
    EXPECT_TRUE(checked.problems[0].reason.startsWith(QStringLiteral("cannot be read (")))
        << checked.problems[0].reason.toStdString();
    EXPECT_TRUE(checked.readable.isEmpty());
}

TEST_F(FileArgumentsTest, ProblemsAndReadableFilesAreSortedApart)
{
    // The good file stands between two bad ones, so the problems must keep their order across the
    // gap.
    const CheckedFileArguments checked =
        app::checkFileArguments({path(QStringLiteral("missing.pdf")), path(QStringLiteral("note.pdf")),
                                 path(QStringLiteral("folder"))});
    EXPECT_EQ(checked.readable, QStringList{path(QStringLiteral("note.pdf"))});
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(checked.problems.size(), 2);
    EXPECT_EQ(checked.problems[0].path, path(QStringLiteral("missing.pdf")));
    EXPECT_EQ(checked.problems[1].path, path(QStringLiteral("folder")));
}

TEST(FileArgumentTexts, TerminalLineAndReportNameEveryFileOnItsOwnLine)
{
    // The space in the name shows why the texts put quotes around it.
    const FileArgumentProblem missing{QStringLiteral("a b.pdf"), QStringLiteral("no such file")};
    EXPECT_EQ(app::problemLine(QStringLiteral("pagewright"), missing),
              QStringLiteral("pagewright: cannot open 'a b.pdf': no such file"));

    EXPECT_EQ(app::fileArgumentsReport({}), QStringList());
    const FileArgumentProblem text{QStringLiteral("list.pdf"), QStringLiteral("is not a PDF")};
    // Two readable files and two problems must give two lines, not four.
    const QStringList report = app::fileArgumentsReport(
        {{QStringLiteral("/tmp/x/ok.pdf"), QStringLiteral("/tmp/x/also.pdf")}, {missing, text}});
    ASSERT_EQ(report.size(), 2) << report.join(QLatin1Char('\n')).toStdString();
    // Unlike the terminal line, a report line has no program name in front and ends with a full
    // stop.
    EXPECT_EQ(report[0], QStringLiteral("Cannot open 'a b.pdf': no such file."));
    EXPECT_EQ(report[1], QStringLiteral("Cannot open 'list.pdf': is not a PDF."));
    EXPECT_EQ(app::fileArgumentsReport({{QStringLiteral("/tmp/x/ok.pdf")}, {}}), QStringList())
        << "a readable PDF is opened, not reported";
}
