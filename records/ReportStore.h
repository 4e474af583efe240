#pragma once

#include "AnalysisRun.h"
#include "CaptureKind.h"
#include "ProductRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The report store: one folder per member under "Reports", one visit folder per
// visit stamp in it, holding the sixteen item pictures ("<stem>.jpg" detection,
// "<stem>_0.jpg" analysis) and the visit file "info.ini".
//
// "info.ini" is described by VisitFile: every text comes back as typed, and a
// file that is not a whole visit file makes the visit damaged (refused by the
// reader, marked in the history), never a visit of zeros. Files are read only
// when they are regular files of a sane size, so a FIFO or a device in a visit
// folder cannot block or flood the program.
//
// Saving never leaves half a visit: every file is first written into a hidden
// staging folder beside the visit folder and reaches the disk in one flush pass;
// then the complete folder takes the visit's place in one step (a new visit
// with one rename, a same-minute re-save by exchanging the two folders), and the
// old folder is removed. A process killed at any point leaves either the old
// visit or the new one; removeStaleStaging() clears what such a kill left at
// the next start. A failed save names the file it could not write and the
// reason, and leaves the member folder as it was.
//
// Threading: call from the GUI thread (the only thread that writes files).
// Saving encodes and loading decodes the pictures on short-lived worker threads
// that get their inputs by value and are joined before the call returns.
class ReportStore {
public:
    // The visit folder name: local year, month, day, hour, minute as
    // "%d%02d%02d%02d%02d".
    static QString visitStamp(const QDateTime& when);
    // The history's date text "yyyy-mm-dd hh:mm" from a 12-character folder name,
    // and the stamp back from it (every "-", ":" and space removed).
    static QString dateText(const QString& folderName);
    static QString stampFromDateText(const QString& dateText);

    // Sum of the eight scores divided by 8 (integer division, no overflow).
    static int averageScore(const ItemResults& items);
    // The ± of that average. Item 0 is the truncated mean of items 1-7, so the
    // average is that mean again within a point and shares item 0's ±: the
    // seven parts' ± in quadrature. kNoSpread when any part has none.
    static int averageSpread(const ItemResults& items);
    // Each row followed by ";": {"A","B"} gives "A;B;", no rows give "".
    static QString productsValue(const QStringList& rows);
    // The product names of a stored products value; a trailing part without ";"
    // is not a name.
    static QStringList productNames(const QString& productsValue);

    // A product's row text on a report: the product name. (Its picture file is
    // named after it through the safe-name mapping, which would turn an unusual
    // name into a form no catalogue record carries; a product without a
    // picture would give an empty row.)
    static QString productRowText(const ProductRecord& product);
    // The catalogue records a stored products value names, in the stored order;
    // names match ignoring letter case, unknown names are skipped.
    static QList<ProductRecord> storedProducts(const QString& productsValue,
                                               const QList<ProductRecord>& catalogue);

    // The visit file's bytes for these results (scores with their ±), texts and
    // capture kind.
    static QByteArray visitFileBytes(const ItemResults& items, const QString& suggestion,
                                     const QString& expert, const QStringList& productRows,
                                     const CaptureKind& capture = CaptureKind());

    struct SaveResult {
        bool ok = false;
        QString visitFolder; // the folder written (also on failure: where it would be)
        QString stamp;       // its name
        // True when the minute of saving already held a different visit and the
        // visit took the next free minute's stamp instead.
        bool movedToFreeMinute = false;
        QString failedFile; // the file that could not be written, on failure
        QString error;      // the reason, in the chosen language, on failure
    };
    // Saves a visit under the stamp of when. sameVisitStamp is the stamp this
    // visit was saved under before (empty for its first save): a re-save within
    // that minute replaces it; a different visit never replaces another, it
    // takes the next free minute.
    static SaveResult saveVisit(const QString& memberReportFolder, const QDateTime& when,
                                const ItemResults& items, const QString& suggestion,
                                const QString& expert, const QStringList& productRows,
                                const QString& sameVisitStamp = QString(),
                                const CaptureKind& capture = CaptureKind());

    // Fills the eight results from a visit folder: scores and their ± (none
    // stored: kNoSpread), texts (missing: empty), pictures (missing or
    // unreadable: empty), and *capture when given. False, with the file and
    // the reason in *error, when the folder or its "info.ini" cannot be read or
    // is damaged: then the results are left untouched, so a caller never shows
    // a visit of zeros.
    static bool loadVisit(const QString& visitFolder, ItemResults& items, QString* error,
                          CaptureKind* capture = nullptr);

    // The picture files of a loaded visit that are there but could not be
    // shown (damaged, cut short, too large, not a regular file): the names of
    // the files whose result picture came back empty. Missing files are not
    // listed; a visit may have been saved without a picture.
    static QStringList unusablePictures(const QString& visitFolder, const ItemResults& items);

    struct FreeTexts {
        QString suggestion;
        QString expert;
        QString products;
    };
    // Empty texts when the visit file cannot be read or is damaged.
    static FreeTexts loadFreeTexts(const QString& visitFolder);

    struct HistoryRow {
        QString stamp;                 // the folder name
        QString dateText;              // "yyyy-mm-dd hh:mm"
        std::array<QString, 9> scores; // sections "0".."7" and the average "8", as stored
        bool damaged = false;          // no whole visit file: scores empty
        QString error;                 // the file and the reason, when damaged
    };
    // The visits of a member folder, oldest first: every 12-character
    // subfolder; one without a whole "info.ini" is marked damaged.
    static std::vector<HistoryRow> listHistory(const QString& memberReportFolder);

    // Clears what interrupted saves left in the member folders under the
    // reports root: staging folders are removed, and a visit that a kill left
    // moved aside (where the folder exchange is not available) is put back.
    // Returns how many were cleared. Call at start, before any save.
    static int removeStaleStaging(const QString& reportsRoot);

    // Test seam for the file layer: writes bytes to path whole or not at all and
    // returns false with a reason (a full disk, an unwritable folder).
    using FileWriter =
        std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;
    static void setFileWriterForTesting(FileWriter writer);
    static bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

    // Test seams for the kill tests: the hook runs at every step of a save that
    // changes the disk (each file written, the flush, each rename); without the
    // folder exchange, saves take the move-aside path.
    static void setSaveStepHookForTesting(std::function<void()> hook);
    static void setFolderExchangeForTesting(bool available);

    // Readers take at most this many characters of a text value.
    static constexpr int kMaxValueChars = 999;
};
