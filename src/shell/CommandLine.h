#pragma once

#include <QString>
#include <QStringList>

namespace mesalto {

// What the program is asked to do by its command line. Read before the application object
// exists, so that --help and --version answer where no display is.
struct CommandLine {
    enum class Action {
        Run,         // start the program
        ShowHelp,    // print the help text on standard output, status 0
        ShowVersion, // print "Mesalto <version>" on standard output, status 0
        Refuse       // print one line on standard error, status UsageError
    };
    static constexpr int UsageError = 2;

    Action action = Action::Run;
    // --book: the book file of this run, as given; empty for the book of the stored DBPath.
    QString bookPath;
    // --quit-after-start: start without waiting for anyone and close again (checks of an
    // installed program).
    bool quitAfterStart = false;
    // The help text, the version line or what is wrong with the command line.
    QString text;

    // arguments[0] is the program's name.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char** argv);

    // Prints text where it belongs and gives the exit status (for every action but Run).
    int answer() const;
};

} // namespace mesalto
