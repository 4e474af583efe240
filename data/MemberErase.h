#pragma once

#include "DataResult.h"
#include "MemberFiles.h"

#include <QStringList>

class MemberTable;
struct MemberRecord;

// Erases everything the program keeps about one member: her database row,
// then her picture file, her visits and her saved pictures, as MemberFiles
// found them to be hers alone. Places she shares with another member or with
// the walk-in guests are left as they are.
//
// The row goes first: when it cannot be deleted, no file is touched. Files
// that cannot be deleted afterwards are reported, never hidden.
//
// Threading: GUI thread (it writes the database and the file system).
class MemberErase {
public:
    struct Result {
        DataResult result = DataResult::OpenFailed;
        QStringList left; // files or folders that could not be deleted
    };

    static Result run(MemberTable& table, const MemberRecord& record, const MemberFiles& files);
};
