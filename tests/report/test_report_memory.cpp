// A long print holds one page of laid-out rows at a time: the memory it takes
// beyond its rows' texts does not grow with its length. Measured in this
// process: the live heap's peak under AddressSanitizer (its hooks see every
// allocation), the resident peak otherwise.

#include "report/report_control.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <QFile>

#include <atomic>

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
#endif

#ifndef VELMORA_HEAP_HOOKS
// What a process holds, "VmRSS:" or "VmHWM:" of its status, in bytes.
qint64 status(const char* key)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}
#endif

// The most `work` takes beyond what the process held before it, in bytes.
template <class Work>
qint64 peakOf(Work work)
{
#ifdef VELMORA_HEAP_HOOKS
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    EXPECT_TRUE(hooked);
    const qint64 before = live;
    highest = before;
    work();
    return highest - before;
#else
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");  // the resident peak set back to what is held now
    refs.close();
    const qint64 before = status("VmRSS:");
    work();
    return status("VmHWM:") - before;
#endif
}

// The book's list of fees: a row a payment, numbered, in two groups with
// their totals; every page its headings and number.
const char* const list = R"([page]
font-size = 9
page-number = {page} / {pages}
[data]
rows = Recap2
group = obs5
[format]
sum.Obs4 = ### ### ### ##0.00
[template]
<html><body>
<p align="center"><b>{{ch2}}</b><br/>{{ch5}}</p>
<table width="100%" border="1" cellpadding="8">
<thead><tr><th width="8%">N°</th><th width="12%">Date</th><th>Nom</th><th>Prénom</th><th width="10%">Classe</th>
<th width="15%">Montant</th><th width="12%">Année</th></tr></thead>
{{#groups}}{{#rows}}<tr><td align="center">{{c1}}</td><td align="center">{{Obs0}}</td><td>{{obs1}}</td>
<td>{{obs2}}</td><td align="center">{{obs3}}</td><td align="right">{{Obs4}}</td><td align="center">{{obs5}}</td></tr>
{{/rows}}<tr><td colspan="5" align="right"><b>Total {{obs5}}</b></td><td align="right"><b>{{sum.Obs4}}</b></td><td></td></tr>
{{/groups}}</table>
<p>{{row_count}} versements</p>
</body></html>
)";

class ReportMemory : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        writeFile(u"Livre.RPT"_s, QByteArray(list));
        ASSERT_TRUE(
            db().execute(
                    u"INSERT INTO c_scol (ch2, ch5) VALUES ('École', 'Période du 01/09/2023 au 30/06/2024')"_s)
                .ok());
    }

    // The list of `rows` payments printed to a PDF: the most it took.
    qint64 print(int rows)
    {
        EXPECT_TRUE(db().execute(u"DELETE FROM Recap2"_s).ok());
        EXPECT_TRUE(db().execute(u"BEGIN"_s).ok());
        for (int r = 1; r <= rows; ++r)
            EXPECT_TRUE(
                db().execute(
                        u"INSERT INTO Recap2 (c1, Obs0, obs1, obs2, obs3, Obs4, obs5) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?)"_s,
                        {r,
                         u"%1/%2/2024"_s.arg(1 + r % 28, 2, 10, QChar(u'0')).arg(1 + r % 12, 2, 10, QChar(u'0')),
                         u"NOM%1"_s.arg(r % 5000, 4, 10, QChar(u'0')), u"Prénom %1"_s.arg(r % 97),
                         u"%1AP"_s.arg(1 + r % 5), u"%1 %2.50"_s.arg(1 + r % 90).arg(r % 1000, 3, 10, QChar(u'0')),
                         r <= rows * 9 / 10 ? u"Année act."_s : u"2024_2025"_s})
                    .ok());
        EXPECT_TRUE(db().execute(u"COMMIT"_s).ok());
        ReportControl control;
        control.setReportFileName(folder() + u"\\Livre.RPT"_s);
        control.setDataFiles(0, etat().fichier_annee);
        control.setWorkspace(etat().espace);
        int pages = 0;
        const qint64 peak = peakOf([&] {
            // Laid out, then every page drawn, small: as a printer takes them.
            ReportCapture capture;
            EXPECT_TRUE(control.run().ok());
            pages = capture.last() ? capture.last()->pageCount() : 0;
            for (int p = 0; p < pages; ++p)
                capture.last()->pageImage(p, 20);
        });
        EXPECT_GT(pages, rows / 60);
        return peak;
    }
};

TEST_F(ReportMemory, ALongPrintTakesNoMoreForEachRowThanItsTexts)
{
    print(200);  // the fonts and the print system met once
    const qint64 two = print(2000);
    const qint64 ten = print(10000);
    // A row laid out and kept until the end took some 4 KB: 32 MB more for
    // the 8,000 rows between these two prints. Its texts take a few tens of
    // bytes.
    EXPECT_LT(ten - two, 8 * 1024 * 1024)
        << "2,000 rows: " << two / 1024 << " KB, 10,000 rows: " << ten / 1024 << " KB";
}

}  // namespace
