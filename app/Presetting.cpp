#include "Presetting.h"

#include "CTessalyApp.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <optional>

static void initPresettingResource() {
    Q_INIT_RESOURCE(presetting);
}

QString Presetting::key(int item, int column) {
    return QStringLiteral("result[%1][%2]").arg(item).arg(column);
}

QByteArray Presetting::defaultBytes() {
    initPresettingResource();
    // The source is kept as UTF-8 text in the repository for readable diffs; the
    // file the program writes is UTF-16 LE with BOM and CR LF.
    QFile source(QStringLiteral(":/presetting/presetting.txt"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\n', QStringLiteral("\r\n"));
    return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
}

bool Presetting::ensureExists(const CTessalyApp& app) {
    const QString path = app.presettingFile();
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = defaultBytes();
    if (bytes.isEmpty() || out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString Presetting::section(const CTessalyApp& app) {
    return QString::number(app.m_languageIndex);
}

namespace {

// A value cut by the reader's limit may end inside an escape: drop the half
// escape rather than show a stray backslash.
QString withoutHalfEscape(QString stored) {
    if (stored.size() >= Presetting::kMaxStoredChars) {
        qsizetype backslashes = 0;
        while (backslashes < stored.size() && stored.at(stored.size() - 1 - backslashes) == '\\')
            ++backslashes;
        if (backslashes % 2 == 1)
            stored.chop(1);
    }
    return stored;
}

// The sections the default file ships, one per language index.
const QStringList& shippedSections() {
    static const QStringList sections{QStringLiteral("0"), QStringLiteral("1"),
                                      QStringLiteral("2")};
    return sections;
}

// Whether a file's section lacks shipped keys it should hold: the sign of a
// file cut short or overwritten. The first section comes with every file and
// must hold every graded text (its name may have been removed by hand). The
// others may be absent (files written before they were shipped); one that is
// there was written at once, every item's texts and the name together, with
// the unused last row either whole or not at all, so part of it means the rest
// was lost.
bool sectionIncomplete(const IniFile::Document& doc, const IniFile::Document& shipped,
                       const QString& section) {
    int required = 0;
    int requiredFound = 0;
    int lastRow = 0;
    int lastRowFound = 0;
    const auto check = [&](const QString& key, bool inLastRow) {
        bool inShipped = false;
        IniFile::find(shipped, section, key, &inShipped);
        if (!inShipped)
            return;
        bool inFile = false;
        IniFile::find(doc, section, key, &inFile);
        (inLastRow ? lastRow : required) += 1;
        (inLastRow ? lastRowFound : requiredFound) += inFile ? 1 : 0;
    };
    const bool first = section == QLatin1String("0");
    if (!first)
        check(QStringLiteral("OrgName"), false);
    for (int row = 0; row < Presetting::kRows; ++row) {
        for (int column = 0; column < Presetting::kColumns; ++column)
            check(Presetting::key(row, column), row == Presetting::kRows - 1);
    }
    if (first)
        return requiredFound < required || lastRowFound < lastRow;
    if (requiredFound == 0 && lastRowFound == 0)
        return false;
    return requiredFound < required || (lastRowFound > 0 && lastRowFound < lastRow);
}

// The presetting file as read once, and whether it is damaged: it exists but
// cannot be read, a UTF-16 file was cut inside a character, or a section lacks
// keys it should hold. Judging damage reads every key, so it is done only when
// a lookup misses a key (or damageReport asks), and then once per read.
class PresettingRead {
public:
    explicit PresettingRead(const QString& path) {
        QFile file(path);
        m_exists = file.exists();
        m_readable = file.open(QIODevice::ReadOnly);
        if (m_readable) {
            m_bytes = file.readAll();
            m_doc = IniFile::parse(m_bytes);
        }
    }

    // The stored form of one text: the file's value, cut where the reader cuts
    // it; a key missing from a damaged file reads as the default's.
    QString stored(const QString& section, const QString& key) {
        bool found = false;
        QString value = IniFile::find(m_doc, section, key, &found);
        if (!found)
            value = damaged() ? IniFile::find(shipped(), section, key, &found) : QString();
        value.truncate(Presetting::kMaxStoredChars);
        return withoutHalfEscape(value);
    }

    bool damaged() {
        if (!m_damaged)
            m_damaged = judge();
        return *m_damaged;
    }

private:
    const IniFile::Document& shipped() {
        if (!m_shipped)
            m_shipped = IniFile::parse(Presetting::defaultBytes());
        return *m_shipped;
    }

    bool judge() {
        if (!m_exists)
            return false;
        if (!m_readable)
            return true;
        if (m_doc.encoding != IniFile::Encoding::Utf8 &&
            m_doc.encoding != IniFile::Encoding::Utf8Bom && m_bytes.size() % 2 != 0)
            return true;
        for (const QString& name : shippedSections()) {
            if (sectionIncomplete(m_doc, shipped(), name))
                return true;
        }
        return false;
    }

    bool m_exists = false;
    bool m_readable = false;
    QByteArray m_bytes;
    IniFile::Document m_doc;
    std::optional<IniFile::Document> m_shipped;
    std::optional<bool> m_damaged;
};

QString storedText(const CTessalyApp& app, const QString& key) {
    return PresettingRead(app.presettingFile()).stored(Presetting::section(app), key);
}

} // namespace

QString Presetting::escapeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\\') {
            out += QStringLiteral("\\\\");
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString Presetting::unescapeText(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == '\\' && i + 1 < stored.size() &&
            (stored.at(i + 1) == 'n' || stored.at(i + 1) == '\\')) {
            out += stored.at(i + 1) == 'n' ? QChar('\n') : QChar('\\');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

int Presetting::storedLength(const QString& text) {
    // "k=" is the two characters before the stored value.
    return int(IniFile::entryLine(QStringLiteral("k"), escapeText(text)).size()) - 2;
}

QString Presetting::fitToLimit(const QString& text) {
    if (storedLength(text) <= kMaxStoredChars)
        return text;
    // Binary search on the cut; the stored length grows with the cut.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (storedLength(text.left(mid)) <= kMaxStoredChars)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    return text.left(low);
}

QString Presetting::gradedText(const CTessalyApp& app, int item, int column) {
    ensureExists(app);
    return unescapeText(storedText(app, key(item, column)));
}

QList<QStringList> Presetting::gradedTextRows(const CTessalyApp& app) {
    ensureExists(app);
    // One read of the file for every text, with the same rules as a single
    // lookup: the default for a key missing from a damaged file, no half escape.
    PresettingRead file(app.presettingFile());
    const QString languageSection = section(app);
    QList<QStringList> rows;
    for (int item = 0; item < kRows; ++item) {
        QStringList row;
        for (int column = 0; column < kColumns; ++column)
            row << unescapeText(file.stored(languageSection, key(item, column)));
        rows << row;
    }
    return rows;
}

bool Presetting::writeGradedText(const CTessalyApp& app, int item, int column,
                                 const QString& text) {
    return save(app, {{key(item, column), text}});
}

QString Presetting::damageReport(const CTessalyApp& app) {
    if (!PresettingRead(app.presettingFile()).damaged())
        return {};
    return QStringLiteral("PreSetting/presetting.ini is damaged; it is kept as it is "
                          "and the shipped texts are shown.");
}

bool Presetting::save(const CTessalyApp& app, const QList<QPair<QString, QString>>& entries,
                      QString* error) {
    const QString path = app.presettingFile();
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!ensureExists(app))
        return refuse(QStringLiteral("%1: cannot be created").arg(path));
    const QString damage = damageReport(app);
    if (!damage.isEmpty())
        return refuse(damage);
    QList<QPair<QString, QString>> stored;
    for (const auto& [key, text] : entries) {
        if (storedLength(text) > kMaxStoredChars)
            return refuse(QStringLiteral("%1: the text of %2 is too long").arg(path, key));
        stored.append({key, escapeText(text)});
    }
    return IniFile::writeMany(path, section(app), stored, error);
}

QString Presetting::orgName(const CTessalyApp& app) {
    ensureExists(app);
    return unescapeText(storedText(app, QStringLiteral("OrgName")));
}

bool Presetting::writeOrgName(const CTessalyApp& app, const QString& name) {
    return save(app, {{QStringLiteral("OrgName"), name}});
}
