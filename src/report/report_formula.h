#pragma once

// Selection formulas as the print routines write them:
//   {Effectif.CLASSE} = 3 and {effectif.sortie} = '-'
//   {Agents.num} = 2 or {Agents.num} = 7
// A comparison is a field {Table.field}, one of = <> < <= > >=, and a number or
// a quoted text ('...' or "...", the quote doubled inside); comparisons are
// joined by and, or, not and parentheses. The formula becomes an SQL condition
// whose values are bound parameters, never text pasted into the statement.

#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace platform {

struct SqlCondition {
    QString sql;              // empty when the formula is empty: every row
    QVariantList parameters;  // one per "?" of sql, in order
};

// `table` and `fields` are the listed table and its fields as the file spells
// them; the formula's names are matched without regard to case. A formula
// outside the grammar, or naming another table or an unknown field, is refused
// with the position at fault.
Result<SqlCondition> parseSelectionFormula(const QString& formula, const QString& table,
                                           const QStringList& fields);

}  // namespace platform
