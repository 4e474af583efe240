#pragma once

#include <QStringList>

#include <cstdio>

// The progress page without a screen, for the report tool:
//
//   --progress MEMBER_REPORT_FOLDER [--pdf OUT.pdf] [--png OUT.png]
//
// Writes the page as an A4 PDF and/or a picture and prints one line per
// readable visit, oldest first: the stamp and the nine scores (items 0-7 and
// the average). Each visit left out is named on err, one line each. Returns 0,
// or 2 for a bad argument, a folder with no readable visit, or a file that
// could not be written (one line on err each).
//
// Threading: GUI thread (it draws the page); the caller has set up the
// language, fonts and program folder.
class ProgressExport {
public:
    static constexpr int kExitBadInput = 2;

    // args: what follows "--progress" on the command line.
    static int run(const QStringList& args, std::FILE* out, std::FILE* err);
};
