// The visit file on its own: any bytes read as a whole visit with scores in
// 0-100 or are refused, and texts survive the way through the file.
#include "VisitFile.h"
#include "VisitFileProperty.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Nine scores 50 to 58, a result with a backslash and a newline, an expert text with backslashes
// before letters, and a product list with a trailing semicolon, so that random edits land on
// escapes and separators as well as on digits.
QByteArray wholeFile() {
    VisitFile::Content c;
    for (int i = 0; i < 9; ++i)
        c.scores[i] = 50 + i;
    c.results[1] = QStringLiteral("dry \\ skin\nsecond line");
    c.expert = QStringLiteral("Use C:\\new cream\\nightly");
    c.products = QStringLiteral("A;B;");
    return VisitFile::serialize(c);
}

// Random bytes, and a whole file with random bytes overwritten, cut, inserted
// or digits dropped in: the property holds for every one.
TEST(VisitFileTest, AnyBytesReadWithScoresInRangeOrAreRefused) {
    // A fixed seed makes every round repeat exactly, so the hex dump printed on a violation
    // reproduces the failing input.
    std::mt19937 rng(20261212);
    const QByteArray whole = wholeFile();
    // The last sizeof slot is the literal's terminator and is never picked; the embedded zero byte
    // is one of the choices.
    const char alphabet[] = "0123456789-+ =[]\r\n\\nscore\"'\x00\xff";
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        // Every fourth round is pure noise of 0 to 599 bytes; the other rounds mutate the valid
        // file, which reaches far deeper into the parser.
        if (round % 4 == 0) {
            bytes.resize(rng() % 600);
            for (char& b : bytes)
                b = char(rng() % 256);
        } else {
            bytes = whole;
            const int edits = 1 + int(rng() % 4);
            // The isEmpty guard matters after a truncate to zero, where rng() % bytes.size() would
            // divide by zero.
            for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
                const qsizetype at = qsizetype(rng() % bytes.size());
                const char c = alphabet[rng() % (sizeof alphabet - 1)];
                switch (rng() % 4) {
                case 0:
                    bytes[at] = c;
                    break;
                case 1:
                    bytes.insert(at, c);
                    break;
                case 2:
                    bytes.truncate(at);
                    break;
                default:
                    // QByteArray::remove cuts at the end when the 1 to 8 bytes run past it.
                    bytes.remove(at, 1 + qsizetype(rng() % 8));
                    break;
                }
            }
        }
        const std::string violation = visitFileViolation(bytes);
        ASSERT_TRUE(violation.empty()) << violation << "\n" << bytes.toHex().toStdString();
        VisitFile::Content c;
        // The same bytes are parsed again because visitFileViolation reports only a message, not
        // whether the file was accepted.
        accepted += VisitFile::parse(bytes, &c, nullptr);
    }
    // The mutations must reach both sides of the contract.
    EXPECT_GT(accepted, 1000);
    // With both bounds, a parser that accepts everything or refuses everything fails here even
    // though it never breaks the property.
    EXPECT_LT(accepted, 19000);
}

TEST(VisitFileTest, ScoresAreDigitsFromZeroToHundred) {
    struct Case {
        const char* stored;
        int score; // -1: refused
    };
    // Only section 4 carries the stored text. Leading zeros, surrounding spaces and double quotes
    // are accepted. Values over 100, signs, overflow, trailing letters, an empty value, an inner
    // space and a non-ASCII digit are refused.
    const Case cases[] = {
        {"0", 0},    {"100", 100}, {"088", 88}, {" 7 ", 7},          {"\"42\"", 42},
        {"101", -1}, {"-1", -1},   {"+5", -1},  {"99999999999", -1}, {"5x", -1},
        {"", -1},    {"1 2", -1},  {"٣", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QByteArray bytes;
        for (int i = 0; i < 9; ++i)
            bytes += "[" + QByteArray::number(i) +
                     "]\r\nscore=" + (i == 4 ? QByteArray(c.stored) : QByteArray("60")) + "\r\n";
        VisitFile::Content content;
        const bool ok = VisitFile::parse(bytes, &content, nullptr);
        EXPECT_EQ(ok, c.score >= 0);
        if (ok) {
            EXPECT_EQ(content.scores[4], c.score);
        }
    }
}

// Escaping must leave no raw newline, so each text stays on one line of the file. The legacy
// reader still turns a backslash-n into a newline even inside a path, while a backslash before
// other letters stays.
TEST(VisitFileTest, EscapesRoundTripAndLegacyRuleStays) {
    for (const QString& text :
         {QStringLiteral("a\\b"), QStringLiteral("\\n typed"), QStringLiteral("x\ny\r\nz"),
          QStringLiteral("\\"), QStringLiteral("\\\\n"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(VisitFile::escape(text).contains('\n'));
        EXPECT_EQ(VisitFile::unescape(VisitFile::escape(text)), text);
    }
    EXPECT_EQ(VisitFile::unescapeLegacy(QStringLiteral("C:\\x\\nline")),
              QStringLiteral("C:\\x\nline"));
}

} // namespace
