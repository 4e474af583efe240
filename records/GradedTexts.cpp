/*
 * Turns the presetting file's text rows into one GradedTextTable, where row i belongs to skin item
 * i.
 */
#include "GradedTexts.h"

#include "Presetting.h"

#include <QList>
#include <QStringList>

GradedTextTable GradedTexts::read(const CTessalyApp& app) {
    const QList<QStringList> rows = Presetting::gradedTextRows(app);
    GradedTextTable table;
    // Rows beyond the item count are ignored, and items without a row get no texts set.
    for (int item = 0; item < kSkinItemCount && item < rows.size(); ++item) {
        const QStringList& row = rows[item];
        for (int grade = 0; grade < GradedTextTable::kGradeCount; ++grade) {
            // A row holds the five result texts, then the five suggestions.
            const int suggestion = grade + GradedTextTable::kGradeCount;
            // A short row sets only the grades whose suggestion is present.
            if (suggestion < row.size())
                table.setTexts(item, grade, row[grade].toStdString(),
                               row[suggestion].toStdString());
        }
    }
    return table;
}
