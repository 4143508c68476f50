#include "report/report_reading_order.h"

#include "platform/number_text.h"

#include <QLatin1StringView>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::rpt {

// A figure without the blanks around it, one blank at most after its sign:
// a pattern's places left empty ("-      1 500.00") print nothing.
QString tidyFigure(const QString& figure)
{
    QString text = figure.trimmed();
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        qsizetype blanks = 1;
        while (blanks < text.size() && text.at(blanks) == QLatin1Char(' '))
            ++blanks;
        if (blanks > 2)
            text.remove(2, blanks - 2);
    }
    return text;
}

// The isolates of a text as embeddings (LRE, RLE ... PDF): the fonts of
// a print draw these marks themselves, while Qt takes another face for the
// isolates, whose height then makes its line taller than its neighbours.
// Those of the template (FSI) stay.
QString asEmbeddings(QString text)
{
    QVarLengthArray<bool, 8> ours;  // for each isolate open: one turned
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0x2066:
            c = QChar(0x202a);
            ours.append(true);
            break;
        case 0x2067:
            c = QChar(0x202b);
            ours.append(true);
            break;
        case 0x2068:
            ours.append(false);
            break;
        case 0x2069:
            if (!ours.isEmpty()) {
                if (ours.back())
                    c = QChar(0x202c);
                ours.removeLast();
            }
            break;
        default:
            break;
        }
    }
    return text;
}

// A value as it prints, read in order: a figure without the blanks around it
// (a box's text keeps a trailing one), the digit groups of its figures never
// parted by a line's end.
QString printedValue(const QString& raw, bool rightToLeft)
{
    const bool blanks = raw.contains(QLatin1Char(' '));
    const QString text = keepReadingOrder(blanks && isFigure(raw) ? tidyFigure(raw) : raw, rightToLeft);
    return blanks ? joinFigureGroups(text) : text;
}

// The face figures are drawn in on a right-to-left page: the Arabic faces
// set their point low, as a comma, and their digits apart from the Latin
// ones; every print shows one point, the format's.
const QString& figureFamily()
{
    static const QString family = QStringLiteral("DejaVu Sans");
    return family;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// `latinFigures`: every figure of the value drawn in the figures' face.
QString escapeHtml(const QString& raw, bool rightToLeft, bool latinFigures)
{
    const QString text = asEmbeddings(printedValue(raw, rightToLeft));
    QString out;
    out.reserve(text.size() + 16);
    bool figure = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digitNext = i + 1 < text.size() && isDigit(text.at(i + 1));
        if (latinFigures && !figure && (isDigit(c) || (digitNext && (c == u'-' || c == u'+' || c == u'.')))) {
            out += QStringLiteral("<span style=\"font-family:") + figureFamily() + QStringLiteral("\">");
            figure = true;
        } else if (figure && !isDigit(c) &&
                   !(i + 1 < text.size() && isDigit(text.at(i + 1)) &&
                     (c == QChar::Nbsp || QStringLiteral(" _/.:,-").contains(c)))) {
            out += QStringLiteral("</span>");
            figure = false;
        }
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        case '\r':
            break;
        case '\n':
            out += QStringLiteral("<br/>");
            break;
        default:
            out += c;
        }
    }
    if (figure)
        out += QStringLiteral("</span>");
    return out;
}

// A value in a plain cell: as typed, a line feed a line of its own.
QString plainValue(const QString& raw, bool rightToLeft)
{
    QString text = printedValue(raw, rightToLeft);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return text;
}

// A text isolated whole (LRI or RLI ... PDI) runs in that direction without
// its marks: drawn without them, it needs no face of their own, whose
// height would then be its line's.
quint8 wholeDirection(QString& text)
{
    if (text.size() < 2 || (text.front() != QChar(0x2066) && text.front() != QChar(0x2067)))
        return 0;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x2066 && c <= 0x2068)
            ++depth;
        else if (c == 0x2069 && --depth == 0 && i + 1 < text.size())
            return 0;
    }
    if (depth != 0)
        return 0;
    const quint8 kind = text.front() == QChar(0x2066) ? LeftToRight : RightToLeft;
    text = text.mid(1, text.size() - 2);
    return kind;
}

namespace {

// A mark of direction as the text holds it: the character, or its entity.
struct Marque {
    char16_t code = 0;
    qsizetype longueur = 0;
};

Marque marqueA(const QString& text, qsizetype i, bool markup)
{
    const QChar c = text.at(i);
    if (!markup || c != u'&')
        return {c.unicode(), 1};
    static const std::pair<const char*, char16_t> entites[] = {
        {"&#x2068;", 0x2068}, {"&#x2069;", 0x2069}, {"&#8296;", 0x2068}, {"&#8297;", 0x2069}};
    for (const auto& [entite, code] : entites) {
        const QLatin1StringView e(entite);
        if (QStringView(text).mid(i, e.size()).compare(e, Qt::CaseInsensitive) == 0)
            return {code, e.size()};
    }
    return {c.unicode(), 1};
}

}  // namespace

QString resolveTemplateIsolates(const QString& text, bool rightToLeft, bool markup)
{
    // Nothing to resolve in a text that opens no direction.
    const bool opens = std::any_of(text.begin(), text.end(), [markup](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || (markup && u == u'&');
    });
    if (!opens)
        return text;
    // The lines of the text: the text itself (the first), and each of the
    // template's first-strong isolates.
    struct Ligne {
        qsizetype debut = 0, longueur = 0, fin = -1, longueurFin = 0;
        Strong propre = Strong::None;
        bool gauche = false, droite = false;                  // the fields it holds
        bool texte = false;                                   // a letter or sign of its own, beside its fields
        std::vector<std::pair<qsizetype, qsizetype>> champs;  // each field on it: where it opens and ends
    };
    struct Ouvert {
        int ligne = -1;  // a template's isolate, by its index among the lines
        bool isole = false;
        int dans = 0;      // the line it stands on directly, -1 within a field
        size_t champ = 0;  // its place among that line's fields
    };
    std::vector<Ligne> lignes(1);
    QVarLengthArray<Ouvert, 8> pile;
    const auto ligneDirecte = [&]() { return pile.isEmpty() ? 0 : pile.back().ligne; };
    const auto ferme = [&](const Ouvert& o, qsizetype apres) {
        if (o.dans >= 0)
            lignes[size_t(o.dans)].champs[o.champ].second = apres;
    };
    for (qsizetype i = 0; i < text.size();) {
        if (markup && text.at(i) == u'<') {
            while (i < text.size() && text.at(i) != u'>')
                ++i;
            ++i;
            continue;
        }
        const Marque m = marqueA(text, i, markup);
        const int sur = ligneDirecte();  // the line this stands on directly, -1 within a field
        switch (m.code) {
        case 0x2068:
        case 0x2066:
        case 0x2067:
        case 0x202a:
        case 0x202b:
        case 0x202d:
        case 0x202e: {
            Ouvert o{-1, m.code >= 0x2066, sur, 0};
            if (sur >= 0) {
                o.champ = lignes[size_t(sur)].champs.size();
                lignes[size_t(sur)].champs.push_back({i, -1});
            }
            if (m.code == 0x2068) {
                lignes.emplace_back();
                lignes.back().debut = i;
                lignes.back().longueur = m.longueur;
                o.ligne = int(lignes.size()) - 1;
            } else if (sur > 0) {
                const bool droite = m.code == 0x2067 || m.code == 0x202b || m.code == 0x202e;
                (droite ? lignes[size_t(sur)].droite : lignes[size_t(sur)].gauche) = true;
            }
            pile.append(o);
            break;
        }
        case 0x202c:
            if (!pile.isEmpty() && !pile.back().isole) {
                ferme(pile.back(), i + m.longueur);
                pile.removeLast();
            }
            break;
        case 0x2069:
            while (!pile.isEmpty()) {
                const Ouvert o = pile.back();
                pile.removeLast();
                if (o.ligne > 0) {
                    lignes[size_t(o.ligne)].fin = i;
                    lignes[size_t(o.ligne)].longueurFin = m.longueur;
                }
                ferme(o, i + m.longueur);
                if (o.isole)
                    break;
            }
            break;
        default:
            if (sur >= 0 && !text.at(i).isSpace()) {
                Ligne& l = lignes[size_t(sur)];
                l.texte = true;
                if (l.propre == Strong::None)
                    l.propre = strongOf(text.at(i));
            }
            break;
        }
        i += m.longueur;
    }
    // Each template isolate in the direction of its own text, else of the
    // fields it holds when they share one, else of the page. On a line that
    // joins fields, a mark of the line's direction on either side of each:
    // the blanks and brackets between them then run in the line's direction,
    // brackets mirrored in pairs, while beside a bare embedding they would
    // take the field's and join two fields into one run, turned as a whole.
    std::vector<std::pair<qsizetype, std::pair<qsizetype, QChar>>> remplacements;
    for (size_t k = 0; k < lignes.size(); ++k) {
        const Ligne& l = lignes[k];
        const bool droite = k == 0                     ? rightToLeft
                            : l.propre != Strong::None ? l.propre == Strong::Right
                            : l.gauche != l.droite     ? l.droite
                                                       : rightToLeft;
        if (k > 0) {
            remplacements.push_back({l.debut, {l.longueur, QChar(droite ? 0x202b : 0x202a)}});
            if (l.fin >= 0)
                remplacements.push_back({l.fin, {l.longueurFin, QChar(0x202c)}});
        }
        if (l.champs.size() < 2 && !l.texte)
            continue;
        const QChar marque(droite ? 0x200f : 0x200e);
        for (const auto& [ouvre, finit] : l.champs) {
            remplacements.push_back({ouvre, {0, marque}});
            if (finit >= 0)
                remplacements.push_back({finit, {0, marque}});
        }
    }
    if (remplacements.empty())
        return text;
    std::sort(remplacements.begin(), remplacements.end());
    QString out;
    out.reserve(text.size() + qsizetype(remplacements.size()));
    qsizetype from = 0;
    for (const auto& [at, r] : remplacements) {
        out += QStringView(text).mid(from, at - from);
        out += r.second;
        from = at + r.first;
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace platform::rpt
