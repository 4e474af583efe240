#pragma once

#include "GradedTextTable.h"

class CTessalyApp;

// The graded symptom and suggestion texts of the current language as the one
// table every reader uses: the analysis run (handed to the worker by value)
// and the graded-text screen. The grading rule is the table's own
// (GradedTextTable::gradeOf); the presetting file only supplies the texts.
//
// Threading: GUI thread only (it reads the application state and the
// presetting file, which it restores first when missing).
class GradedTexts {
public:
    // Every item's texts, read from the presetting file in one pass.
    static GradedTextTable read(const CTessalyApp& app);
};
