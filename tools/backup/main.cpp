// velatrix-backup: the station's databases, settings, pictures and visits in
// one tar file, and back.

#include "DataFolder.h"
#include "SingleInstance.h"
#include "StationBackup.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: velatrix-backup create OUT.tar\n"
    "       velatrix-backup restore [--force] IN.tar\n"
    "       velatrix-backup where\n"
    "\n"
    "create   writes a consistent snapshot of the station (databases, settings,\n"
    "         member and product pictures, visits and reports); the program may run.\n"
    "restore  puts a snapshot back; the program must be closed, and a station\n"
    "         already present is replaced only with --force.\n"
    "where    prints the data folder.\n";

// Prints the message to stderr after the tool's name and returns the exit status, 1 unless given;
// every failure path returns this straight from main.
int fail(const QString& text, int code = 1) {
    std::fprintf(stderr, "velatrix-backup: %s\n", text.toLocal8Bit().constData());
    return code;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) ||
        args.contains(QStringLiteral("-h"))) {
        // No arguments is a usage error, so the text goes to stderr with status 2; an explicit
        // --help or -h prints to stdout with status 0.
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // The same decision as the program's: the tool is installed beside it.
    const QString data = DataFolder::choose(QCoreApplication::applicationDirPath() + '/');
    const QString command = args.takeFirst();
    // Every --force after the command is removed wherever it stands, so "restore IN.tar --force"
    // leaves args as ["IN.tar"] with force true.
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    QString error;

    if (command == QLatin1String("where") && args.isEmpty()) {
        std::printf("%s\n", data.toLocal8Bit().constData());
        return 0;
    }
    // Create takes exactly one path and no --force; "create OUT.tar --force" falls through to the
    // usage text and status 2.
    if (command == QLatin1String("create") && args.size() == 1 && !force) {
        if (!StationBackup::create(data, args.first(), &error))
            return fail(error);
        std::printf("Backed up %s to %s\n", data.toLocal8Bit().constData(),
                    args.first().toLocal8Bit().constData());
        return 0;
    }
    if (command == QLatin1String("restore") && args.size() == 1) {
        // Held for the whole restore: the program cannot start half-way through.
        SingleInstance instance(SingleInstance::programInstanceName());
        // The instance object lives until main returns, so the name stays held through the whole
        // restore below.
        if (!instance.acquire())
            return fail(QStringLiteral("the program is running; close it before restoring"));
        if (!StationBackup::restore(args.first(), data, force, &error))
            return fail(error);
        std::printf("Restored %s from %s\n", data.toLocal8Bit().constData(),
                    args.first().toLocal8Bit().constData());
        return 0;
    }
    // Any other command, argument count or flag combination ends here.
    std::fputs(kUsage, stderr);
    return 2;
}
