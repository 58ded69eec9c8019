#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace mesalto {

namespace {

const QString BookOption = QStringLiteral("book");
const QString QuitOption = QStringLiteral("quit-after-start");

QString programName(const QStringList& arguments) {
    return arguments.isEmpty() ? QStringLiteral("mesalto") : arguments.first().section(u'/', -1);
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mesalto, the reservation book for restaurants."));
    // One dash reads as two: "-book" is "--book", and a stray "-platform" is refused as one
    // unknown option rather than as the letters p, l, a, t, f, o, r, m.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Our own help and version options: Qt's would offer --help-all with Qt's options, which
    // are not read here (the command line is read before Qt starts; QT_QPA_PLATFORM and the
    // other environment variables choose the platform).
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption({BookOption,
                      QStringLiteral("Open the reservation book <file> for this run only; the "
                                     "stored book folder is left as it is."),
                      QStringLiteral("file")});
    parser.addOption({QuitOption, QStringLiteral("Open the book, show the main window without "
                                                 "any question or tip, and close again (for "
                                                 "checking an installation). Messages go to "
                                                 "standard error.")});

    CommandLine command;
    const QString name = programName(arguments);
    if (!parser.parse(arguments)) {
        command.action = Action::Refuse;
        command.text = name + QStringLiteral(": ") + parser.errorText() + QStringLiteral(" Try '") +
                       name + QStringLiteral(" --help'.");
        return command;
    }
    if (!parser.positionalArguments().isEmpty()) {
        command.action = Action::Refuse;
        command.text = name + QStringLiteral(": unexpected argument '") +
                       parser.positionalArguments().first() + QStringLiteral("'. Try '") + name +
                       QStringLiteral(" --help'.");
        return command;
    }
    if (parser.isSet(help)) {
        command.action = Action::ShowHelp;
        // The usage line names the program as it was called (Qt's would need an application
        // object, which does not exist yet).
        const QString text = parser.helpText();
        command.text = QStringLiteral("Usage: ") + name + QStringLiteral(" [options]") +
                       text.mid(text.indexOf(u'\n'));
        return command;
    }
    if (parser.isSet(version)) {
        command.action = Action::ShowVersion;
        command.text =
            QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
        return command;
    }
    command.bookPath = parser.value(BookOption);
    if (parser.isSet(BookOption) && command.bookPath.isEmpty()) {
        command.action = Action::Refuse;
        command.text = name + QStringLiteral(": the option '--book' needs a file name.");
        return command;
    }
    command.quitAfterStart = parser.isSet(QuitOption);
    return command;
}

CommandLine CommandLine::parse(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}

int CommandLine::answer() const {
    const QByteArray line = text.toLocal8Bit();
    switch (action) {
    case Action::Run:
        return 0;
    case Action::ShowHelp:
    case Action::ShowVersion:
        std::fputs(line.constData(), stdout);
        if (!line.endsWith('\n'))
            std::fputc('\n', stdout);
        return 0;
    case Action::Refuse:
        std::fprintf(stderr, "%s\n", line.constData());
        return UsageError;
    }
    return UsageError;
}

} // namespace mesalto
