#pragma once

// The visit file's reading contract as one check, for the property test and
// the fuzz target: any bytes either read as a whole visit whose scores all lie
// in 0-100 and whose texts survive a write and a second read unchanged, or are
// refused without touching the content.
#include "VisitFile.h"

#include <string>

inline std::string visitFileViolation(const QByteArray& bytes) {
    VisitFile::Content content;
    content.expert = QStringLiteral("untouched");
    if (!VisitFile::parse(bytes, &content, nullptr)) {
        if (content.expert != QStringLiteral("untouched"))
            return "a refused file changed the content";
        return {};
    }
    for (int score : content.scores) {
        if (score < 0 || score > 100)
            return "a score outside 0-100 was accepted: " + std::to_string(score);
    }
    VisitFile::Content again;
    if (!VisitFile::parse(VisitFile::serialize(content), &again, nullptr))
        return "a file written from an accepted one is refused";
    if (again.scores != content.scores || again.results != content.results ||
        again.suggestions != content.suggestions || again.suggestion != content.suggestion ||
        again.expert != content.expert || again.products != content.products)
        return "a text changed on the way through the file";
    return {};
}
