/*
 * Turns a visit's Content into INI bytes and back through IniFile. serialize writes the item
 * sections, the average, the three free texts, an optional capture section and finally the format
 * marker. parse first checks the size, then requires a valid score in each of the nine sections
 * before it reads anything else. Texts are decoded by the current or the legacy rule depending on
 * that marker. The result is built in a local Content and copied out only on success, so a refused
 * file leaves the caller's copy untouched.
 */
#include "VisitFile.h"

#include "IniFile.h"

#include <algorithm>

namespace {

const QString kFormatSection = QStringLiteral("format");
const QString kFormatKey = QStringLiteral("texts");
const QString kEscaped = QStringLiteral("escaped");

// A score is stored as "%d" of 0..100; leading zeros are harmless, a sign,
// blanks inside, other characters or a larger number are not a score.
bool parseScore(const QString& stored, int* score) {
    // More than six characters is refused before the loop, so the running value cannot overflow;
    // "000100" still passes, while "0000100" is refused. The caller trims first, so only blanks
    // inside count against a score.
    if (stored.isEmpty() || stored.size() > 6)
        return false;
    int value = 0;
    for (const QChar c : stored) {
        // The comparison is on the UTF-16 code unit, so digits from other scripts are refused as
        // well.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // Example: "07" gives 0 * 10 + 7 = 7.
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > 100)
        return false;
    *score = value;
    return true;
}

// A ± is a whole number of points; anything else reads as not measured.
int parseSpread(const QString& stored) {
    bool ok = false;
    // toInt accepts an optional sign and fails on anything that is not a whole number, which then
    // falls through to kNoSpread, as does any value outside 0..100.
    const int value = stored.trimmed().toInt(&ok);
    return ok && value >= 0 && value <= 100 ? value : kNoSpread;
}

const QString kCaptureSection = QStringLiteral("capture");

} // namespace

// Backslashes are doubled first in the same pass, so a stored backslash is never taken as the
// start of an escape. Example: the text a, line feed, b is stored as a, backslash, n, b.
QString VisitFile::escape(const QString& text) {
    QString stored;
    stored.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            stored += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            stored += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            stored += QStringLiteral("\\r");
        else
            stored += c;
    }
    return stored;
}

QString VisitFile::unescape(const QString& stored) {
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        // A backslash at the very end has no partner and is copied as a plain character.
        if (c != QLatin1Char('\\') || i + 1 == stored.size()) {
            text += c;
            continue;
        }
        const QChar next = stored[i + 1];
        if (next == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else {
            // Not one of ours: kept as it stands.
            text += c;
            // Skipping ++i means only the backslash is emitted here; the following character is
            // handled on the next pass, so "\t" comes back as the same two characters.
            continue;
        }
        // Consumes the escape's second character.
        ++i;
    }
    return text;
}

QString VisitFile::unescapeLegacy(const QString& stored) {
    QString text = stored;
    // Only backslash + "n" is decoded; a stored backslash + "r" stays as those two characters.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

QByteArray VisitFile::serialize(const Content& content) {
    IniFile::Document doc;
    // Starts from an empty document, so the output holds only what is set below, in this order.
    doc.lines.clear();
    for (int i = 0; i < kItemCount; ++i) {
        const QString section = QString::number(i);
        IniFile::set(doc, section, QStringLiteral("score"), QString::number(content.scores[i]));
        IniFile::set(doc, section, QStringLiteral("result"), escape(content.results[i]));
        IniFile::set(doc, section, QStringLiteral("suggestion"), escape(content.suggestions[i]));
        if (content.spreads[i] != kNoSpread)
            IniFile::set(doc, section, QStringLiteral("spread"),
                         QString::number(content.spreads[i]));
    }
    // The average section holds only its score and optional spread, with no result or suggestion
    // texts.
    IniFile::set(doc, QStringLiteral("8"), QStringLiteral("score"),
                 QString::number(content.scores[8]));
    if (content.spreads[8] != kNoSpread)
        IniFile::set(doc, QStringLiteral("8"), QStringLiteral("spread"),
                     QString::number(content.spreads[8]));
    IniFile::set(doc, QStringLiteral("suggestion"), QStringLiteral("suggestion"),
                 escape(content.suggestion));
    IniFile::set(doc, QStringLiteral("expert"), QStringLiteral("expert"), escape(content.expert));
    IniFile::set(doc, QStringLiteral("products"), QStringLiteral("products"),
                 escape(content.products));
    // Nothing known about the capture is written as nothing: absent keys read
    // back as that.
    const CaptureKind& capture = content.capture;
    // A default CaptureKind writes no capture section at all; parse leaves its fields at their
    // defaults when the keys are absent.
    if (capture != CaptureKind()) {
        IniFile::set(doc, kCaptureSection, QStringLiteral("mode"),
                     capture.mode == CaptureKind::Mode::Steady ? QStringLiteral("steady")
                                                               : QStringLiteral("single"));
        // An unknown camera omits the key instead of writing a third value.
        if (capture.camera != CaptureKind::Camera::Unknown)
            IniFile::set(doc, kCaptureSection, QStringLiteral("camera"),
                         capture.camera == CaptureKind::Camera::Usb ? QStringLiteral("usb")
                                                                    : QStringLiteral("wifi"));
        // Negative frame counts are written as 0.
        IniFile::set(doc, kCaptureSection, QStringLiteral("frames"),
                     QString::number(std::max(0, capture.frames)));
    }
    // Written last. Its presence is what makes parse use unescape instead of unescapeLegacy.
    IniFile::set(doc, kFormatSection, kFormatKey, kEscaped);
    return IniFile::serialize(doc);
}

bool VisitFile::parse(const QByteArray& bytes, Content* content, QString* reason) {
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    // Checked before IniFile::parse, so an oversized input is never parsed.
    if (bytes.size() > kMaxFileBytes)
        return refuse(QStringLiteral("the file is too large"));
    const IniFile::Document doc = IniFile::parse(bytes);
    Content read;
    for (int s = 0; s < 9; ++s) {
        bool found = false;
        const QString stored =
            IniFile::find(doc, QString::number(s), QStringLiteral("score"), &found).trimmed();
        if (!found)
            return refuse(QStringLiteral("section %1 has no score").arg(s));
        if (!parseScore(stored, &read.scores[s]))
            return refuse(QStringLiteral("section %1 has no score from 0 to 100").arg(s));
        // Keeps the trimmed text as stored, so leading zeros such as "07" survive alongside the
        // number 7.
        read.scoreTexts[s] = stored;
    }
    bool found = false;
    // Only the exact value "escaped" selects the current rule; a missing or different value means
    // the legacy rule.
    const bool escaped = IniFile::find(doc, kFormatSection, kFormatKey, &found) == kEscaped;
    const auto text = [&](const QString& section, const QString& key) {
        bool present = false;
        const QString stored = IniFile::find(doc, section, key, &present);
        // Truncation happens after unescaping, so the limit counts decoded characters, not stored
        // ones.
        return (escaped ? unescape(stored) : unescapeLegacy(stored)).left(kMaxTextChars);
    };
    for (int i = 0; i < kItemCount; ++i) {
        read.results[i] = text(QString::number(i), QStringLiteral("result"));
        read.suggestions[i] = text(QString::number(i), QStringLiteral("suggestion"));
    }
    read.suggestion = text(QStringLiteral("suggestion"), QStringLiteral("suggestion"));
    read.expert = text(QStringLiteral("expert"), QStringLiteral("expert"));
    read.products = text(QStringLiteral("products"), QStringLiteral("products"));
    for (int s = 0; s < 9; ++s) {
        bool present = false;
        const QString stored =
            IniFile::find(doc, QString::number(s), QStringLiteral("spread"), &present);
        read.spreads[s] = present ? parseSpread(stored) : kNoSpread;
    }
    const auto captureValue = [&](const char* key) {
        bool present = false;
        return IniFile::find(doc, kCaptureSection, QLatin1String(key), &present).trimmed();
    };
    // Matched without regard to case; any other mode, or none, leaves the default mode.
    if (captureValue("mode").compare(QLatin1String("steady"), Qt::CaseInsensitive) == 0)
        read.capture.mode = CaptureKind::Mode::Steady;
    const QString camera = captureValue("camera");
    if (camera.compare(QLatin1String("usb"), Qt::CaseInsensitive) == 0)
        read.capture.camera = CaptureKind::Camera::Usb;
    else if (camera.compare(QLatin1String("wifi"), Qt::CaseInsensitive) == 0)
        read.capture.camera = CaptureKind::Camera::WiFi;
    // A missing or non-numeric value reads as 0, and negatives are clamped to 0.
    read.capture.frames = std::max(0, captureValue("frames").toInt());
    *content = std::move(read);
    return true;
}
