/*
 * Prints a page, exports it as PDF and saves pictures, telling the user the outcome through the
 * application's tips. Printing grabs the page as a picture with its screen-only parts hidden, lets
 * the user pick a printer in a trimmed print dialog, and warns when that printer is in an error or
 * aborted state. PDF export asks for a file name, then renders the live page onto an A4 PDF
 * through QSaveFile, so a failed write leaves any existing file in place. The printer list, print
 * dialog and file dialog each go through a replaceable seam that tests can set.
 */
#include "PageExport.h"

#include "CTessalyApp.h"
#include "PicturePrinter.h"
#include "QtTranslations.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTabWidget>
#include <QWidget>

namespace {

// One set of seams for the process; an empty function in it means the real printer list or dialog
// is used.
PageExport::Seams& seams() {
    static PageExport::Seams s;
    return s;
}

void tip(const QString& text, int kind) {
    // Without an application instance the message is dropped.
    if (CTessalyApp* app = CTessalyApp::instance())
        app->ShowTip(text, kind);
}

// Every failure to write a page reads the same: the error title, the reason
// and the file concerned.
void tellWriteFailure(const QString& reason, const QString& file) {
    // Reads as the IDS_WARN_FILE text, then the reason, then the file in parentheses.
    tip(TextLookup::text("IDS_WARN_FILE") + reason + QStringLiteral(" (") + file +
            QStringLiteral(")"),
        CTessalyApp::TipError);
}

void tellSaved(const QString& file) {
    tip(TextLookup::text("IDS_SAVE_SUCCESS") + QStringLiteral(" (") + file + QStringLiteral(")"),
        CTessalyApp::TipSuccess);
}

QList<PageExport::PrinterEntry> installedPrinters() {
    if (seams().printers)
        return seams().printers();
    QList<PageExport::PrinterEntry> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        out.append({info.printerName(), info.state()});
    return out;
}

// Runs fn with the page's buttons and hints hidden, and shows them again.
template <typename Fn> auto withoutScreenOnlyParts(const PageExport::Page& page, Fn fn) {
    // The hide callback is optional; fn's result is passed back after the parts are shown again.
    if (page.hideForPrint)
        page.hideForPrint(true);
    auto result = fn();
    if (page.hideForPrint)
        page.hideForPrint(false);
    return result;
}

bool isLandscape(const QSize& size) {
    // A square page counts as portrait.
    return size.width() > size.height();
}

// Removes the print properties' job and driver tabs each time the properties
// dialog is shown (the print dialog builds it anew for every printer chosen).
class PrintDialogTrimmer : public QObject {
public:
    // Parented to the dialog, so it is deleted with it; it watches the dialog and the dialogs it
    // already has.
    explicit PrintDialogTrimmer(QDialog* dialog) : QObject(dialog) {
        dialog->installEventFilter(this);
        for (QDialog* child : dialog->findChildren<QDialog*>())
            child->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Each widget added later is watched too, so a properties dialog built after this point is
        // trimmed when it is polished or shown.
        if (event->type() == QEvent::ChildAdded) {
            auto* added = static_cast<QChildEvent*>(event)->child();
            if (added->isWidgetType())
                added->installEventFilter(this);
        } else if (event->type() == QEvent::Show || event->type() == QEvent::Polish) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                trim(widget);
        }
        return false;
    }

    static void trim(QWidget* root) {
        // Tabs are visited from the last one down, so removing one does not shift the indexes
        // still to check; pages are recognised by class name or object name only.
        for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
            for (int i = tabs->count() - 1; i >= 0; --i) {
                QWidget* page = tabs->widget(i);
                const bool jobOptions = page->inherits("QCupsJobWidget") ||
                                        page->objectName() == QLatin1String("QCupsJobWidget");
                const bool driverOptions =
                    page->objectName() == QLatin1String("cupsPropertiesPage");
                if (jobOptions || driverOptions)
                    tabs->removeTab(i);
            }
        }
    }
};

bool runPrintDialog(QPrinter& printer, QWidget* parent) {
    if (seams().printDialog)
        return seams().printDialog(printer);
    // The language may have changed since start-up.
    QtTranslations::apply(SharedFonts::currentLanguage());
    QPrintDialog dialog(&printer, parent);
    // One copy of one page: no page numbers, selection, collation or file
    // output; the paper and orientation stay under Properties.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    PageExport::trimPrintDialog(&dialog);
    // Any result but Accepted, closing the dialog included, counts as cancelled.
    return dialog.exec() == QDialog::Accepted;
}

QString choosePdfFile(QWidget* parent, const QString& proposed) {
    if (seams().pdfFile)
        return seams().pdfFile(parent, proposed);
    QtTranslations::apply(SharedFonts::currentLanguage());
    // An empty name means the user cancelled.
    return QFileDialog::getSaveFileName(parent, QString(), proposed, QStringLiteral("PDF (*.pdf)"));
}

} // namespace

void PageExport::setSeamsForTesting(Seams s) {
    // Replaces all seams at once; fields left empty fall back to the real dialogs and printer
    // list.
    seams() = std::move(s);
}

void PageExport::trimPrintDialog(QDialog* dialog) {
    auto* trimmer = new PrintDialogTrimmer(dialog);
    // Trims the tabs present now; the trimmer catches the ones built later.
    PrintDialogTrimmer::trim(dialog);
    Q_UNUSED(trimmer);
}

bool PageExport::keepBitmap(const QImage& picture, const QString& file) {
    const QString folder = QFileInfo(file).path();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        tellWriteFailure(QStringLiteral("the folder cannot be created"), folder);
        return false;
    }
    QString error;
    if (!PicturePrinter::writeBitmap(picture, file, &error)) {
        tellWriteFailure(error, file);
        return false;
    }
    return true;
}

// Returns the file and shows a success tip, or returns an empty string when keepBitmap has already
// told the user why it failed.
QString PageExport::saveBitmap(const QImage& picture, const QString& file) {
    if (!keepBitmap(picture, file))
        return {};
    tellSaved(file);
    return file;
}

QImage PageExport::printPicture(const Page& page) {
    // A page without a widget yields a null image.
    if (!page.widget)
        return {};
    return withoutScreenOnlyParts(page, [&] { return page.widget->grab().toImage(); });
}

QString PageExport::printerTrouble(const QString& printerName, QPrinter::PrinterState state) {
    // Only error and aborted states count; idle and active printers give an empty string.
    if (state == QPrinter::Error || state == QPrinter::Aborted)
        return TextLookup::text("IDS_PRINTER_PAUSED") + printerName;
    return {};
}

bool PageExport::print(const Page& page) {
    // With no printer installed the user is told at once, before anything is grabbed or shown.
    const QList<PrinterEntry> printers = installedPrinters();
    if (printers.isEmpty()) {
        tip(TextLookup::text("IDS_NO_PRINTER"), CTessalyApp::TipError);
        return false;
    }
    // The page as it is at the press, not as it may be after the dialog.
    const QImage picture = printPicture(page);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(page.title);
    printer.setCreator(TextLookup::text("IDS_APP_NAME"));
    printer.setCopyCount(1);
    printer.setFullPage(false);
    // Orientation follows the picture: 1024 x 768 prints landscape, and a null picture prints
    // portrait.
    printer.setPageOrientation(isLandscape(picture.size()) ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
    if (!runPrintDialog(printer, page.widget))
        return false;

    // Only output to a real printer checks its state, and a warning does not stop the job.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        for (const PrinterEntry& p : printers) {
            if (p.name != printer.printerName())
                continue;
            const QString trouble = printerTrouble(p.name, p.state);
            if (!trouble.isEmpty()) {
                // The queue keeps the page until the printer is resumed; say
                // why no paper comes out.
                tip(trouble, CTessalyApp::TipError);
            }
        }
    }
    QString error;
    if (!PicturePrinter::printOn(printer, picture, &error)) {
        tip(TextLookup::text("IDS_PRINT_FAILED") + printer.printerName() + QStringLiteral(": ") +
                error,
            CTessalyApp::TipError);
        return false;
    }
    return true;
}

bool PageExport::writePdf(const Page& page, const QString& path, QString* error) {
    if (!page.widget) {
        if (error)
            *error = QStringLiteral("no page");
        return false;
    }
    // QSaveFile writes to a separate file and replaces the target only at commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The inner scope ends the painter and the writer before commit, so the PDF is complete
        // when the file is committed.
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(isLandscape(page.widget->size()) ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(page.title);
        pdf.setCreator(TextLookup::text("IDS_APP_NAME"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error)
                *error = QStringLiteral("the PDF could not be started");
            // Discards the partial output, leaving the target as it was.
            file.cancelWriting();
            return false;
        }
        const QSize size = page.widget->size();
        const QRect target =
            PicturePrinter::fitOnPage(size, QRect(0, 0, pdf.width(), pdf.height()));
        painter.translate(target.topLeft());
        // Maps the widget's own size onto the fitted target: a 1000 x 700 page fitted into 3000 x
        // 2100 device pixels is drawn at 3.0 on both axes.
        painter.scale(double(target.width()) / size.width(),
                      double(target.height()) / size.height());
        withoutScreenOnlyParts(page, [&] {
            // Draws the widget straight onto the PDF painter, with its screen-only parts hidden,
            // rather than placing a grabbed bitmap.
            page.widget->render(&painter, QPoint(), QRegion(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
            return true;
        });
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool PageExport::exportPdf(const Page& page, const QString& proposedFile) {
    // Creates the proposed folder so the file dialog can open in it; a failure here is ignored,
    // and writePdf reports any problem with the chosen path.
    QDir().mkpath(QFileInfo(proposedFile).path());
    QString chosen = choosePdfFile(page.widget, proposedFile);
    if (chosen.isEmpty())
        return false;
    // "report.PDF" stays as it is, while "report" becomes "report.pdf".
    if (!chosen.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        chosen += QLatin1String(".pdf");
    QString error;
    if (!writePdf(page, chosen, &error)) {
        tellWriteFailure(error, chosen);
        return false;
    }
    tellSaved(chosen);
    return true;
}
