#pragma once

#include <QImage>
#include <QList>
#include <QPrinter>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// The three ways a drawn page leaves the program, shared by the comparison
// screen and the summary report, each telling the operator in the program's
// tip box how it went, in one wording:
//   - a bitmap of the page in a folder ("Saved (path)");
//   - a printed sheet: the page as it is at the press, fitted to the paper in
//     the orientation chosen in the print dialog; no printer, a refused page
//     or a paused printer each get their own tip;
//   - a PDF the operator names, with the page drawn straight into it, so its
//     text stays text and its pictures keep their own resolution.
// Printing and PDF leave out what only makes sense on screen (the page's
// buttons and hints) through the page's own hide call.
//
// Threading: GUI thread only (widgets, dialogs, files, printing).
class PageExport {
public:
    struct Page {
        QWidget* widget = nullptr;
        // The report's name: the print job's title and the PDF's title. It
        // names the kind of page and its time, never the customer, because a
        // printer queue is readable by everyone on the network.
        QString title;
        // Hides (true) or shows again (false) what is not printed.
        std::function<void(bool printing)> hideForPrint;
    };

    // Writes the picture as an uncompressed bitmap at file, creating its
    // folder. Returns the path written, or empty after an error tip.
    static QString saveBitmap(const QImage& picture, const QString& file);
    // The same without the success tip, for a picture kept beside another
    // command (a print); a failure still gets its error tip.
    static bool keepBitmap(const QImage& picture, const QString& file);

    // The page as printed: drawn now, without its buttons and hints.
    static QImage printPicture(const Page& page);

    // Prints the page. True when the page went to a printer; false after
    // cancel (no tip) or after an error tip.
    static bool print(const Page& page);

    // Asks for a file (proposing proposedFile, whose folder is created) and
    // writes the page there as a PDF. True after the success tip.
    static bool exportPdf(const Page& page, const QString& proposedFile);

    // The PDF itself, without dialog or tip: one A4 page in the page's own
    // orientation, the page drawn into it as text, lines and pictures.
    static bool writePdf(const Page& page, const QString& path, QString* error);

    // The tip for a printer the operator chose, or empty when it can print:
    // a paused or stopped printer is named.
    static QString printerTrouble(const QString& printerName, QPrinter::PrinterState state);

    // Leaves out of a print dialog what a salon cannot use: the job options
    // (banner pages, billing, scheduling) and the printer driver's advanced
    // settings (log levels and the like), keeping paper and orientation.
    static void trimPrintDialog(QDialog* dialog);

    // Tests stand in for the dialogs and the printer list. A member left empty
    // keeps the real one; an empty struct restores them all.
    struct PrinterEntry {
        QString name;
        QPrinter::PrinterState state = QPrinter::Idle;
    };
    struct Seams {
        // The PDF file dialog: gets the proposed path, returns the chosen one
        // or empty for cancel.
        std::function<QString(QWidget* parent, const QString& proposed)> pdfFile;
        // The print dialog: gets the configured printer, returns whether the
        // operator pressed Print.
        std::function<bool(QPrinter& printer)> printDialog;
        // The installed printers.
        std::function<QList<PrinterEntry>()> printers;
    };
    static void setSeamsForTesting(Seams seams);
};
