#pragma once

// A pupil's payments as the dossier's payment list shows them (number, date,
// amount, object), read with bare SQLite and shown in a bare Qt grid: the
// floor of the dossier's and the read-only dossier's payment lists.

#include "large_year.h"

#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QTableWidget>

#include <sqlite3.h>

#include <array>
#include <vector>

namespace bench {

// 150050 as "1 500.50".
inline QString groupedAmount(double amount)
{
    QString digits = QString::number(amount, 'f', 2);
    for (qsizetype at = digits.indexOf(QLatin1Char('.')) - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

inline std::vector<std::array<QString, 4>> barePaymentRows(sqlite3* db, qint32 pupil, double& sum)
{
    static sqlite3_stmt* s =
        prepare(db, "SELECT Num_recu, Date, montant, Objet FROM Frais_Scol WHERE num_eleve = ? ORDER BY Num_recu");
    std::vector<std::array<QString, 4>> rows;
    sum = 0;
    sqlite3_bind_int(s, 1, pupil);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const double amount = sqlite3_column_double(s, 2);
        sum += amount;
        const QDate date =
            QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                              QStringLiteral("yyyy-MM-dd"));
        rows.push_back(
            {QString::number(sqlite3_column_int64(s, 0)), date.toString(QStringLiteral("dd/MM/yyyy")),
             groupedAmount(amount),
             QLatin1Char(' ') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)))});
    }
    sqlite3_reset(s);
    return rows;
}

// The same rows in a grid of four columns: emptied, then one row a payment,
// each text made to fit its column, the last row current, the total under it.
inline void barePaymentGrid(sqlite3* db, qint32 pupil)
{
    static QTableWidget* grid = [] {
        auto* g = new QTableWidget(1, 4);
        g->resize(360, 150);
        return g;
    }();
    static QLabel* total = new QLabel;
    grid->setRowCount(1);
    for (int c = 0; c < 4; ++c)
        grid->setItem(0, c, new QTableWidgetItem);
    total->clear();
    double sum = 0;
    const std::vector<std::array<QString, 4>> rows = barePaymentRows(db, pupil, sum);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)][size_t(c)]);
            QFont f = grid->font();
            while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(item->text()) > grid->columnWidth(c) - 8)
                f.setPixelSize(f.pixelSize() - 1);
            item->setFont(f);
            grid->setItem(r, c, item);
        }
    }
    total->setText(groupedAmount(sum));
    grid->setCurrentCell(int(rows.size()) - 1, 0);
}

}  // namespace bench
