/*
 * Copies a statement's text one character at a time, changing only what lies outside quoted text:
 * a #...# literal becomes quoted ISO text through IsoFromJetLiteral, and the whole words True and
 * False become 1 and 0.
 */
#include "data/ProgramSql.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// "#2024-3-5#" or "#2024-3-5 8:05:00#" → ISO text that compares correctly with stored dates.
QString IsoFromJetLiteral(const QString& inner) {
    const QString trimmed = inner.trimmed();
    // These are tried in order and the first that parses wins. A format with hours keeps the time,
    // so "2024-3-5 8:05:00" gives "2024-03-05 08:05:00".
    const QStringList formats = {u"yyyy-M-d H:m:s"_s, u"yyyy-M-d H:m"_s, u"yyyy-M-d"_s,
                                 u"yyyy/M/d H:m:s"_s, u"yyyy/M/d"_s,     u"M/d/yyyy"_s};
    for (const QString& f : formats) {
        const QDateTime dt = QDateTime::fromString(trimmed, f);
        if (dt.isValid()) {
            if (f.contains(u'H')) return dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
            return dt.date().toString(u"yyyy-MM-dd"_s);
        }
        const QDate d = QDate::fromString(trimmed, f);
        if (d.isValid()) return d.toString(u"yyyy-MM-dd"_s);
    }
    return trimmed; // not a date we know: left as text, the comparison will simply not match
}

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QString TranslateProgramSql(const QString& jetSql) {
    QString out;
    out.reserve(jetSql.size() + 16);
    const qsizetype n = jetSql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = jetSql[i];
        if (c == u'\'') { // copy a text literal unchanged, with its doubled quotes
            qsizetype j = i + 1;
            // A doubled quote is part of the text. With no closing quote, j reaches n, mid stops
            // at the end, and the rest of the statement is copied.
            while (j < n) {
                if (jetSql[j] == u'\'') {
                    if (j + 1 < n && jetSql[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += jetSql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == u'#') {
            const qsizetype end = jetSql.indexOf(u'#', i + 1);
            // indexOf gives -1 when no closing # follows, so a lone # is copied as an ordinary
            // character.
            if (end > i) {
                out += u'\'' + IsoFromJetLiteral(jetSql.mid(i + 1, end - i - 1)) + u'\'';
                i = end + 1;
                continue;
            }
        }
        // A word starts only at a letter that does not follow a word character, and it is consumed
        // whole. So "IsTrue" stays as it is, and "1True" is copied one character at a time.
        if (c.isLetter() && (i == 0 || !IsWordChar(jetSql[i - 1]))) {
            qsizetype j = i;
            while (j < n && IsWordChar(jetSql[j]))
                ++j;
            const QString word = jetSql.mid(i, j - i);
            if (word.compare(u"True"_s, Qt::CaseInsensitive) == 0)
                out += u"1"_s;
            else if (word.compare(u"False"_s, Qt::CaseInsensitive) == 0)
                out += u"0"_s;
            else
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace tev
