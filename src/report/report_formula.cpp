#include "report/report_formula.h"

#include "report/report_definition.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {
namespace {

enum class Tok { End, Field, Number, Text, Op, LParen, RParen, And, Or, Not, Bad };

struct Token {
    Tok kind = Tok::End;
    QString text;  // operator, field "Table.field", text value
    QVariant number;
    int position = 0;  // 1-based, for messages
};

// A condition in SQL with its values, in the order of its "?". A bare
// comparison "field op value" keeps its column and operator, so that a chain
// of them on one column can be written as one list; its text is written only
// where it stands alone.
struct Expr {
    QString sql;
    QVariantList params;
    QString column;
    QString op;
    QVariant value;  // a bare comparison's

    bool bare() const { return sql.isEmpty() && !column.isEmpty(); }
    QString text() const
    {
        return bare() ? QLatin1Char('"') + column + QStringLiteral("\" ") + op + QStringLiteral(" ?") : sql;
    }
    void appendParams(QVariantList& to) const
    {
        if (bare())
            to.append(value);
        else
            to += params;
    }
};

// The terms of an "or" or an "and" chain as they come, each comparison in the
// group of its column and operator, each value of it once (a whole number,
// or any other value by its type and text); any other term a group of its own.
struct Chain {
    struct Group {
        Expr term;            // the other term, or the group's first comparison
        QVariantList values;  // a comparison group's values, in order
        QSet<qlonglong> numbers;
        QSet<QString> others;

        bool addOnce(const QVariant& v)
        {
            if (v.typeId() == QMetaType::LongLong) {
                if (numbers.contains(v.toLongLong()))
                    return false;
                numbers.insert(v.toLongLong());
            } else {
                const QString same = QString::number(v.typeId()) + QChar(0x1f) + v.toString();
                if (others.contains(same))
                    return false;
                others.insert(same);
            }
            values.append(v);
            return true;
        }
    };
    std::vector<Group> groups;
    std::vector<size_t> comparisons;  // the groups of comparisons: few columns and operators

    void add(Expr&& t)
    {
        if (!t.bare()) {
            groups.emplace_back().term = std::move(t);
            return;
        }
        for (const size_t i : comparisons) {
            Group& g = groups[i];
            if (g.term.op == t.op && g.term.column == t.column) {
                g.addOnce(t.value);
                return;
            }
        }
        comparisons.push_back(groups.size());
        Group& g = groups.emplace_back();
        g.addOnce(t.value);
        g.term = std::move(t);
    }
};

class FormulaParser {
public:
    FormulaParser(const QString& formula, const QString& table, const QStringList& fields)
        : s_(formula), table_(table), fields_(fields)
    {
    }

    Result<SqlCondition> parse()
    {
        if (s_.trimmed().isEmpty())
            return SqlCondition{};
        next();
        Expr e;
        if (Status st = orExpr(e); !st.ok())
            return st.error();
        if (tok_.kind != Tok::End)
            return fail(QStringLiteral("\"and\", \"or\" ou fin de formule attendu"));
        // SQLite's parser refuses a condition nested about thirty deep; the
        // values are bound, so every parenthesis of the text is a nesting.
        int depth = 0;
        int deepest = 0;
        const QString sql = e.text();
        for (const QChar c : sql) {
            depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
            deepest = std::max(deepest, depth);
        }
        if (deepest > 24)
            return failAt(1, QStringLiteral("formule trop imbriquée"), rpterr::BadFormula);
        QVariantList params;
        e.appendParams(params);
        return SqlCondition{sql, params};
    }

private:
    // or/and chains are read in loops, so a long list of terms ({Agents.num} = 1
    // or ... ) never deepens the recursion.
    Status orExpr(Expr& out)
    {
        Chain terms;
        do {
            Expr t;
            if (Status st = andExpr(t); !st.ok())
                return st;
            terms.add(std::move(t));
        } while (accept(Tok::Or));
        join(regroup(terms, false), false, out);
        return {};
    }

    Status andExpr(Expr& out)
    {
        Chain terms;
        do {
            Expr t;
            if (Status st = notExpr(t); !st.ok())
                return st;
            terms.add(std::move(t));
        } while (accept(Tok::And));
        join(regroup(terms, true), true, out);
        return {};
    }

    // SQLite compiles every distinct value of a condition in a time that grows
    // with the number of values already compiled, so a chain of thousands of
    // comparisons costs its square. The comparisons of a chain on one column
    // are written with the same truth (a Null field included) in fewer terms:
    // "or" of "=" as one IN list, "and" of "<>" as one NOT IN list; "and" of
    // "=" with two different whole numbers is never true, "or" of "<>" with
    // them always (Null for a Null field); a term written twice counts once.
    static std::vector<Expr> regroup(Chain& chain, bool conjunction)
    {
        const QString listed = conjunction ? QStringLiteral("<>") : QStringLiteral("=");
        const QString opposite = conjunction ? QStringLiteral("=") : QStringLiteral("<>");
        std::vector<Expr> out;
        for (Chain::Group& g : chain.groups) {
            Expr& first = g.term;
            if (!first.bare() || g.values.size() == 1) {
                out.push_back(std::move(first));
                continue;
            }
            const QString column = QLatin1Char('"') + first.column + QLatin1Char('"');
            if (first.op == listed) {
                Expr list;
                list.sql = column + (conjunction ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                           QStringList(g.values.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                           QLatin1Char(')');
                list.params = std::move(g.values);
                out.push_back(std::move(list));
                continue;
            }
            if (first.op == opposite && twoWholeNumbers(g.values)) {
                // One field cannot equal two different whole numbers, whatever
                // its type and collation.
                Expr constant;
                constant.sql = QStringLiteral("(CASE WHEN ") + column +
                               QStringLiteral(" IS NULL THEN NULL ELSE ") +
                               (conjunction ? QStringLiteral("0") : QStringLiteral("1")) + QStringLiteral(" END)");
                out.push_back(std::move(constant));
                continue;
            }
            for (const QVariant& v : std::as_const(g.values)) {
                Expr t;
                t.column = first.column;
                t.op = first.op;
                t.value = v;
                out.push_back(std::move(t));
            }
        }
        return out;
    }

    static bool twoWholeNumbers(const QVariantList& values)
    {
        std::optional<qlonglong> seen;
        for (const QVariant& v : values) {
            if (v.typeId() != QMetaType::LongLong)
                continue;
            if (seen && *seen != v.toLongLong())
                return true;
            seen = v.toLongLong();
        }
        return false;
    }

    static void join(const std::vector<Expr>& terms, bool conjunction, Expr& out)
    {
        out = {};
        if (terms.size() == 1) {
            out = terms.front();
            return;
        }
        balanced(terms, 0, terms.size(), conjunction ? QStringLiteral(" AND ") : QStringLiteral(" OR "), out);
    }

    // SQLite refuses expressions nested deeper than 1000: a chain of a
    // thousand terms is written as a balanced tree instead, appended to one
    // text so that a long chain costs its length.
    static void balanced(const std::vector<Expr>& terms, size_t from, size_t to, const QString& op, Expr& out)
    {
        if (to - from == 1) {
            out.sql += terms[from].text();
            terms[from].appendParams(out.params);
            return;
        }
        const size_t middle = from + (to - from) / 2;
        out.sql += QLatin1Char('(');
        balanced(terms, from, middle, op, out);
        out.sql += op;
        balanced(terms, middle, to, op, out);
        out.sql += QLatin1Char(')');
    }

    Status notExpr(Expr& out)
    {
        int nots = 0;
        while (accept(Tok::Not))
            ++nots;
        if (Status st = primary(out); !st.ok())
            return st;
        for (int i = 0; i < nots; ++i) {
            if (out.bare())
                out.params = {out.value};
            out.sql = QStringLiteral("(NOT ") + out.text() + QLatin1Char(')');
            out.column.clear();
            out.op.clear();
        }
        return {};
    }

    Status primary(Expr& out)
    {
        if (accept(Tok::LParen)) {
            if (++depth_ > 64)
                return fail(QStringLiteral("trop de parenthèses imbriquées"));
            if (Status st = orExpr(out); !st.ok())
                return st;
            if (tok_.kind != Tok::RParen)
                return fail(QStringLiteral("\")\" attendue"));
            next();
            --depth_;
            return {};
        }
        if (tok_.kind != Tok::Field)
            return fail(QStringLiteral("champ {Table.champ} attendu"));
        const Token field = tok_;
        QString column;
        if (Status st = resolve(field, column); !st.ok())
            return st;
        next();
        if (tok_.kind != Tok::Op)
            return fail(QStringLiteral("opérateur attendu (=, <>, <, <=, >, >=)"));
        const QString op = tok_.text;
        next();
        if (tok_.kind == Tok::Number)
            out.value = tok_.number;
        else if (tok_.kind == Tok::Text)
            out.value = tok_.text;
        else
            return fail(QStringLiteral("valeur attendue : un nombre ou un texte entre apostrophes"));
        next();
        out.sql.clear();
        out.params.clear();
        out.column = column;
        out.op = op;
        return {};
    }

    Status resolve(const Token& field, QString& column)
    {
        // A long chain names the same field again and again.
        if (field.text == lastField_) {
            column = lastColumn_;
            return {};
        }
        const qsizetype dot = field.text.indexOf(QLatin1Char('.'));
        const QString table = field.text.left(dot).trimmed();
        const QString name = field.text.mid(dot + 1).trimmed();
        if (table.compare(table_, Qt::CaseInsensitive) != 0)
            return failAt(field.position,
                          QStringLiteral("la table ") + table +
                              QStringLiteral(" n'est pas celle que l'état liste (") + table_ + QLatin1Char(')'),
                          rpterr::UnknownField);
        for (const QString& f : fields_) {
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                column = f;
                lastField_ = field.text;
                lastColumn_ = f;
                return {};
            }
        }
        return failAt(field.position,
                      QStringLiteral("champ inconnu {") + table + QLatin1Char('.') + name + QLatin1Char('}'),
                      rpterr::UnknownField);
    }

    bool accept(Tok kind)
    {
        if (tok_.kind != kind)
            return false;
        next();
        return true;
    }

    Error fail(const QString& what) const
    {
        if (tok_.kind == Tok::Bad)
            return failAt(tok_.position, tok_.text, rpterr::BadFormula);
        return failAt(tok_.position, what, rpterr::BadFormula);
    }

    Error failAt(int position, const QString& what, int number) const
    {
        return makeError(number, QStringLiteral("Formule de sélection refusée, position ") +
                                     QString::number(position) + QStringLiteral(" : ") + what +
                                     QStringLiteral("\n") + s_);
    }

    void next()
    {
        if (tok_.kind == Tok::Bad)
            return;  // stays on the fault
        while (i_ < s_.size() && s_.at(i_).isSpace())
            ++i_;
        tok_ = Token{};
        tok_.position = int(i_) + 1;
        if (i_ >= s_.size()) {
            tok_.kind = Tok::End;
            return;
        }
        const QChar c = s_.at(i_);
        if (c == QLatin1Char('{')) {
            const qsizetype close = s_.indexOf(QLatin1Char('}'), i_);
            if (close < 0)
                return bad(QStringLiteral("\"}\" manquante"));
            const QString inside = s_.mid(i_ + 1, close - i_ - 1);
            if (!isFieldName(inside))
                return bad(QStringLiteral("champ incorrect {") + inside +
                           QStringLiteral("} : {Table.champ} attendu"));
            tok_.kind = Tok::Field;
            tok_.text = inside;
            i_ = close + 1;
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            qsizetype j = i_ + 1;
            for (;;) {
                if (j >= s_.size())
                    return bad(QStringLiteral("texte sans guillemet de fin"));
                if (s_.at(j) == c) {
                    if (j + 1 < s_.size() && s_.at(j + 1) == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += s_.at(j);
                ++j;
            }
            tok_.kind = Tok::Text;
            tok_.text = value;
            i_ = j + 1;
            return;
        }
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i_ + 1 < s_.size() &&
                            (s_.at(i_ + 1).isDigit() || s_.at(i_ + 1) == QLatin1Char('.')))) {
            // Read by hand: a regular expression would check the whole formula
            // at every number, and a long chain would cost its square.
            qsizetype end = i_;
            if (s_.at(end) == QLatin1Char('-'))
                ++end;
            qsizetype digits = 0;
            const auto isDigit = [this](qsizetype at) {
                return at < s_.size() && s_.at(at) >= QLatin1Char('0') && s_.at(at) <= QLatin1Char('9');
            };
            while (isDigit(end)) {
                ++end;
                ++digits;
            }
            const bool decimal = end < s_.size() && s_.at(end) == QLatin1Char('.');
            if (decimal) {
                ++end;
                while (isDigit(end)) {
                    ++end;
                    ++digits;
                }
            }
            if (digits == 0)
                return bad(QStringLiteral("nombre incorrect"));
            if (end < s_.size() && (s_.at(end).isLetterOrNumber() || s_.at(end) == QLatin1Char('_')))
                return bad(QStringLiteral("nombre incorrect"));
            const QString text = s_.mid(i_, end - i_);
            if (decimal) {
                tok_.number = text.toDouble();
            } else {
                bool ok = false;
                const qlonglong v = text.toLongLong(&ok);
                if (!ok)
                    return bad(QStringLiteral("nombre trop grand"));
                tok_.number = v;
            }
            tok_.kind = Tok::Number;
            i_ = end;
            return;
        }
        if (c == QLatin1Char('=')) {
            tok_ = {Tok::Op, QStringLiteral("="), {}, tok_.position};
            ++i_;
            return;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            const QChar n = i_ + 1 < s_.size() ? s_.at(i_ + 1) : QChar();
            if (n == QLatin1Char('=') || (c == QLatin1Char('<') && n == QLatin1Char('>')))
                op += n;
            tok_ = {Tok::Op, op, {}, tok_.position};
            i_ += op.size();
            return;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            tok_.kind = c == QLatin1Char('(') ? Tok::LParen : Tok::RParen;
            ++i_;
            return;
        }
        if (c.isLetter()) {
            qsizetype j = i_;
            while (j < s_.size() && (s_.at(j).isLetterOrNumber() || s_.at(j) == QLatin1Char('_')))
                ++j;
            const QStringView word = QStringView(s_).mid(i_, j - i_);
            if (word.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
                tok_.kind = Tok::And;
            else if (word.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0)
                tok_.kind = Tok::Or;
            else if (word.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0)
                tok_.kind = Tok::Not;
            else
                return bad(QStringLiteral("mot inconnu \"") + s_.mid(i_, j - i_) +
                           QStringLiteral("\" : un texte s'écrit entre apostrophes"));
            i_ = j;
            return;
        }
        return bad(QStringLiteral("caractère inattendu \"") + QString(c) + QLatin1Char('"'));
    }

    // "Table.field", blanks around each name and the point: a name is a
    // letter or "_", then letters, digits and "_" (ASCII).
    static bool isFieldName(const QString& text)
    {
        qsizetype i = 0;
        const auto blanks = [&] {
            while (i < text.size() && (text.at(i) == u' ' || (text.at(i) >= u'\t' && text.at(i) <= u'\r')))
                ++i;
        };
        const auto name = [&] {
            const auto letter = [](QChar c) {
                return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
            };
            if (i >= text.size() || !letter(text.at(i)))
                return false;
            while (i < text.size() && (letter(text.at(i)) || (text.at(i) >= u'0' && text.at(i) <= u'9')))
                ++i;
            return true;
        };
        blanks();
        if (!name())
            return false;
        blanks();
        if (i >= text.size() || text.at(i) != u'.')
            return false;
        ++i;
        blanks();
        if (!name())
            return false;
        blanks();
        return i == text.size();
    }

    void bad(const QString& what)
    {
        tok_.kind = Tok::Bad;
        tok_.text = what;
    }

    QString s_;
    QString table_;
    QStringList fields_;
    qsizetype i_ = 0;
    Token tok_;
    int depth_ = 0;
    QString lastField_;  // the field resolved last, and its column
    QString lastColumn_;
};

}  // namespace

Result<SqlCondition> parseSelectionFormula(const QString& formula, const QString& table, const QStringList& fields)
{
    return FormulaParser(formula, table, fields).parse();
}

}  // namespace platform
