/*
 * Creates and upgrades the program's PostgreSQL tables. upgradeTo gives each version's statements,
 * and versionOf reads the stored version. ensure applies every missing step inside one
 * transaction, under a transaction-scoped advisory lock. ensureOnce wraps ensure with a
 * mutex-guarded, process-wide set of services already brought up to date, and forgetChecked
 * empties that set so the next ensureOnce checks again.
 */
#include "ServerSchema.h"

#include "DatabaseOpener.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Any fixed number: the stations' common lock for schema work.
constexpr qint64 kSchemaLock = 0x56454c41; // "VELA"

QMutex& checkedMutex() {
    static QMutex mutex;
    return mutex;
}

QSet<QString>& checkedServices() {
    static QSet<QString> services;
    return services;
}

} // namespace

// ensure runs a step only on a server below that version, so editing an existing case never
// reaches servers already past it; a new version needs a new case and a higher kVersion.
QStringList ServerSchema::upgradeTo(int version) {
    switch (version) {
    case 1:
        // Text columns without lengths: the local files never enforced theirs,
        // and a moved salon's longer texts must fit.
        return {
            QStringLiteral("create table velatrix_schema (version integer not null)"),
            QStringLiteral("insert into velatrix_schema (version) values (0)"),
            QStringLiteral(
                "create table members (id bigserial primary key, number text not null unique, "
                "name text, sex text, age text, birthday text, phone text, email text, "
                "address text, operator text, remark text, photo bytea, "
                "row_version bigint not null default 1)"),
            QStringLiteral(
                "create table products (id bigserial primary key, number text not null unique, "
                "type text, name text, model text, price text, function text, course text, "
                "photo bytea, row_version bigint not null default 1)"),
        };
    case 2:
        return {
            QStringLiteral("create index members_name on members (name)"),
            QStringLiteral("create index products_name on products (name)"),
            QStringLiteral("create index products_model on products (model)"),
        };
    case 3:
        return {
            QStringLiteral(
                "create function velatrix_notify() returns trigger language plpgsql as $$ "
                "begin perform pg_notify('velatrix_' || tg_table_name, "
                "current_setting('application_name')); return null; end $$"),
            QStringLiteral("create trigger members_notify after insert or update or delete "
                           "on members for each statement execute function velatrix_notify()"),
            QStringLiteral("create trigger products_notify after insert or update or delete "
                           "on products for each statement execute function velatrix_notify()"),
        };
    case 4:
        // A visit per member folder, stamp and station, whole with its files.
        return {
            QStringLiteral("create table visits (member_folder text not null, stamp text not "
                           "null, station text not null, digest bytea not null, saved_at "
                           "timestamptz not null default now(), primary key (member_folder, "
                           "stamp, station))"),
            QStringLiteral("create table visit_files (member_folder text not null, stamp text "
                           "not null, station text not null, file text not null, bytes bytea "
                           "not null, primary key (member_folder, stamp, station, file), "
                           "foreign key (member_folder, stamp, station) references visits "
                           "on delete cascade)"),
        };
    // An unknown version yields no statements, so ensure would record that step with nothing run.
    default:
        return {};
    }
}

int ServerSchema::versionOf(QSqlDatabase db, QString* error) {
    QSqlQuery q(db);
    // to_regclass gives null for a missing table instead of failing, so a fresh database reads as
    // version 0, not as an error.
    if (!q.exec(QStringLiteral("select to_regclass('velatrix_schema') is not null"))) {
        if (error)
            *error = DatabaseOpener::messageOf(q.lastError());
        return -1;
    }
    // A database without the version table counts as version 0, so ensure then runs every step
    // from 1.
    if (!q.next() || !q.value(0).toBool())
        return 0;
    if (!q.exec(QStringLiteral("select max(version) from velatrix_schema")) || !q.next()) {
        if (error)
            *error = DatabaseOpener::messageOf(q.lastError());
        return -1;
    }
    return q.value(0).toInt();
}

bool ServerSchema::ensure(QSqlDatabase db, QString* error, int target) {
    QString why;
    if (!db.transaction()) {
        if (error)
            *error = DatabaseOpener::messageOf(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    // The lock blocks while another session holds the key and is released at commit or rollback. A
    // second station therefore waits, then reads the version the first one stored and finds
    // nothing left to do.
    bool ok = q.exec(QStringLiteral("select pg_advisory_xact_lock(%1)").arg(kSchemaLock));
    if (!ok)
        why = DatabaseOpener::messageOf(q.lastError());
    int version = ok ? versionOf(db, &why) : -1;
    if (version < 0) {
        ok = false;
    } else if (version > target) {
        ok = false;
        why = QStringLiteral("the server's tables are of version %1, newer than this program "
                             "knows (%2); update the program on this station")
                  .arg(version)
                  .arg(target);
    }
    // With stored version 2 and target 4, steps 3 and 4 run, each followed by its own version
    // update, all inside the one transaction.
    for (int step = version + 1; ok && step <= target; ++step) {
        const QStringList statements = upgradeTo(step);
        for (const QString& s : statements) {
            if (!q.exec(s)) {
                ok = false;
                why = QStringLiteral("cannot upgrade the server's tables from version %1 to %2: %3")
                          .arg(version)
                          .arg(target)
                          .arg(DatabaseOpener::messageOf(q.lastError()));
                // The step loop ends here, and the outer loop's ok condition stops further steps.
                break;
            }
        }
        if (ok && !q.exec(QStringLiteral("update velatrix_schema set version = %1").arg(step))) {
            ok = false;
            why = DatabaseOpener::messageOf(q.lastError());
        }
    }
    // Releases the query's result before commit or rollback ends the transaction.
    q = QSqlQuery();
    if (ok && !db.commit()) {
        ok = false;
        why = DatabaseOpener::messageOf(db.lastError());
    }
    if (!ok) {
        // Rollback undoes every step already run in this call and releases the advisory lock.
        db.rollback();
        if (error)
            *error = why;
    }
    return ok;
}

bool ServerSchema::ensureOnce(QSqlDatabase db, const QString& service, QString* error) {
    {
        QMutexLocker lock(&checkedMutex());
        // The set is checked under the mutex, but ensure runs outside it, so two threads may both
        // run ensure for one service; the second then finds the version already at target.
        if (checkedServices().contains(service))
            return true;
    }
    if (!ensure(db, error))
        return false;
    QMutexLocker lock(&checkedMutex());
    // Only a successful ensure is remembered, so a failed service is checked again on the next
    // call.
    checkedServices().insert(service);
    return true;
}

void ServerSchema::forgetChecked() {
    QMutexLocker lock(&checkedMutex());
    checkedServices().clear();
}
