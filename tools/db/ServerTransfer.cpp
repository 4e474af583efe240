/*
 * Copies a station's member and product databases and its visit folders into a server DataStore,
 * and writes them back out. importStation runs importTable for members, then products, then
 * importVisits. exportStation runs exportTable for both tables, then exportVisits, then creates
 * the picture folder. Rows go through copyRow, which writes the columns by name and the picture
 * separately. Each function stops at the first failure and sets *error through failWith.
 */
#include "ServerTransfer.h"

#include "MemberTable.h"
#include "ProductTable.h"
#include "VisitSync.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// The station file each table lives in, serving as both the import source and the export target.
QString fileNameOf(DataConnection::Kind kind) {
    return kind == DataConnection::Kind::Members ? QStringLiteral("UserData.mdb")
                                                 : QStringLiteral("Product.mdb");
}

QString nounOf(DataConnection::Kind kind) {
    return kind == DataConnection::Kind::Members ? QStringLiteral("member")
                                                 : QStringLiteral("product");
}

// The column names that copyRow walks; Photo among them is handled on its own.
const QStringList& columnsOf(DataConnection::Kind kind) {
    return kind == DataConnection::Kind::Members ? MemberTable::columns() : ProductTable::columns();
}

// Every column but the picture, as text, then the picture's bytes.
void copyRow(const DataConnection& from, DataConnection& to, DataConnection::Kind kind) {
    for (const QString& column : columnsOf(kind)) {
        if (column != QLatin1String("Photo"))
            to.SetField(column, from.FieldText(column));
    }
    // An empty picture is not written, so no picture is set on the new row.
    const QByteArray picture = from.PictureBytes();
    if (!picture.isEmpty())
        to.SetPictureBytes(picture);
}

// Returns false so callers can write return failWith(...) or ok = failWith(...); a null error
// drops the text.
bool failWith(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

// A backslash becomes two, so a literal "\n" in the text stays distinct from an escaped line
// break. A name with a line break reads "Ann\nLee", 0x01 reads \x01 and 0x7f reads \x7f. Every
// other character, including non-ASCII ones, passes unchanged.
QString ServerTransfer::printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// counts must not be null. Each source row is looked up on the server by its Number: an existing
// row is skipped and a missing one is added. The first query or write failure ends the copy, and
// the rows copied before it stay stored.
bool ServerTransfer::importTable(const QString& file, const DataStore& store,
                                 DataConnection::Kind kind, const Report& report, Counts* counts,
                                 QString* error) {
    const QString noun = nounOf(kind);
    DataConnection from;
    DataConnection to;
    if (!from.Connect(file) || !from.OpenQuery(DataConnection::Query::All))
        return failWith(error, from.lastError());
    if (!to.Connect(store, kind, {}))
        return failWith(error, to.lastError());
    while (!from.AtEnd()) {
        const QString number = from.FieldText(QStringLiteral("Number"));
        const QString name = printable(from.FieldText(QStringLiteral("Name")));
        // The target query is reopened for each row, and AddNew is reached only when the lookup
        // found nothing.
        if (!to.OpenQuery(DataConnection::Query::ByNumber, number))
            return failWith(error, to.lastError());
        if (!to.AtEnd()) {
            ++counts->skipped;
            report(QStringLiteral("skipped %1 %2 (%3): already on the server")
                       .arg(noun, printable(number), name));
        } else {
            to.AddNew();
            copyRow(from, to, kind);
            if (!to.Update()) {
                return failWith(error, QStringLiteral("%1 %2 (%3): %4")
                                           .arg(noun, printable(number), name, to.lastError()));
            }
            ++counts->copied;
            report(QStringLiteral("copied %1 %2 (%3)").arg(noun, printable(number), name));
        }
        if (!from.MoveNext())
            return failWith(error, from.lastError());
    }
    return true;
}

// Walks Reports/<member>/<stamp> in name order and hands each visit folder to VisitSync under
// kImportStation. Through added, VisitSync reports whether the server lacked the visit.
bool ServerTransfer::importVisits(const QString& dataFolder, const DataStore& store,
                                  const Report& report, Counts* counts, QString* error) {
    VisitSync sync(store, dataFolder);
    const QDir reports(QDir(dataFolder).filePath(QStringLiteral("Reports")));
    const QStringList members = reports.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& member : members) {
        const QDir folder(reports.filePath(member));
        // A visit folder is named by its 12-digit stamp; anything else there
        // (a staging folder of an unfinished save) is no visit.
        const QStringList stamps = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& stamp : stamps) {
            // A name of any other length, or a hidden one starting with a dot, is passed over
            // without a report.
            if (stamp.size() != 12 || stamp.startsWith(QLatin1Char('.')))
                continue;
            bool added = false;
            if (!sync.sendVisit(folder.filePath(stamp), QString::fromLatin1(kImportStation),
                                &added))
                return failWith(error, QStringLiteral("visit %1/%2: %3")
                                           .arg(printable(member), stamp, sync.lastError()));
            // Increments whichever counter the ternary picks, so every visit sent counts exactly
            // once.
            ++(added ? counts->copied : counts->skipped);
            report(QStringLiteral("%1 visit %2/%3%4")
                       .arg(added ? QStringLiteral("copied") : QStringLiteral("skipped"),
                            printable(member), stamp,
                            added ? QString() : QStringLiteral(": already on the server")));
        }
    }
    return true;
}

// *written is reset even when the call fails; it sums what fetchMissing wrote for each member
// folder.
bool ServerTransfer::exportVisits(const DataStore& store, const QString& outFolder, int* written,
                                  QString* error) {
    VisitSync sync(store, outFolder);
    *written = 0;
    const QStringList members = sync.memberFolders();
    // An empty list with no error means the server holds no visits; that is a success with nothing
    // written.
    if (members.isEmpty() && !sync.lastError().isEmpty())
        return failWith(error, sync.lastError());
    for (const QString& member : members) {
        const int fetched =
            sync.fetchMissing(QDir(outFolder).filePath(QStringLiteral("Reports/") + member));
        // A negative count is how fetchMissing reports a failure.
        if (fetched < 0)
            return failWith(error, sync.lastError());
        *written += fetched;
    }
    return true;
}

bool ServerTransfer::importStation(const QString& dataFolder, const DataStore& store,
                                   const Report& report, QString* error) {
    for (const DataConnection::Kind kind :
         {DataConnection::Kind::Members, DataConnection::Kind::Products}) {
        const QString file = QDir(dataFolder).filePath(fileNameOf(kind));
        // A missing or empty file is reported and skipped rather than failing the import, so a
        // station without products still moves its members and visits.
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0) {
            report(QStringLiteral("no %1 in %2: no %3s to copy")
                       .arg(fileNameOf(kind), dataFolder, nounOf(kind)));
            continue;
        }
        // Each table gets fresh counts, so each summary line covers that table only.
        Counts counts;
        if (!importTable(file, store, kind, report, &counts, error))
            return false;
        report(QStringLiteral("%1s: %2 copied, %3 skipped")
                   .arg(nounOf(kind))
                   .arg(counts.copied)
                   .arg(counts.skipped));
    }
    Counts visits;
    if (!importVisits(dataFolder, store, report, &visits, error))
        return false;
    report(QStringLiteral("visits: %1 copied, %2 skipped").arg(visits.copied).arg(visits.skipped));
    return true;
}

bool ServerTransfer::exportTable(const DataStore& store, DataConnection::Kind kind,
                                 const QString& file, int* written, QString* error) {
    const QFileInfo target(file);
    // A hidden name beside the target, such as ".Product.mdb.export-PID-MS" with the process id
    // and milliseconds. Two runs thus get different scratch files, and the rename stays within one
    // directory.
    const QString scratch = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".export-%1-%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QDateTime::currentMSecsSinceEpoch());
    QString why;
    // ok carries the first failure through the steps below: each later step runs only while ok is
    // true, and why keeps the first reason.
    bool ok = DataConnection::EnsureFile(scratch, kind, &why);
    {
        DataConnection from;
        DataConnection to;
        if (ok && !(from.Connect(store, kind, {}) && from.OpenQuery(DataConnection::Query::All)))
            ok = failWith(&why, from.lastError());
        // Begin and Commit wrap all the inserts in one transaction on the scratch file.
        if (ok && !(to.Connect(scratch) && to.OpenQuery(DataConnection::Query::All) && to.Begin()))
            ok = failWith(&why, to.lastError());
        *written = 0;
        while (ok && !from.AtEnd()) {
            to.AddNew();
            copyRow(from, to, kind);
            if (!to.Update())
                ok = failWith(&why, to.lastError());
            else
                ++*written;
            if (ok && !from.MoveNext())
                ok = failWith(&why, from.lastError());
        }
        if (ok && !to.Commit())
            ok = failWith(&why, to.lastError());
    }
    // A rename replaces an older file in one step: it is the old one or the
    // whole new one, never a part.
    if (ok &&
        ::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(file).constData()) != 0)
        ok = failWith(&why, QStringLiteral("cannot write %1").arg(file));
    // After a successful rename these find nothing. After a failure they delete the partial
    // scratch file and its "-journal" companion.
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(target.fileName(), why);
    return ok;
}

bool ServerTransfer::exportStation(const DataStore& store, const QString& outFolder,
                                   const Report& report, QString* error) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(outFolder))
        return failWith(error, QStringLiteral("cannot create %1").arg(outFolder));
    for (const DataConnection::Kind kind :
         {DataConnection::Kind::Members, DataConnection::Kind::Products}) {
        int written = 0;
        const QString file = QDir(outFolder).filePath(fileNameOf(kind));
        // The first failing table stops the export; a file already written before it stays in
        // place.
        if (!exportTable(store, kind, file, &written, error))
            return false;
        report(QStringLiteral("wrote %1 %2s to %3").arg(written).arg(nounOf(kind), file));
    }
    int visits = 0;
    if (!exportVisits(store, outFolder, &visits, error))
        return false;
    report(QStringLiteral("wrote %1 visits to %2")
               .arg(visits)
               .arg(QDir(outFolder).filePath(QStringLiteral("Reports"))));
    // The comparison pictures and printed pages stay with the station that made
    // them (the server keeps the visits themselves); the folder is made so that
    // the exported layout is a whole station's.
    const QString pictures = QDir(outFolder).filePath(QStringLiteral("Guests-Image"));
    if (!QDir().mkpath(pictures))
        return failWith(error, QStringLiteral("cannot create %1").arg(pictures));
    return true;
}
