/*
 * Checks how program arguments become one action, a list of files and a Qt platform name. Most
 * tests go through the parse helper, so they list just what follows the program name, and then
 * read the results from the CommandLine it returns. Where files or platform are compared, the
 * action is checked first.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::CommandLine;
using Action = CommandLine::Action;

namespace {

CommandLine parse(QStringList arguments)
{
    // Element 0 is taken as the program's name and never as a file. Without it the list {"-"}
    // would lose its one real argument.
    arguments.prepend(QStringLiteral("/usr/bin/inkwarden"));
    return CommandLine::parse(arguments);
}

struct ActionCase {
    const char *name;
    QStringList arguments;
    Action expected;
};

}  // namespace

TEST(CommandLine, ChoosesTheActionFromTheOptions)
{
    // The rows also fix which action wins: a usage error beats help, and help beats version even
    // when it comes second. A trailing -platform has nothing left to take as its value, so it is
    // an error.
    const ActionCase cases[] = {
        {"no arguments runs", {}, Action::Run},
        {"files alone run", {"a.pdf", "b.pdf"}, Action::Run},
        {"long help", {"--help"}, Action::ShowHelp},
        {"short help", {"-h"}, Action::ShowHelp},
        {"help after a file", {"a.pdf", "--help"}, Action::ShowHelp},
        {"long version", {"--version"}, Action::ShowVersion},
        {"short version", {"-v"}, Action::ShowVersion},
        {"help wins over version", {"--version", "--help"}, Action::ShowHelp},
        {"unknown long option", {"--frobnicate"}, Action::UsageError},
        {"unknown single-dash word", {"-frobnicate"}, Action::UsageError},
        {"unknown option hides no help", {"--help", "--frobnicate"}, Action::UsageError},
        {"a value given to a flag", {"--help=yes"}, Action::UsageError},
        {"Qt option without its value", {"a.pdf", "-platform"}, Action::UsageError},
        {"Qt's platform option with a value", {"-platform", "offscreen"}, Action::Run},
        {"Qt's options, spelt either way", {"--style=fusion", "-reverse", "-qwindowtitle", "T"}, Action::Run},
        {"anything after -- is a file", {"--", "--help"}, Action::Run},
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.arguments).action(), c.expected);
    }
}

TEST(CommandLine, KeepsTheFilesInOrderAndLeavesQtOptionsOut)
{
    // The word after -platform is its value, but -reverse takes none, so "dir/a b.pdf" stays a
    // file. The -- is dropped, and -x.pdf after it is kept.
    const CommandLine line = parse(
        {"b.pdf", "-platform", "offscreen:fontengine=freetype", "-reverse", "dir/a b.pdf", "--", "-x.pdf"});
    ASSERT_EQ(line.action(), Action::Run);
    EXPECT_EQ(line.files(), (QStringList{"b.pdf", "dir/a b.pdf", "-x.pdf"}));
    EXPECT_EQ(line.platform(), QStringLiteral("offscreen:fontengine=freetype"));
}

TEST(CommandLine, NamesTheUnknownOption)
{
    const CommandLine line = parse({"--frobnicate", "a.pdf"});
    ASSERT_EQ(line.action(), Action::UsageError);
    EXPECT_TRUE(line.usageError().contains(QStringLiteral("frobnicate"))) << line.usageError().toStdString();
}

TEST(CommandLine, ALoneDashIsAFileNotAnOption)
{
    const CommandLine line = parse({"-"});
    EXPECT_EQ(line.action(), Action::Run);
    EXPECT_EQ(line.files(), QStringList{QStringLiteral("-")});
}

TEST(CommandLine, AnEmptyArgumentListRunsWithNoFiles)
{
    // Bypasses the helper, so that even element 0 is absent.
    const CommandLine line = CommandLine::parse({});
    EXPECT_EQ(line.action(), Action::Run);
    EXPECT_TRUE(line.files().isEmpty());
    EXPECT_TRUE(line.platform().isEmpty());
}
