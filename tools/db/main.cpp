// velatrix-db: a station's members and products into the salon's PostgreSQL
// server, and back out as the station's files.

#include "DataFolder.h"
#include "DataStore.h"
#include "ServerTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

// Printed to stdout with exit status 0 for --help or -h, and to stderr with status 2 when there
// are no arguments or they have the wrong shape.
const char* const kUsage =
    "Usage: velatrix-db [--service NAME] import PROGRAM_FOLDER\n"
    "       velatrix-db [--service NAME] export OUT_FOLDER\n"
    "\n"
    "import  copies the station's UserData.mdb, Product.mdb and Reports/ into the\n"
    "        server; what the server holds already (by number, by visit) is\n"
    "        skipped, so a second run adds nothing. The service is --service,\n"
    "        else the one the station's Setup.ini names ([database] service).\n"
    "export  writes the server's members, products and visits as UserData.mdb,\n"
    "        Product.mdb and Reports/ into OUT_FOLDER (an older file is replaced\n"
    "        whole, a visit folder already there is kept). The service is\n"
    "        --service, else the one this program folder's Setup.ini names.\n"
    "\n"
    "The service is looked up in pg_service.conf and its password in .pgpass\n"
    "(or PGSERVICEFILE and PGPASSFILE), never on the command line.\n";

// Writes one prefixed line to stderr and returns the exit code, so callers can end main with
// `return fail(...)`: 2 for usage and configuration problems, 1 by default for a failed transfer.
int fail(const QString& text, int code = 1) {
    std::fprintf(stderr, "velatrix-db: %s\n", text.toLocal8Bit().constData());
    return code;
}

// Progress sink handed to the transfer; flushing makes each line appear at once even when stdout
// is a pipe.
void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) ||
        args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    QString service;
    // --service is only recognised as the first argument: "import --service X DIR" leaves three
    // arguments and gets the usage text.
    if (args.first() == QLatin1String("--service")) {
        if (args.size() < 2)
            return fail(QStringLiteral("--service needs a NAME"), 2);
        service = args.at(1);
        args = args.mid(2);
    }
    // After --service NAME is taken off, exactly the command and one folder must remain.
    if (args.size() != 2 ||
        (args.first() != QLatin1String("import") && args.first() != QLatin1String("export"))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString command = args.at(0);
    // The trailing slash lets later code append file names directly, as in settingsFolder +
    // "Setup.ini".
    const QString folder = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    // Import reads the station's own data folder; export's service comes from
    // the program folder the tool is installed in.
    const QString settingsFolder =
        command == QLatin1String("import")
            ? DataFolder::choose(folder)
            : DataFolder::choose(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // An explicit --service always wins; Setup.ini is read only when none was given.
    const DataStore store = service.isEmpty()
                                ? DataStore::fromSettings(settingsFolder + "Setup.ini")
                                : DataStore::postgres(service);
    if (!store.isServer())
        return fail(QStringLiteral("no server: give --service NAME, or name it in %1Setup.ini "
                                   "([database] kind=postgres, service=NAME)")
                        .arg(settingsFolder),
                    2);
    // Checked after isServer, so a configured server whose settings are unusable still exits with
    // 2 and its own message.
    if (!store.problem().isEmpty())
        return fail(store.problem(), 2);

    QString error;
    // Import reads the chosen data folder under the given folder; export writes straight into the
    // given folder.
    const bool ok =
        command == QLatin1String("import")
            ? ServerTransfer::importStation(DataFolder::choose(folder), store, say, &error)
            : ServerTransfer::exportStation(store, folder, say, &error);
    return ok ? 0 : fail(error);
}
