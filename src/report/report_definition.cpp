/*
 * Parses a report definition into a ReportDefinition. The text is INI-like: sections such as
 * [page], [data], [format], [words FIELD], [fields], [holds] and [totals], followed by a
 * [template] section. Parser::parse walks the lines once, tracking the current section and the
 * keys seen in it, and hands each key = value pair to that section's handler, which checks it and
 * fills the shared definition d_. Reaching [template] takes the rest of the file as written and
 * calls finish, which checks rules that span sections and compiles the template. Every error goes
 * through fail, which adds the file name and current line; loadReportDefinition reads the file,
 * requires valid UTF-8 and then parses it.
 */
#include "report/report_definition.h"

#include "platform/files.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringDecoder>

#include <cmath>

namespace platform {
namespace {

// An anchored ASCII identifier: a letter or underscore, then letters, digits or underscores, so
// "2a", "a-b" and "" are refused.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Holds the definition being built and the current line across all handlers, so fail() can place
// any error; one Parser parses one text.
class Parser {
public:
    Parser(const QString& text, const QString& fileName) : text_(text), fileName_(fileName) {}

    Result<ReportDefinition> parse()
    {
        d_.fileName = fileName_;
        // The text is split on \n and a trailing \r is removed from each line, so both line
        // endings give the same line numbers.
        const QStringList lines = text_.split(QLatin1Char('\n'));
        QString section;
        QStringList seenSections;
        QStringList seenKeys;
        for (int i = 0; i < lines.size(); ++i) {
            line_ = i + 1;
            QString line = lines.at(i);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            // A trimmed line wrapped in brackets opens a section. Its first word, lowercased,
            // names the section and a second word is its argument; only [words FIELD] takes an
            // argument, and every other section takes none.
            if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
                const QStringList words = trimmed.mid(1, trimmed.size() - 2).simplified().split(QLatin1Char(' '));
                section = words.value(0).toLower();
                argument_ = words.value(1);
                static const QStringList known = {QStringLiteral("page"),   QStringLiteral("data"),
                                                  QStringLiteral("format"), QStringLiteral("words"),
                                                  QStringLiteral("fields"), QStringLiteral("holds"),
                                                  QStringLiteral("totals"), QStringLiteral("template")};
                if (!known.contains(section) || words.size() > 2 ||
                    (section == QStringLiteral("words")) != (words.size() == 2))
                    return fail(QStringLiteral("section inconnue ") + trimmed);
                // Each [words FIELD] adds its entry here, so wordsKey can fill d_.words.last().
                if (section == QStringLiteral("words")) {
                    if (!isIdentifier(argument_))
                        return fail(QStringLiteral("nom de champ incorrect ") + argument_);
                    d_.words.append({argument_, {}, false, {}});
                }
                // Each section may appear once. For [words] the lowercased field is part of the
                // identity, so [words a] and [words A] clash while two different fields do not.
                const QString seen = section + QLatin1Char(' ') + argument_.toLower();
                if (seenSections.contains(seen))
                    return fail(QStringLiteral("section répétée ") + trimmed);
                seenSections.append(seen);
                // Keys need to be unique only within one section.
                seenKeys.clear();
                if (section == QStringLiteral("totals"))
                    d_.totalsDeclared = true;
                // The template is not split into keys. Its lines, including those starting with #
                // or ;, are kept as written with only \r removed, and parsing stops here.
                if (section == QStringLiteral("template")) {
                    // The template runs to the end of the file, as written.
                    QStringList rest = lines.mid(i + 1);
                    for (QString& l : rest) {
                        if (l.endsWith(QLatin1Char('\r')))
                            l.chop(1);
                    }
                    d_.htmlTemplate = rest.join(QLatin1Char('\n'));
                    // line_ is the header's line, so the template's first line is one further on;
                    // compileTemplate receives it so it can report faults at file lines.
                    d_.templateLine = line_ + 1;
                    return finish();
                }
                continue;
            }
            // Blank and comment lines are skipped only outside the template.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char(';')))
                continue;
            if (section.isEmpty())
                return fail(QStringLiteral("texte hors de toute section"));
            // Only the first = splits the line, so a value may itself contain =.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                return fail(QStringLiteral("\"clé = valeur\" attendu"));
            const QString key = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            // Repeated keys are detected ignoring case. [page] and [data] handlers get the lowered
            // key; the others keep its spelling, because there the key is a field name or a stored
            // value.
            const QString lowered = key.toLower();
            if (seenKeys.contains(lowered))
                return fail(QStringLiteral("clé répétée ") + key);
            seenKeys.append(lowered);
            Status s;
            if (section == QStringLiteral("page"))
                s = pageKey(lowered, value);
            else if (section == QStringLiteral("data"))
                s = dataKey(lowered, value);
            else if (section == QStringLiteral("format"))
                s = formatKey(key, value);
            else if (section == QStringLiteral("words"))
                s = wordsKey(key, value);
            else if (section == QStringLiteral("holds"))
                s = holdsKey(key, value);
            else if (section == QStringLiteral("totals"))
                s = totalsKey(key, value);
            else
                s = fieldsKey(key, value);
            if (!s.ok())
                return s.error();
        }
        // Clearing line_ keeps a line number out of this message, which concerns the whole file.
        line_ = 0;
        return fail(QStringLiteral("section [template] absente"));
    }

private:
    // The message is the generic heading, the file name when known, the line when line_ is
    // positive, and then what went wrong.
    Error fail(const QString& what) const
    {
        QString where = QStringLiteral("Définition d'état incorrecte");
        if (!fileName_.isEmpty())
            where += QStringLiteral(" (") + fileName_ + QLatin1Char(')');
        if (line_ > 0)
            where += QStringLiteral(", ligne ") + QString::number(line_);
        return makeError(rpterr::BadDefinition, where + QStringLiteral(" : ") + what);
    }

    // Splits on runs of whitespace and commas. Each part must be a finite, non-negative number,
    // and at least one part is needed; "10, 15 10 15" yields four values.
    static bool readNumbers(const QString& value, QList<double>& out)
    {
        const QStringList parts = value.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        for (const QString& p : parts) {
            bool ok = false;
            const double v = p.toDouble(&ok);
            // "nan" and "inf" read as numbers; no margin is either.
            if (!ok || !std::isfinite(v) || v < 0)
                return false;
            out.append(v);
        }
        return !out.isEmpty();
    }

    Status pageKey(const QString& key, const QString& value)
    {
        if (key == QStringLiteral("size")) {
            // Names match ignoring case. Otherwise the value is "W x H" in millimetres, decimals
            // allowed, such as "150 x 200".
            static const QList<std::pair<const char*, QPageSize::PageSizeId>> named = {
                {"A3", QPageSize::A3},
                {"A4", QPageSize::A4},
                {"A5", QPageSize::A5},
                {"Letter", QPageSize::Letter},
                {"Legal", QPageSize::Legal}};
            for (const auto& [name, id] : named) {
                if (value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    d_.pageSize = QPageSize(id);
                    return {};
                }
            }
            static const QRegularExpression custom(
                QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*[xX]\\s*(\\d+(?:\\.\\d+)?)$"));
            const QRegularExpressionMatch m = custom.match(value);
            if (m.hasMatch()) {
                const QSizeF mm(m.captured(1).toDouble(), m.captured(2).toDouble());
                // Each side must lie between 50 and 1000 mm; a size outside that range, or any
                // other text, is refused.
                if (mm.width() >= 50 && mm.height() >= 50 && mm.width() <= 1000 && mm.height() <= 1000) {
                    d_.pageSize = QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
                    return {};
                }
            }
            return fail(QStringLiteral("taille de page inconnue ") + value +
                        QStringLiteral(" (A3, A4, A5, Letter, Legal ou largeur x hauteur en mm)"));
        }
        if (key == QStringLiteral("orientation")) {
            if (value.compare(QStringLiteral("portrait"), Qt::CaseInsensitive) == 0)
                d_.orientation = QPageLayout::Portrait;
            else if (value.compare(QStringLiteral("landscape"), Qt::CaseInsensitive) == 0)
                d_.orientation = QPageLayout::Landscape;
            else
                return fail(QStringLiteral("orientation ") + value + QStringLiteral(" (portrait ou landscape)"));
            return {};
        }
        if (key == QStringLiteral("margins")) {
            QList<double> n;
            // One value sets all four margins; four values give left, top, right and bottom, in
            // that order.
            if (!readNumbers(value, n) || (n.size() != 1 && n.size() != 4))
                return fail(QStringLiteral("marges ") + value +
                            QStringLiteral(" (une valeur, ou gauche haut droite bas, en mm)"));
            d_.marginsMm = n.size() == 1 ? QMarginsF(n[0], n[0], n[0], n[0]) : QMarginsF(n[0], n[1], n[2], n[3]);
            return {};
        }
        if (key == QStringLiteral("direction")) {
            if (value.compare(QStringLiteral("ltr"), Qt::CaseInsensitive) == 0)
                d_.rightToLeft = false;
            else if (value.compare(QStringLiteral("rtl"), Qt::CaseInsensitive) == 0)
                d_.rightToLeft = true;
            else
                return fail(QStringLiteral("direction ") + value + QStringLiteral(" (ltr ou rtl)"));
            return {};
        }
        if (key == QStringLiteral("font")) {
            if (value.isEmpty())
                return fail(QStringLiteral("police vide"));
            d_.fontFamily = value;
            return {};
        }
        if (key == QStringLiteral("font-size")) {
            bool ok = false;
            const double size = value.toDouble(&ok);
            // The test is written as the negation of the range, so a NaN, which fails every
            // comparison, is refused too.
            if (!ok || !(size >= 4 && size <= 72))
                return fail(QStringLiteral("taille de police ") + value + QStringLiteral(" (4 à 72 points)"));
            d_.fontSize = size;
            return {};
        }
        // The value is taken as written, even when empty, and is not checked here.
        if (key == QStringLiteral("page-number")) {
            d_.pageNumber = value;
            return {};
        }
        return fail(QStringLiteral("clé inconnue ") + key + QStringLiteral(" dans [page]"));
    }

    Status dataKey(const QString& key, const QString& value)
    {
        // An empty value or none means no rows and clears any table. Recap2 is recognised ignoring
        // case and stored with that fixed spelling; any other identifier is a plain table name.
        if (key == QStringLiteral("rows")) {
            if (value.isEmpty() || value.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) {
                d_.rows = ReportDefinition::Rows::None;
                d_.table.clear();
            } else if (!isIdentifier(value)) {
                return fail(QStringLiteral("nom de table incorrect ") + value);
            } else if (value.compare(QStringLiteral("Recap2"), Qt::CaseInsensitive) == 0) {
                d_.rows = ReportDefinition::Rows::Recap2;
                d_.table = QStringLiteral("Recap2");
            } else {
                d_.rows = ReportDefinition::Rows::Table;
                d_.table = value;
            }
            return {};
        }
        // The value is a comma-separated list of "field" or "field asc|desc", ignoring case, and
        // an empty value leaves no sort. "name, date desc" sorts by name, then by date descending.
        if (key == QStringLiteral("sort")) {
            d_.sort.clear();
            const QStringList items = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& item : items) {
                const QStringList words = item.simplified().split(QLatin1Char(' '));
                ReportSort s;
                s.field = words.value(0);
                if (!isIdentifier(s.field) || words.size() > 2)
                    return fail(QStringLiteral("tri incorrect ") + item.trimmed());
                if (words.size() == 2) {
                    if (words[1].compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0)
                        s.descending = true;
                    else if (words[1].compare(QStringLiteral("asc"), Qt::CaseInsensitive) != 0)
                        return fail(QStringLiteral("tri incorrect ") + item.trimmed() +
                                    QStringLiteral(" (asc ou desc après le champ)"));
                }
                d_.sort.append(s);
            }
            return {};
        }
        // The group is checked only as an identifier here; readReportData checks that it names a
        // known field.
        if (key == QStringLiteral("group")) {
            if (!isIdentifier(value))
                return fail(QStringLiteral("regroupement incorrect ") + value + QStringLiteral(" (un champ)"));
            d_.group = value;
            return {};
        }
        return fail(QStringLiteral("clé inconnue ") + key + QStringLiteral(" dans [data]"));
    }

    // The field may carry a sum. prefix. A pattern that is neither tick nor a date must contain #
    // or 0 to count as a number; "dd/mm/yy" has no yyyy, so it is taken as a number and refused. A
    // sum may take only a number pattern.
    Status formatKey(const QString& field, const QString& pattern)
    {
        const bool sum = field.startsWith(QStringLiteral("sum."), Qt::CaseInsensitive);
        if (!isIdentifier(sum ? field.mid(4) : field))
            return fail(QStringLiteral("nom de champ incorrect ") + field);
        if (pattern.isEmpty())
            return fail(QStringLiteral("format vide pour ") + field);
        const PatternKind kind = patternKind(pattern);
        if (kind == PatternKind::Number && !pattern.contains(QLatin1Char('#')) &&
            !pattern.contains(QLatin1Char('0')))
            return fail(QStringLiteral("format inconnu ") + pattern +
                        QStringLiteral(" (### ###.00, dd/mm/yyyy, yyyy/mm/dd ou tick)"));
        if (sum && kind != PatternKind::Number)
            return fail(QStringLiteral("un total se formate comme un nombre : ") + field + QStringLiteral(" = ") +
                        pattern);
        d_.formats.append({field, pattern});
        return {};
    }

    // One stored value (or "*" for any other) and its word.
    Status wordsKey(const QString& value, const QString& word)
    {
        // A value of "*" sets the word for any value not listed. Other values are kept in file
        // order, which decides which word wins when several match; values differing only in case
        // were already refused as repeated keys.
        if (value.isEmpty())
            return fail(QStringLiteral("valeur vide dans [words ") + argument_ + QLatin1Char(']'));
        ReportWords& w = d_.words.last();
        if (value == QStringLiteral("*")) {
            w.hasOther = true;
            w.other = word;
        } else {
            w.words.append({value, word});
        }
        return {};
    }

    // The name must be a new identifier and none of the reserved names, in any case. Source fields
    // are separated by |, and an empty part, as in "a||b", fails the identifier check.
    Status fieldsKey(const QString& name, const QString& value)
    {
        static const QStringList reserved = {QStringLiteral("rows"), QStringLiteral("groups"),
                                             QStringLiteral("row_number"), QStringLiteral("row_count"),
                                             QStringLiteral("sum")};
        if (!isIdentifier(name) || reserved.contains(name.toLower()))
            return fail(QStringLiteral("nom de champ incorrect ") + name);
        QStringList fields = value.split(QLatin1Char('|'));
        for (QString& f : fields) {
            f = f.trimmed();
            if (!isIdentifier(f))
                return fail(QStringLiteral("champs incorrects ") + value + QStringLiteral(" (champ | champ ...)"));
        }
        d_.fallbacks.append({name, fields});
        return {};
    }

    // "text 75", "name 20", "number 6", "amount", "date", "year", "tick".
    Status holdsKey(const QString& field, const QString& value)
    {
        if (!isIdentifier(field))
            return fail(QStringLiteral("nom de champ incorrect ") + field);
        static const QList<std::pair<const char*, ReportHolding::Kind>> kinds = {
            {"text", ReportHolding::Kind::Text},     {"name", ReportHolding::Kind::Name},
            {"number", ReportHolding::Kind::Number}, {"amount", ReportHolding::Kind::Amount},
            {"date", ReportHolding::Kind::Date},     {"year", ReportHolding::Kind::Year},
            {"tick", ReportHolding::Kind::Tick}};
        // The first word picks the kind, ignoring case. text, name and number need exactly one
        // length from 1 to 1000 after it, as in "text 75"; the other kinds take nothing more.
        const QStringList words = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ReportHolding h;
        h.field = field;
        bool known = false;
        for (const auto& [name, kind] : kinds) {
            if (words.value(0).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                h.kind = kind;
                known = true;
            }
        }
        const bool sized = h.kind == ReportHolding::Kind::Text || h.kind == ReportHolding::Kind::Name ||
                           h.kind == ReportHolding::Kind::Number;
        // sized reads h.kind even when the first word matched no kind, but known is then false, so
        // the value is refused anyway.
        bool ok = words.size() == (sized ? 2 : 1);
        if (ok && sized) {
            h.length = words[1].toInt(&ok);
            ok = ok && h.length >= 1 && h.length <= 1000;
        }
        if (!known || !ok)
            return fail(QStringLiteral("contenu inconnu ") + value +
                        QStringLiteral(" (text N, name N, number N, amount, date, year ou tick)"));
        d_.holds.append(h);
        return {};
    }

    // "total = addend + addend ...", or "none = why the file prints no total".
    Status totalsKey(const QString& total, const QString& value)
    {
        // The key none records why the file prints no totals and needs a reason; finish refuses it
        // when real totals are also given.
        if (total.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) {
            if (value.isEmpty())
                return fail(QStringLiteral("none sans sa raison"));
            d_.noTotals = value;
            return {};
        }
        const auto isName = [](const QString& n) {
            return isIdentifier(n.startsWith(QStringLiteral("sum."), Qt::CaseInsensitive) ? n.mid(4) : n);
        };
        if (!isName(total))
            return fail(QStringLiteral("nom de champ incorrect ") + total);
        ReportTotal t{total, {}};
        // The value is split on +. Each addend, like the total, is a field name that may carry a
        // sum. prefix, so "a + sum.b" gives two addends, while an empty value gives one empty
        // addend, which is refused.
        for (const QString& part : value.split(QLatin1Char('+'))) {
            const QString addend = part.trimmed();
            if (!isName(addend))
                return fail(QStringLiteral("total incorrect ") + value + QStringLiteral(" (champ + champ ...)"));
            t.addends.append(addend);
        }
        d_.totals.append(t);
        return {};
    }

    // Checks that need the whole file run once [template] is reached. line_ is cleared so these
    // messages carry no line number.
    Result<ReportDefinition> finish()
    {
        line_ = 0;
        if (d_.sort.size() > 0 && d_.rows == ReportDefinition::Rows::None)
            return fail(QStringLiteral("un tri sans lignes à trier (rows = none)"));
        // Margins must leave at least 20 mm of the page in each direction, after the orientation
        // is applied. An A4 page, 210 mm wide in portrait, allows left plus right up to 190 mm,
        // and up to 277 mm in landscape.
        const QSizeF page = d_.pageSize.size(QPageSize::Millimeter);
        const QSizeF oriented = d_.orientation == QPageLayout::Landscape ? page.transposed() : page;
        if (d_.marginsMm.left() + d_.marginsMm.right() > oriented.width() - 20 ||
            d_.marginsMm.top() + d_.marginsMm.bottom() > oriented.height() - 20)
            return fail(QStringLiteral("les marges ne laissent pas de place à la page"));

        if (!d_.group.isEmpty() && d_.rows == ReportDefinition::Rows::None)
            return fail(QStringLiteral("un regroupement sans lignes à regrouper (rows = none)"));
        if (!d_.noTotals.isEmpty() && !d_.totals.isEmpty())
            return fail(QStringLiteral("[totals] : none et des totaux, l'un ou l'autre"));
        // A field may have a format or words, not both; readReportData relies on this when it sets
        // each field's kind.
        for (const ReportWords& w : std::as_const(d_.words)) {
            for (const auto& [field, pattern] : std::as_const(d_.formats)) {
                if (field.compare(w.field, Qt::CaseInsensitive) == 0)
                    return fail(QStringLiteral("le champ ") + w.field +
                                QStringLiteral(" a un format et des mots : l'un ou l'autre"));
            }
        }
        if (d_.htmlTemplate.trimmed().isEmpty())
            return fail(QStringLiteral("modèle vide"));
        // The template is compiled once here and the result is shared. A compile fault is reported
        // at the template line that the compiler gives.
        auto compiled = std::make_shared<rpt::CompiledTemplate>(
            rpt::compileTemplate(d_.htmlTemplate, d_.rightToLeft, d_.templateLine));
        if (!compiled->fault.isEmpty()) {
            line_ = compiled->faultLine;
            return fail(compiled->fault);
        }
        d_.compiled = std::move(compiled);
        return d_;
    }

    QString text_;
    QString fileName_;
    ReportDefinition d_;
    int line_ = 0;
    QString argument_;  // of the current section: [words FIELD]
};

}  // namespace

// Only the word tick, ignoring case and surrounding blanks, is a tick, and any pattern containing
// yyyy is a date. Everything else, including an empty pattern, counts as a number.
PatternKind patternKind(const QString& pattern)
{
    if (pattern.trimmed().compare(QStringLiteral("tick"), Qt::CaseInsensitive) == 0)
        return PatternKind::Tick;
    if (pattern.contains(QStringLiteral("yyyy"), Qt::CaseInsensitive))
        return PatternKind::Date;
    return PatternKind::Number;
}

// A match ignoring case wins first. A sum.x with no format of its own borrows x's pattern only
// when that is a number pattern, so the sum of a date field gets no pattern.
QString ReportDefinition::formatOf(const QString& field) const
{
    for (const auto& [name, pattern] : formats) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return pattern;
    }
    if (field.startsWith(QStringLiteral("sum."), Qt::CaseInsensitive)) {
        const QString of = formatOf(field.mid(4));
        return patternKind(of) == PatternKind::Number ? of : QString();
    }
    return {};
}

Result<ReportDefinition> parseReportDefinition(const QString& text, const QString& fileName)
{
    return Parser(text, fileName).parse();
}

// Messages name only the file, not its directory. A missing file or path gives
// rpterr::FileNotFound; any other read error becomes a bad definition carrying that error's
// description.
Result<ReportDefinition> loadReportDefinition(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    Result<QByteArray> bytes = Files::read(path);
    if (!bytes.ok()) {
        if (bytes.error().number == err::FileNotFound || bytes.error().number == err::PathNotFound)
            return makeError(rpterr::FileNotFound, QStringLiteral("Fichier d'état introuvable : ") + name);
        return makeError(rpterr::BadDefinition, QStringLiteral("Fichier d'état illisible : ") + name +
                                                    QStringLiteral(" (") + bytes.error().description +
                                                    QLatin1Char(')'));
    }
    // Any invalid UTF-8 sequence sets hasError, and the file is then refused rather than parsed
    // with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes.value());
    if (utf8.hasError())
        return makeError(rpterr::BadDefinition, QStringLiteral("Définition d'état incorrecte (") + name +
                                                    QStringLiteral(") : le fichier n'est pas un texte UTF-8"));
    return parseReportDefinition(text, name);
}

}  // namespace platform
