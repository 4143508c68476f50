/*
 * Defines the keys, each pairing a name with a reader and a comparison. The reader turns what lies
 * on disk in the program folder into one comparable text, and the comparison matches that text
 * against a noted one. A reader returns the absent marker when the file is missing, and an
 * unreadable marker carrying the reason when the file cannot be read whole, so both compare like
 * ordinary values. Table contents are reduced to row counts and a SHA-1 digest over sorted rows,
 * so row order on disk does not matter. The public text builders let steps compute ahead of time
 * the exact text a key will hold after they write.
 */
#include "keys.h"

#include "journal.h"

#include "frame/connexion_annee.h"
#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "platform/sequential_file.h"
#include "years/archives.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace reliability {
namespace {

using platform::Result;

// Tables that hold the school's data besides DIVISIONS and Permn.
const char* const dataTables[] = {"EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances",
                                  "Agents",   "Recettes", "Depenses"};

// A sequential file that must hold exactly `integers` integers and `texts` texts, in that order.
QString readSequential(const QString& name, int integers, int texts)
{
    // Reads the integers first, then the texts. Any read error becomes an unreadable text with the
    // item's position counted from 1, and anything left after the expected items also makes the
    // key unreadable.
    const QString path = platform::inProgramFolder(name);
    if (!platform::Files::exists(path))
        return absent;
    Result<platform::SequentialReader> r = platform::SequentialReader::open(path);
    if (!r.ok())
        return unreadable(r.error().description);
    QStringList items;
    for (int n = 0; n < integers; ++n) {
        Result<int> v = r.value().readInteger();
        if (!v.ok())
            return unreadable(QStringLiteral("entier %1 : %2").arg(n + 1).arg(v.error().description));
        items.append(QString::number(v.value()));
    }
    for (int n = 0; n < texts; ++n) {
        Result<QString> v = r.value().readText();
        if (!v.ok())
            return unreadable(QStringLiteral("texte %1 : %2").arg(n + 1).arg(v.error().description));
        items.append(v.value());
    }
    if (!r.value().atEnd())
        return unreadable(QStringLiteral("lignes en trop"));
    // Integers are joined by spaces and texts by bars. Velmora.INI's eight integers therefore come
    // out in the same form that iniText builds.
    return items.join(texts > 0 ? QStringLiteral("|") : QStringLiteral(" "));
}

// The records of Velmora.cfg, which must be eleven whole ones.
std::optional<std::vector<platform::Record>> configRecords(QString& why)
{
    const QString path = platform::inProgramFolder(QStringLiteral("Velmora.cfg"));
    if (!platform::Files::exists(path)) {
        why = absent;
        return std::nullopt;
    }
    Result<QByteArray> bytes = platform::Files::read(path);
    if (!bytes.ok()) {
        why = unreadable(bytes.error().description);
        return std::nullopt;
    }
    // The byte count is checked before parsing. A file with a partial record, or with more or
    // fewer than eleven records, is then reported by its size, for example "<illisible : 45
    // octets>" style text.
    if (bytes.value().size() != 11 * platform::RecordBytes) {
        why = unreadable(QStringLiteral("%1 octets").arg(bytes.value().size()));
        return std::nullopt;
    }
    Result<platform::RecordsRead> r = platform::readRecords(path, 11);
    if (!r.ok()) {
        why = unreadable(r.error().description);
        return std::nullopt;
    }
    return r.value().records;
}

int factor()
{
    // When the secrets cannot be read, the factor is 0 and decoding goes on with it.
    Result<Secrets> s = lit_secrets();
    return s.ok() ? s.value().facteur : 0;
}

QString configIdentity(const Reading&)
{
    QString why;
    const auto records = configRecords(why);
    if (!records)
        return why;
    const int f = factor();
    QStringList texts;
    // Only records 0 to 8 form the identity. Records 9 and 10 are the two passwords that
    // configPassword reads.
    for (int k = 0; k < 9; ++k)
        texts.append(decode_enregistrement((*records)[size_t(k)], f));
    return texts.join(QLatin1Char('|'));
}

QString configPassword(int niveau)
{
    QString why;
    const auto records = configRecords(why);
    if (!records)
        return why;
    // Niveau 1 reads record 9 and niveau 2 reads record 10, counting from 0. The trimmed text is
    // compared with mot_passe_accepte, not by equality.
    return decode_enregistrement((*records)[size_t(niveau) + 8], factor()).trimmed();
}

QString rowText(const platform::Recordset& r)
{
    QStringList values;
    for (int i = 0; i < r.fieldCount(); ++i)
        values.append(r.value(i).isNull() ? QStringLiteral("∅") : r.value(i).toString());
    return values.join(QLatin1Char('|'));
}

QString archiveText(const Reading& reading)
{
    // A year number of 0 means no year is open, so no archive is expected.
    if (reading.yearNumber == 0)
        return absent;
    const QString folder = platform::inProgramFolder(QStringLiteral("ARCHIVES"));
    const QString path = platform::findName(folder, QFileInfo(nom_fichier_annee(reading.yearNumber)).fileName());
    if (!platform::Files::exists(path))
        return absent;
    return yearFileText(path);
}

QString yearKey(const Reading& reading, QString (*read)(platform::Database&))
{
    // Without an open year, every key read from the year's tables reads as absent.
    return reading.year && reading.year->isOpen() ? read(*reading.year) : absent;
}

QString classesOf(platform::Database& db)
{
    return classesText(classRows(db));
}

}  // namespace

QString yearFileText(const QString& path)
{
    // The integrity check runs before the database is opened, so a damaged file yields the check's
    // own text rather than a partial reading. The file is opened only when the check says exactly
    // "ok".
    Result<QString> check = platform::integrityCheck(path);
    if (!check.ok())
        return unreadable(check.error().description);
    if (check.value() != QStringLiteral("ok"))
        return unreadable(check.value());
    Result<platform::Database> db = platform::openDatabaseFile(path, true);
    if (!db.ok())
        return unreadable(db.error().description);
    const QString text = yearText(db.value());
    (void)db.value().close();
    return text;
}

QString iniText(int inscriptions, int p2, int p3, int p4, int p5, int ligne6, int type, int horaire)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(inscriptions)
        .arg(p2)
        .arg(p3)
        .arg(p4)
        .arg(p5)
        .arg(ligne6)
        .arg(type)
        .arg(horaire);
}

QString passwordKey(int niveau)
{
    return QStringLiteral("Velmora.cfg:niveau%1").arg(niveau);
}

QString permnText(platform::Database& db)
{
    Result<platform::Recordset> r =
        db.openQuery(QStringLiteral("SELECT langue, sauveg, Absences, sonorite, Calcul FROM Permn"));
    if (!r.ok())
        return unreadable(r.error().description);
    // Permn must hold exactly one row. Any other count, 0 included, gives an unreadable text
    // naming that count.
    if (r.value().recordCount() != 1)
        return unreadable(QStringLiteral("%1 lignes dans Permn").arg(r.value().recordCount()));
    // Bars become spaces, so the five settings read as one space-separated line.
    return rowText(r.value()).replace(QLatin1Char('|'), QLatin1Char(' '));
}

QMap<qint64, QString> classRows(platform::Database& db)
{
    QMap<qint64, QString> rows;
    Result<platform::Recordset> r = db.openQuery(
        QStringLiteral("SELECT Num, denom, a_denom, long_denom, Cycle, niveau, ordre FROM DIVISIONS"));
    if (!r.ok()) {
        // A failed query is stored under key -1 so that classesText still carries the unreadable
        // text among the values.
        rows.insert(-1, unreadable(r.error().description));
        return rows;
    }
    for (platform::Recordset& s = r.value(); !s.eof(); s.moveNext())
        rows.insert(s.value(0).toLongLong(), rowText(s));
    return rows;
}

QString classRow(qint64 num, const QString& denom, const QString& a_denom, const QString& long_denom, int cycle,
                 int niveau, int ordre)
{
    // Gives the same text that classRows gives a row, so the seven values must stay in the order
    // of that SELECT.
    return QStringList{
        QString::number(num),  denom, a_denom, long_denom, QString::number(cycle), QString::number(niveau),
        QString::number(ordre)}
        .join(QLatin1Char('|'));
}

QString classesText(const QMap<qint64, QString>& rows)
{
    // QMap returns its values in ascending Num order, so the text does not depend on the order in
    // which SQLite returns rows.
    return QStringList(rows.values()).join(QStringLiteral(" ; "));
}

QString dataText(platform::Database& db, const QHash<QString, QString>& selects)
{
    QStringList counts;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const char* table : dataTables) {
        const QString name = QString::fromLatin1(table);
        // A table named in selects is read through that query instead of whole, which lets a step
        // predict what its writes will leave.
        Result<platform::Recordset> r = db.openQuery(selects.value(name, QStringLiteral("SELECT * FROM ") + name));
        if (!r.ok())
            return unreadable(name + QStringLiteral(" : ") + r.error().description);
        // A repair may number rows without a key of their own anew: compared as a set.
        QStringList rows;
        for (platform::Recordset& s = r.value(); !s.eof(); s.moveNext())
            rows.append(rowText(s));
        std::sort(rows.begin(), rows.end());
        // The table name enters the digest before the table's rows, so the same rows moved to
        // another table change the digest. The text reads like "EFFECTIF 300, PRESENTS 0, … ; "
        // followed by the first 16 hex digits of the SHA-1.
        digest.addData(name.toUtf8());
        for (const QString& row : std::as_const(rows))
            digest.addData(row.toUtf8() + '\n');
        counts.append(QStringLiteral("%1 %2").arg(name).arg(rows.size()));
    }
    return counts.join(QStringLiteral(", ")) + QStringLiteral(" ; ") +
           QString::fromLatin1(digest.result().toHex().left(16));
}

namespace {

// A work table's rows as a count and a digest, compared as a set.
QString tableText(platform::Database& db, const QString& table)
{
    Result<platform::Recordset> r = db.openQuery(QStringLiteral("SELECT * FROM ") + table);
    if (!r.ok())
        return unreadable(table + QStringLiteral(" : ") + r.error().description);
    QStringList rows;
    for (platform::Recordset& s = r.value(); !s.eof(); s.moveNext())
        rows.append(rowText(s));
    // Nothing printed yet (a new year file): as before the year existed.
    if (rows.isEmpty())
        return absent;
    std::sort(rows.begin(), rows.end());
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const QString& row : std::as_const(rows))
        digest.addData(row.toUtf8() + '\n');
    // Gives "c_scol 1 ; " or "Recap2 12 ; " followed by 16 hex digits of the digest over the
    // sorted rows.
    return QStringLiteral("%1 %2 ; ").arg(table).arg(rows.size()) +
           QString::fromLatin1(digest.result().toHex().left(16));
}

}  // namespace

QString headerText(platform::Database& db)
{
    return tableText(db, QStringLiteral("c_scol"));
}

QString recapText(platform::Database& db)
{
    return tableText(db, QStringLiteral("Recap2"));
}

QString yearText(platform::Database& db)
{
    // These are the three parts an archive copy must match, joined by " / ".
    return classesOf(db) + QStringLiteral(" / ") + dataText(db) + QStringLiteral(" / ") + permnText(db);
}

QMap<QString, QString> vlmArchives()
{
    QMap<QString, QString> archives;
    // Before the first start makes the folder, there is no archive.
    if (!QFileInfo(dossier_archives()).exists())
        return archives;
    const Result<ListeArchives> liste = liste_archives(dossier_archives());
    if (!liste.ok()) {
        // A listing failure is stored under an empty name so it still shows in vlmText.
        archives.insert(QString(), unreadable(liste.error().description));
        return archives;
    }
    for (qsizetype i = 0; i < liste.value().fichiers.size(); ++i) {
        // Only entries of the kind Archive are read here; other copies in the folder are covered
        // by keptCopies.
        if (liste.value().genres.at(i) == GenreCopie::Archive)
            archives.insert(liste.value().fichiers.at(i),
                            yearFileText(QDir(dossier_archives()).filePath(liste.value().fichiers.at(i))));
    }
    return archives;
}

QString vlmText(const QMap<QString, QString>& archives)
{
    QStringList texts;
    for (auto it = archives.cbegin(); it != archives.cend(); ++it)
        texts.append(it.key() + QStringLiteral(" = ") + it.value());
    return texts.join(QStringLiteral(" ;; "));
}

QStringList keptCopies()
{
    QStringList kept;
    if (!QFileInfo(dossier_archives()).isDir())
        return kept;
    // F2023_24.avant-restauration-20240315-2.mdb, 20240301.avant-archivage-20240301.VLM; a damaged
    // original's is the repair campaign's to check.
    static const QRegularExpression name(QStringLiteral("^.+?\\.([a-z0-9_-]+?)-\\d{8}(-\\d+)?\\.(mdb|vlm)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& f : QDir(dossier_archives()).entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = name.match(f);
        // Each kept copy becomes "kind: contents". keptText sorts them, so the listing order does
        // not matter.
        if (m.hasMatch() && m.captured(1) != QStringLiteral("endommage"))
            kept.append(m.captured(1) + QStringLiteral(": ") + yearFileText(QDir(dossier_archives()).filePath(f)));
    }
    return kept;
}

QString keptText(QStringList kept)
{
    kept.sort();
    return kept.join(QStringLiteral(" ;; "));
}

const QList<Key>& keys()
{
    // Plain equality is the default; only the two password keys use mot_passe_accepte.
    static const auto equal = [](const QString& a, const QString& b) { return a == b; };
    // The list is built once, on the first call, and the same list is returned afterwards.
    static const QList<Key> list = {
        {QStringLiteral("Velmora.INI"),
         [](const Reading&) { return readSequential(QStringLiteral("Velmora.INI"), 8, 0); }, equal},
        {QStringLiteral("Dir_Data.TXT"),
         [](const Reading&) { return readSequential(QStringLiteral("Dir_Data.TXT"), 0, 4); }, equal},
        {QStringLiteral("SignData.TXT"),
         [](const Reading&) { return readSequential(QStringLiteral("SignData.TXT"), 0, 2); }, equal},
        {QStringLiteral("A_Region.TXT"),
         [](const Reading&) { return readSequential(QStringLiteral("A_Region.TXT"), 1, 0); }, equal},
        {QStringLiteral("R_Ecran.TXT"),
         [](const Reading&) { return readSequential(QStringLiteral("R_Ecran.TXT"), 3, 0); }, equal},
        {QStringLiteral("Velmora.cfg"), configIdentity, equal},
        // The stored text is a salted hash: it matches the password that was typed.
        {passwordKey(1), [](const Reading&) { return configPassword(1); }, mot_passe_accepte},
        {passwordKey(2), [](const Reading&) { return configPassword(2); }, mot_passe_accepte},
        {QStringLiteral("INI"),
         [](const Reading& r) {
             // Without the control database this key is unreadable. Otherwise it lists the years
             // INI holds, separated by spaces, for example "2023 2024".
             if (!r.ini)
                 return unreadable(QStringLiteral("Velmora_0.mdb ne s'ouvre pas"));
             QStringList years;
             for (const AnneeIni& a : *r.ini)
                 years.append(QString::number(a.annee));
             return years.join(QLatin1Char(' '));
         },
         equal},
        {QStringLiteral("classes"), [](const Reading& r) { return yearKey(r, classesOf); }, equal},
        {QStringLiteral("données"),
         [](const Reading& r) { return yearKey(r, [](platform::Database& db) { return dataText(db); }); }, equal},
        {QStringLiteral("Permn"), [](const Reading& r) { return yearKey(r, permnText); }, equal},
        {QStringLiteral("ARCHIVES"), archiveText, equal},
        {QStringLiteral("ARCHIVES/*.VLM"), [](const Reading&) { return vlmText(vlmArchives()); }, equal},
        {QStringLiteral("ARCHIVES/gardées"), [](const Reading&) { return keptText(keptCopies()); }, equal},
        {QStringLiteral("c_scol"), [](const Reading& r) { return yearKey(r, headerText); }, equal},
        {QStringLiteral("Recap2"), [](const Reading& r) { return yearKey(r, recapText); }, equal},
    };
    return list;
}

}  // namespace reliability
