/*
 * Builds an editor of per-item graded texts: a heading column, then five score-band columns, each
 * with a caption, a result box and a suggestion box. The boxes start filled from the graded-text
 * table read once in the constructor, using each column's score. Every box is capped by limitBox,
 * which trims over-long input as it is typed. Save gathers the ten box texts through entries() and
 * hands them to Presetting in one call; layout is recomputed on every resize.
 */
#include "CSuggestionDlg.h"

#include "CTessalyApp.h"
#include "GradedTexts.h"
#include "Presetting.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace {

// Column captions from the highest score band to the lowest, in the same order as the score, id
// and box arrays.
const char* const kGradeLabels[CSuggestionDlg::kGrades] = {"90 ~ 100", "80 ~ 90", "70 ~ 80",
                                                           "60 ~ 70", "0 ~ 60"};

// Object names carry the numeric control id as text, so a control can be found by number.
QLabel* makeLabel(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    label->setFont(SharedFonts::label());
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(80,80,80); background: transparent;"));
    return label;
}

QPlainTextEdit* makeBox(QWidget* parent, int id, const QString& text) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::number(id));
    box->setFont(SharedFonts::text());
    box->setPlainText(text);
    CSuggestionDlg::limitBox(box);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { color: rgb(80,80,80);"
                                      " background: rgb(244,244,244); border: none; }"));
    return box;
}

} // namespace

// The table is read once here; each column's texts are the ones the table gives for that column's
// representative score.
CSuggestionDlg::CSuggestionDlg(int item, QWidget* parent) : QWidget(parent), m_item(item) {
    setObjectName(QStringLiteral("370"));
    m_scoreHeading = makeLabel(this, 1288, TextLookup::text("IDS_SCORE"));
    m_resultHeading = makeLabel(this, 1263, TextLookup::text("IDS_ZZ_TYPE"));
    m_suggestHeading = makeLabel(this, 1282, TextLookup::text("IDS_SUGGEST"));
    const GradedTextTable texts = GradedTexts::read(theApp());
    for (int g = 0; g < kGrades; ++g) {
        m_captions[g] = makeLabel(this, kCaptionIds[g], QString::fromLatin1(kGradeLabels[g]));
        const int score = kColumnScores[g];
        m_results[g] =
            makeBox(this, kResultIds[g], QString::fromStdString(texts.resultText(item, score)));
        m_suggestions[g] = makeBox(this, kSuggestionIds[g],
                                   QString::fromStdString(texts.suggestionText(item, score)));
    }
    layoutControls();
}

bool CSuggestionDlg::Save() {
    return Presetting::save(theApp(), entries());
}

// Results are stored under grade keys 0 to 4 and suggestions under 5 to 9, so all results come
// first and then all suggestions in grade order.
QList<QPair<QString, QString>> CSuggestionDlg::entries() const {
    QList<QPair<QString, QString>> out;
    for (int g = 0; g < kGrades; ++g)
        out.append({Presetting::key(m_item, g), m_results[g]->toPlainText()});
    for (int g = 0; g < kGrades; ++g)
        out.append({Presetting::key(m_item, g + 5), m_suggestions[g]->toPlainText()});
    return out;
}

// Caps a box at Presetting::kMaxStoredChars as measured by storedLength, not by the plain
// character count.
void CSuggestionDlg::limitBox(QPlainTextEdit* box) {
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString text = box->toPlainText();
        if (Presetting::storedLength(text) <= Presetting::kMaxStoredChars)
            return;
        // Remove the fewest characters right before the cursor (what was just
        // typed or pasted) that bring the text within the limit.
        QTextCursor cursor = box->textCursor();
        const int end = cursor.position();
        // Binary search over how many characters before the cursor to cut, from 1 to the cursor
        // position, finding the fewest that fit; e.g. cursor at 10, cutting 2 still too long but
        // cutting 3 fits, so low ends at 3 and start is 7.
        int low = 1;
        int high = end;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (Presetting::storedLength(text.left(end - mid) + text.mid(end)) <=
                Presetting::kMaxStoredChars)
                high = mid;
            else
                low = mid + 1;
        }
        int start = end - low;
        // Stepping back over a high surrogate keeps a surrogate pair from being split in two.
        if (start > 0 && text.at(start - 1).isHighSurrogate())
            --start;
        // Signals are blocked so the edit below does not run this handler again.
        const QSignalBlocker blocker(box);
        cursor.setPosition(std::max(0, start));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        box->setTextCursor(cursor);
    });
}

void CSuggestionDlg::layoutControls() {
    // A heading column on the left, then five grade columns; a caption row and
    // two rows of boxes.
    const int headingWidth = 120;
    const int gap = 10;
    const int captionHeight = 36;
    // Each column gets an equal share of what is left after the headings and gaps, at least 40 px;
    // e.g. width 1000 gives (1000 - 120 - 50) / 5 = 166.
    const int columnWidth = std::max(40, (width() - headingWidth - gap * kGrades) / kGrades);
    // Two box rows share the height left after the caption row and three gaps; e.g. height 400
    // gives (400 - 36 - 30) / 2 = 167.
    const int boxHeight = std::max(40, (height() - captionHeight - 3 * gap) / 2);
    m_scoreHeading->setGeometry(0, 0, headingWidth, captionHeight);
    m_resultHeading->setGeometry(0, captionHeight + gap, headingWidth, boxHeight);
    m_suggestHeading->setGeometry(0, captionHeight + 2 * gap + boxHeight, headingWidth, boxHeight);
    for (int g = 0; g < kGrades; ++g) {
        const int x = headingWidth + gap + g * (columnWidth + gap);
        m_captions[g]->setGeometry(x, 0, columnWidth, captionHeight);
        m_results[g]->setGeometry(x, captionHeight + gap, columnWidth, boxHeight);
        m_suggestions[g]->setGeometry(x, captionHeight + 2 * gap + boxHeight, columnWidth,
                                      boxHeight);
    }
}

void CSuggestionDlg::resizeEvent(QResizeEvent*) {
    layoutControls();
}

void CSuggestionDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}
