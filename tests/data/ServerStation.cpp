// A station that adds members to the salon's server as fast as it can, for
// the test of concurrent adds: server_station PROGRAM_FOLDER COUNT PREFIX.
// Prints each stored member's number on its own line.
#include "CTessalyApp.h"
#include "MemberTable.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 4)
        return 2;
    CTessalyApp app(args[1]);
    MemberTable table(app);
    if (!table.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(table.lastError()));
        return 1;
    }
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i) {
        MemberRecord r;
        r.name = args[3] + QString::number(i);
        if (table.add(r) != DataResult::Ok) {
            std::fprintf(stderr, "%s\n", qPrintable(table.lastError()));
            return 1;
        }
        std::printf("%s\n", qPrintable(r.number));
    }
    return 0;
}
