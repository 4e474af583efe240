/*
 * Runs the headless progress report. It parses the arguments, reads the folder's visit series and
 * prints each readable visit's scores on out. It then draws the progress page once and writes it
 * as PNG and/or PDF. A failed file write sets status 2 but still lets the other file be tried.
 */
#include "ProgressExport.h"

#include "CProgressPage.h"
#include "PageExport.h"
#include "ReportStore.h"
#include "VisitSeries.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace {

void say(std::FILE* stream, const QString& line) {
    std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
}

int fail(std::FILE* err, const QString& message) {
    say(err, QStringLiteral("velatrix-report: ") + message);
    return ProgressExport::kExitBadInput;
}

} // namespace

int ProgressExport::run(const QStringList& args, std::FILE* out, std::FILE* err) {
    QString folder;
    QString pdf;
    QString png;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The value after the option is consumed by ++i, and repeating an option keeps the last
        // value.
        if (a == QLatin1String("--pdf") || a == QLatin1String("--png")) {
            if (i + 1 >= args.size())
                return fail(err, a + QStringLiteral(" needs a file name"));
            (a == QLatin1String("--pdf") ? pdf : png) = args[++i];
        } else if (a.startsWith(QLatin1String("--")) || !folder.isEmpty()) {
            return fail(err, QStringLiteral("unexpected argument ") + a);
        } else {
            folder = a;
        }
    }
    if (folder.isEmpty())
        return fail(err, QStringLiteral("no member report folder given (see --help)"));
    // Cleaning the absolute path drops a trailing slash or ".", so fileName() below gives the
    // folder's own name.
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QFileInfo(folder).isDir())
        return fail(err, folder + QStringLiteral(": not a folder"));

    VisitSeries::Series series = VisitSeries::read(folder);
    for (const VisitSeries::LeftOut& l : series.leftOut)
        say(err, QStringLiteral("velatrix-report: left out ") + l.stamp + QStringLiteral(": ") +
                     l.reason);
    if (series.visits.empty())
        return fail(err, folder + QStringLiteral(": no readable visit"));

    for (const VisitSeries::Visit& v : series.visits) {
        QString line = v.stamp;
        for (int s : v.scores)
            line += ' ' + QString::number(s);
        say(out, line);
    }
    // Flushed so the score lines are written out before the slower drawing starts.
    std::fflush(out);

    int status = 0;
    CProgressPage page(std::move(series), QFileInfo(folder).fileName());
    const QImage picture = page.render();
    QString error;
    if (!png.isEmpty()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is encoded into memory first and then written as a whole file. A failed encode
        // leaves error empty, so the generic reason is shown.
        if (!picture.save(&buffer, "PNG") || !ReportStore::writeWholeFile(png, bytes, &error))
            status = fail(err, png + QStringLiteral(": ") +
                                   (error.isEmpty() ? QStringLiteral("cannot be written") : error));
    }
    // The callback for hiding buttons is empty, because this page is exported as drawn.
    const PageExport::Page exported{&page, QStringLiteral("Progress"), [](bool) {}};
    if (!pdf.isEmpty() && !PageExport::writePdf(exported, pdf, &error))
        status = fail(err, pdf + QStringLiteral(": ") + error);
    return status;
}
