// A long print streams its rows: beyond what its rows' data keeps (their
// texts, read once), it holds one page of laid-out rows at a time, so what it
// takes beyond that data does not grow with its length. Every shipped report
// file that lists rows (in a table, or in the flow of its paragraphs) is
// printed with ordinary values, short and long. Measured in this process as
// the live heap, in every tree: under AddressSanitizer by its hooks, which
// see every allocation; otherwise by the allocator's own count (mallinfo2),
// its peak taken after each page drawn.

#include "database/database.h"
#include "platform/money.h"
#include "report/report_control.h"
#include "report/report_data.h"
#include "report/report_definition.h"
#include "report/report_template.h"
#include "shared/etat.h"
#include "support/printed_report.h"
#include "support/year_fixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <optional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_HEAP_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_HEAP_HOOKS 1
#endif

#ifdef VELMORA_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

#ifdef VELMORA_HEAP_HOOKS
std::atomic<qint64> live{0};
std::atomic<qint64> highest{0};

void onMalloc(const volatile void*, size_t size)
{
    const qint64 now = live += qint64(size);
    qint64 seen = highest;
    while (now > seen && !highest.compare_exchange_weak(seen, now)) {
    }
}

void onFree(const volatile void* p)
{
    live -= qint64(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}

void hook()
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    EXPECT_TRUE(hooked);
}
#endif

// What the allocator has handed out and not taken back, in bytes.
qint64 held()
{
#ifdef VELMORA_HEAP_HOOKS
    hook();
    return live;
#else
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#endif
}

// The most `work` takes beyond what the process held before it, in bytes;
// `work` is handed what to call after each step it makes.
template <class Work>
qint64 peakOf(Work work)
{
#ifdef VELMORA_HEAP_HOOKS
    const qint64 before = held();
    highest = before;
    work([] {});
    return highest - before;
#else
    const qint64 before = held();
    qint64 most = before;
    work([&most] { most = std::max(most, held()); });
    return most - before;
#endif
}

// A value of ordinary length of what a field holds, its own for each row.
QVariant ordinary(const ReportHolding& h, int row, bool real)
{
    const Money amount = Money::fromCents(qint64(row) * 7919 % 250000000 + 1050);
    switch (h.kind) {
    case ReportHolding::Kind::Text:
        return u"Mouvement n° %1 du livre"_s.arg(row).left(h.length);
    case ReportHolding::Kind::Name:
        return u"BENSAID%1 Lina"_s.arg(row % 3000).left(h.length);
    case ReportHolding::Kind::Amount:
        return real ? QVariant(amount.toDouble()) : QVariant(testsupport::amountText(amount));
    case ReportHolding::Kind::Number:
        return row + 1;
    case ReportHolding::Kind::Date:
        return u"%1/%2/2024"_s.arg(1 + row % 28, 2, 10, QChar(u'0')).arg(1 + row % 12, 2, 10, QChar(u'0'));
    case ReportHolding::Kind::Year:
        return u"2023_2024"_s;
    case ReportHolding::Kind::Tick:
        return row % 2;
    }
    return {};
}

class ReportMemory : public testsupport::YearTest {
protected:
    // The report files the program ships that list rows, in a table or in
    // the flow of their paragraphs.
    QList<ReportDefinition> lists()
    {
        QList<ReportDefinition> found;
        for (const QString& file : QDir(u":/layout/refresh"_s).entryList({u"*.rpt"_s}, QDir::Files)) {
            Result<ReportDefinition> def = loadReportDefinition(path(file));
            EXPECT_TRUE(def.ok()) << file.toStdString();
            if (def.ok() && !def.value().table.isEmpty())
                found.append(def.value());
        }
        return found;
    }

    // The header and `rows` rows of the listed table, every field of them
    // that says what it holds filled.
    void fill(const ReportDefinition& def, int rows)
    {
        QStringList header;
        QVariantList headerValues;
        for (int n = 1; n <= 20; ++n) {
            const QString field = u"ch%1"_s.arg(n);
            const std::optional<ReportHolding> h = testsupport::declaredHolding(def, field);
            header.append(field);
            headerValues.append(h ? ordinary(*h, n, false) : QVariant(u"École Les Oliviers %1"_s.arg(n)));
        }
        ASSERT_TRUE(db().execute(u"DELETE FROM c_scol"_s).ok());
        ASSERT_TRUE(
            db().execute(u"INSERT INTO c_scol (%1) VALUES (?%2)"_s.arg(header.join(u','), u", ?"_s.repeated(19)),
                         headerValues)
                .ok());
        QStringList fields;
        QList<std::pair<ReportHolding, bool>> holds;
        for (const auto& [column, type] : testsupport::columnsOf(db(), def.table)) {
            if (const std::optional<ReportHolding> h = testsupport::holdingOf(def, column, type)) {
                fields.append(u"\""_s + column + u"\""_s);
                holds.append({*h, type.contains(u"REAL"_s, Qt::CaseInsensitive)});
            }
        }
        ASSERT_TRUE(db().execute(u"DELETE FROM \"%1\""_s.arg(def.table)).ok());
        ASSERT_TRUE(db().execute(u"BEGIN"_s).ok());
        const QString insert = u"INSERT INTO \"%1\" (%2) VALUES (?%3)"_s.arg(def.table, fields.join(u','),
                                                                             u", ?"_s.repeated(fields.size() - 1));
        for (int r = 0; r < rows; ++r) {
            QVariantList values;
            for (const auto& [h, real] : holds) {
                // A group of a few rows in ten: the book's advances after its fees.
                if (h.field.compare(def.group, Qt::CaseInsensitive) == 0)
                    values.append(r < rows * 9 / 10 ? u"Année act."_s : u"2024_2025"_s);
                else
                    values.append(ordinary(h, r, real));
            }
            ASSERT_TRUE(db().execute(insert, values).ok()) << def.fileName.toStdString();
        }
        ASSERT_TRUE(db().execute(u"COMMIT"_s).ok());
    }

    struct Print {
        qint64 data = 0;   // what the rows' data alone keeps, read the report's way
        qint64 laid = 0;   // what the report keeps once laid out
        qint64 drawn = 0;  // the most it takes while every page is drawn
        int pages = 0;
    };

    // The file printed with `rows` rows: laid out, then every page drawn,
    // small, as a printer takes them.
    Print print(const ReportDefinition& def, int rows)
    {
        fill(def, rows);
        Print p;
        {
            // The data alone: the connection that read it (its cache of pages) closed.
            const qint64 before = held();
            std::optional<Result<ReportData>> data;
            {
                Result<Database> base = etat().espace.openDatabase(yearFile(), true);
                EXPECT_TRUE(base.ok());
                data = readReportData(base.value(), def, QString());
                EXPECT_TRUE(base.value().close().ok());
            }
            EXPECT_TRUE(data->ok()) << def.fileName.toStdString();
            p.data = held() - before;
        }
        ReportControl control;
        control.setReportFileName(folder() + u'\\' + def.fileName);
        control.setDataFiles(0, etat().fichier_annee);
        control.setWorkspace(etat().espace);
        const qint64 before = held();
        Result<std::shared_ptr<RenderedReport>> report = control.render();
        EXPECT_TRUE(report.ok()) << def.fileName.toStdString();
        if (!report.ok())
            return p;
        p.pages = report.value()->pageCount();
        p.laid = held() - before;
        p.drawn = p.laid + peakOf([&](const auto& step) {
                      for (int page = 0; page < p.pages; ++page) {
                          report.value()->pageImage(page, 20);
                          step();
                      }
                  });
        return p;
    }
};

TEST_F(ReportMemory, ALongListKeepsNoMoreBeyondItsRowsDataThanAShortOne)
{
    ASSERT_TRUE(db().execute(u"PRAGMA synchronous=OFF"_s).ok());
    const QList<ReportDefinition> files = lists();
    ASSERT_GE(files.size(), 13);
    for (const ReportDefinition& def : files) {
        SCOPED_TRACE(def.fileName.toStdString());
        // A row that flows as paragraphs is a document of its own (a table of
        // the book's summary each): fewer make the same proof.
        const auto& blocks = def.compiled->blocks;
        const bool table =
            std::any_of(blocks.begin(), blocks.end(), [](const rpt::Block& b) { return b.isTable; });
        const int few = table ? 300 : 20;
        const int many = table ? 1500 : 120;
        print(def, 10);  // its fonts and the print system met once
        const Print shorter = print(def, few);
        const Print longer = print(def, many);
        EXPECT_GT(longer.pages, shorter.pages);
        // A filled row kept until the end takes some 600 bytes: 700 KB more
        // for 1,200 rows more, laid out or drawn; a row's texts, kept once,
        // are its data's. Less than a ninth of that a row.
        const qint64 bound = qint64(many - few) * 128 * 1024 / 1200;
        const qint64 laid = (longer.laid - longer.data) - (shorter.laid - shorter.data);
        const qint64 drawn = (longer.drawn - longer.data) - (shorter.drawn - shorter.data);
        std::cout << def.fileName.toStdString() << ", " << few << " and " << many << " rows: data "
                  << shorter.data / 1024 << " and " << longer.data / 1024 << " KB, laid out "
                  << shorter.laid / 1024 << " and " << longer.laid / 1024 << " KB, drawn " << shorter.drawn / 1024
                  << " and " << longer.drawn / 1024 << " KB" << std::endl;
        EXPECT_LT(laid, bound) << "laid out, " << laid / 1024 << " KB more beyond the data";
        EXPECT_LT(drawn, bound) << "drawn, " << drawn / 1024 << " KB more beyond the data";
    }
}

}  // namespace
