/*
 * Builds the SQL text of a year file's schema and uses it to create databases, list tables and
 * check the book's date indexes. texte_schema expands the two shared table shapes into the main
 * text, twice each under two names, then replaces every {TABLE.field} width with its value from
 * largeur_champ. cree_schema runs that text as one script in a transaction, and cree_base_modele
 * builds a template in a side file before copying it into place. tables_du_schema parses the same
 * text once for table names, and index_du_livre remakes the two date indexes of an existing file
 * when their columns differ.
 */
#include "data/schema.h"

#include "data/champs.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QRegularExpression>

using platform::Status;

namespace {

// Names compare and sort without regard to case (collation FRANCAIS). Keys
// given by the engine never come back once deleted (AUTOINCREMENT); numbers
// the program computes as the highest plus one are plain keys. Dates of the
// payment and book tables are ISO text; amounts are REAL, read exactly.
// {TABLE.field} stands for the field's width, declared in champs.h.
const char* const schema = R"sql(
CREATE TABLE INI (
    annee INTEGER PRIMARY KEY,
    Nb_Classes INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE DIVISIONS (
    Num INTEGER PRIMARY KEY AUTOINCREMENT,
    denom VARCHAR({DIVISIONS.denom}) COLLATE FRANCAIS,
    a_denom VARCHAR({DIVISIONS.a_denom}) COLLATE FRANCAIS,
    long_denom VARCHAR({DIVISIONS.long_denom}) COLLATE FRANCAIS,
    Nombre INTEGER NOT NULL DEFAULT 0,
    Cycle INTEGER NOT NULL DEFAULT 1,
    niveau INTEGER DEFAULT 0,
    ordre INTEGER DEFAULT 0,
    total_versem REAL NOT NULL DEFAULT 0,
    total_avance REAL NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX I_DIVISIONS ON DIVISIONS(Num);

CREATE TABLE EFFECTIF (
    Num INTEGER PRIMARY KEY AUTOINCREMENT,
    classe INTEGER NOT NULL DEFAULT 0,
    insc INTEGER,
    matricule INTEGER,
    nom VARCHAR({EFFECTIF.nom}) COLLATE FRANCAIS,
    prenom VARCHAR({EFFECTIF.prenom}) COLLATE FRANCAIS,
    a_Nom VARCHAR({EFFECTIF.a_Nom}) COLLATE FRANCAIS,
    a_Prenom VARCHAR({EFFECTIF.a_Prenom}) COLLATE FRANCAIS,
    lieu VARCHAR({EFFECTIF.lieu}) COLLATE FRANCAIS,
    a_lieu VARCHAR({EFFECTIF.a_lieu}) COLLATE FRANCAIS,
    naiss VARCHAR({EFFECTIF.naiss}) DEFAULT '-',
    sexe INTEGER DEFAULT 1,
    q INTEGER DEFAULT 1,
    entree VARCHAR({EFFECTIF.entree}),
    sortie VARCHAR({EFFECTIF.sortie}) NOT NULL DEFAULT '-',
    Sortie_bis VARCHAR({EFFECTIF.Sortie_bis}),
    motif_sortie VARCHAR({EFFECTIF.motif_sortie}),
    num_sortie INTEGER DEFAULT 0,
    telephone1 VARCHAR({EFFECTIF.telephone1}),
    telephone2 VARCHAR({EFFECTIF.telephone2}),
    pere VARCHAR({EFFECTIF.pere}) COLLATE FRANCAIS,
    mere VARCHAR({EFFECTIF.mere}) COLLATE FRANCAIS,
    prof_p VARCHAR({EFFECTIF.prof_p}),
    prof_m VARCHAR({EFFECTIF.prof_m}),
    adresse1 VARCHAR({EFFECTIF.adresse1}),
    adresse2 VARCHAR({EFFECTIF.adresse2}),
    Obs TEXT,
    ech1 INTEGER DEFAULT 0, ech2 INTEGER DEFAULT 0, ech3 INTEGER DEFAULT 0,
    ech4 INTEGER DEFAULT 0, ech5 INTEGER DEFAULT 0, ech6 INTEGER DEFAULT 0,
    ech7 INTEGER DEFAULT 0, ech8 INTEGER DEFAULT 0, ech9 INTEGER DEFAULT 0,
    ech10 INTEGER DEFAULT 0, ech11 INTEGER DEFAULT 0, ech12 INTEGER DEFAULT 0,
    total_versem REAL NOT NULL DEFAULT 0,
    total_avance REAL NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX I_EFFECTIF ON EFFECTIF(Num);
CREATE INDEX I_EFFECTIF_CLASSE ON EFFECTIF(classe, sortie);
CREATE INDEX I_EFFECTIF_INSC ON EFFECTIF(insc);
CREATE INDEX I_EFFECTIF_NOM ON EFFECTIF(nom, prenom);

CREATE TABLE PRESENTS (
    Num INTEGER PRIMARY KEY,
    classe INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX I_PRESENTS ON PRESENTS(Num);

%PAYMENTS%
CREATE TABLE Agents (
    Num INTEGER PRIMARY KEY,
    nom VARCHAR({Agents.nom}) COLLATE FRANCAIS,
    prenom VARCHAR({Agents.prenom}) COLLATE FRANCAIS,
    naiss VARCHAR({Agents.naiss}),
    lieu VARCHAR({Agents.lieu}) COLLATE FRANCAIS,
    sexe INTEGER DEFAULT 1,
    tel VARCHAR({Agents.tel}),
    Mail VARCHAR({Agents.Mail}),
    Adr VARCHAR({Agents.Adr}),
    ville VARCHAR({Agents.ville}) COLLATE FRANCAIS,
    q INTEGER DEFAULT 0,
    vacation INTEGER DEFAULT 1,
    suppr INTEGER NOT NULL DEFAULT 0
);

%MOVEMENTS%
CREATE TABLE c_scol (
    ch1 TEXT, ch2 TEXT, ch3 TEXT, ch4 TEXT, ch5 TEXT,
    ch6 TEXT, ch7 TEXT, ch8 TEXT, ch9 TEXT, ch10 TEXT,
    ch11 TEXT, ch12 TEXT, ch13 TEXT, ch14 TEXT, ch15 TEXT,
    ch16 TEXT, ch17 TEXT, ch18 TEXT, ch19 TEXT, ch20 TEXT
);

-- c1 is both the book's row number and the first instalment mark.
CREATE TABLE Recap2 (
    c1 INTEGER,
    Obs0 TEXT, obs1 TEXT, obs2 TEXT, obs3 TEXT, Obs4 TEXT, obs5 TEXT, obs6 TEXT,
    C2 INTEGER, C3 INTEGER, C4 INTEGER, C5 INTEGER, C6 INTEGER, C7 INTEGER,
    C8 INTEGER, C9 INTEGER, C10 INTEGER, C11 INTEGER, C12 INTEGER
);

CREATE TABLE Permn (
    langue INTEGER DEFAULT 0,
    sauveg INTEGER DEFAULT 0,
    Absences INTEGER DEFAULT 0,
    sonorite INTEGER DEFAULT 0,
    Calcul INTEGER DEFAULT 0
);
INSERT INTO Permn (langue, sauveg, Absences, sonorite, Calcul) VALUES (-1, 0, 0, 0, 1);
)sql";

// Fee payments and advances have the same fields, as have receipts and
// expenses. The book lists a period's rows by date, then by receipt number
// (by Num, the rowid, for receipts and expenses): the date indexes give
// that order, and a period's carried-forward sum.
const char* const payments = R"sql(
CREATE TABLE %1 (
    Num_recu INTEGER NOT NULL,
    num_eleve INTEGER NOT NULL,
    num_classe INTEGER NOT NULL,
    Cycle INTEGER NOT NULL,
    Date TEXT,
    montant REAL NOT NULL DEFAULT 0,
    Objet VARCHAR({Versements.Objet}) COLLATE FRANCAIS
);
CREATE UNIQUE INDEX I_%2_RECU ON %1(Num_recu);
CREATE INDEX I_%2_ELEVE ON %1(num_eleve);
CREATE INDEX I_%2_DATE ON %1(Date, Num_recu);
)sql";

// Here %1 takes the table's name and %2 its upper-case form for the index names, both filled in by
// texte_schema.
const char* const movements = R"sql(
CREATE TABLE %1 (
    Num INTEGER PRIMARY KEY,
    Date TEXT,
    MM INTEGER,
    AA INTEGER,
    montant REAL NOT NULL DEFAULT 0,
    ref VARCHAR({Mouvements.ref}) COLLATE FRANCAIS,
    contrepartie INTEGER NOT NULL DEFAULT 0,
    num_agent INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX I_%2_AGENT ON %1(num_agent);
CREATE INDEX I_%2_DATE ON %1(Date);
)sql";

using platform::Result;

Result<QString> texte_schema()
{
    // Each shape is filled twice: twice(payments, "Frais_Scol", "F_Avances") yields tables
    // Frais_Scol and F_Avances, with indexes such as I_FRAIS_SCOL_RECU and I_F_AVANCES_DATE.
    const auto twice = [](const char* shape, const char* a, const char* b) {
        const QString text = QString::fromUtf8(shape);
        return text.arg(QLatin1String(a), QString::fromLatin1(a).toUpper()) +
               text.arg(QLatin1String(b), QString::fromLatin1(b).toUpper());
    };
    // The shapes are inserted before the widths are replaced, so the width placeholders inside
    // them are resolved by the same loop.
    QString texte = QString::fromUtf8(schema)
                        .replace(QStringLiteral("%PAYMENTS%"), twice(payments, "Frais_Scol", "F_Avances"))
                        .replace(QStringLiteral("%MOVEMENTS%"), twice(movements, "Recettes", "Depenses"));
    static const QRegularExpression largeur(QStringLiteral("\\{(\\w+)\\.(\\w+)\\}"));
    // The search restarts from the beginning after each replacement, since the text's length
    // changes. It ends once no {TABLE.field} is left, and an unknown width of zero or below stops
    // it with an error naming the placeholder.
    for (QRegularExpressionMatch m = largeur.match(texte); m.hasMatch(); m = largeur.match(texte)) {
        const int n = largeur_champ(m.captured(1), m.captured(2));
        if (n <= 0)
            return platform::makeError(platform::dberr::InvalidArgument,
                                       QStringLiteral("Largeur inconnue : ") + m.captured(0));
        texte.replace(m.capturedStart(), m.capturedLength(), QString::number(n));
    }
    return texte;
}

}  // namespace

QStringList tables_du_schema()
{
    // The schema is fixed: read its tables once, not at every row a repair writes.
    static const QStringList tables = [] {
        // This matches only CREATE TABLE lines, so indexes are skipped and the expanded
        // Frais_Scol, F_Avances, Recettes and Depenses are included.
        static const QRegularExpression creation(QStringLiteral("CREATE TABLE (\\w+)"));
        QStringList noms;
        const Result<QString> texte = texte_schema();
        // If the schema text cannot be built, the list stays empty for the life of the process,
        // and table_du_schema then refuses every name.
        for (const QRegularExpressionMatch& m : creation.globalMatch(texte.ok() ? texte.value() : QString()))
            noms.append(m.captured(1));
        return noms;
    }();
    return tables;
}

Status cree_schema(platform::Database& base)
{
    Result<QString> texte = texte_schema();
    if (!texte.ok())
        return texte.error();
    // The script is committed only when it ran without error.
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    if (Status s = base.executeScript(texte.value()); !s.ok())
        return s;
    return t.value().commit();
}

Status cree_base_modele(const QString& chemin)
{
    const QString provisoire = chemin + QStringLiteral(".new");
    (void)platform::Files::remove(provisoire);
    Result<platform::Database> base = platform::createDatabase(provisoire);
    if (!base.ok())
        return base.error();
    // The database is closed whatever cree_schema returned, and a schema error is kept over a
    // close error.
    Status s = cree_schema(base.value());
    const Status fermeture = base.value().close();
    if (s.ok())
        s = fermeture;
    if (s.ok()) {
        // Only a template that was built and closed is read back and written over chemin; the side
        // file is then removed whether or not the copy succeeded.
        Result<QByteArray> octets = platform::Files::read(provisoire);
        s = octets.ok() ? platform::Files::replaceFile(chemin, octets.value()) : octets.status();
    }
    (void)platform::Files::remove(provisoire);
    return s;
}

Status index_du_livre(platform::Database& base)
{
    // Every opening asks, in one look at the schema's text, whether both
    // stand as this program writes them; the columns are read only when not.
    const Result<QVariant> ecrits =
        base.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND upper(name) IN "
                                   "('I_FRAIS_SCOL_DATE', 'I_F_AVANCES_DATE') AND sql LIKE '%(Date, Num_recu)'"));
    if (!ecrits.ok())
        return ecrits.error();
    if (ecrits.value().toInt() == 2)
        return {};
    // Each index name is built from the upper-cased table name, as texte_schema writes it:
    // I_FRAIS_SCOL_DATE and I_F_AVANCES_DATE.
    const char* const tables[] = {"Frais_Scol", "F_Avances"};
    QStringList manquants;
    for (const char* table : tables) {
        const QString index = QStringLiteral("I_%1_DATE").arg(QString::fromLatin1(table).toUpper());
        Result<QVariant> colonnes = base.scalar(
            QStringLiteral(
                "SELECT group_concat(name) FROM (SELECT name FROM pragma_index_info(?) ORDER BY seqno)"),
            {index});
        if (!colonnes.ok())
            return colonnes.error();
        if (colonnes.value().toString() != QStringLiteral("Date,Num_recu"))
            manquants.append(QStringLiteral("DROP INDEX IF EXISTS %1; CREATE INDEX %1 ON %2(Date, Num_recu);")
                                 .arg(index, QString::fromLatin1(table)));
    }
    if (manquants.isEmpty())
        return {};
    // Every index to remake is dropped and created again in one script inside a transaction, which
    // is committed only when the script succeeded.
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    if (Status s = base.executeScript(manquants.join(QLatin1Char(' '))); !s.ok())
        return s;
    return t.value().commit();
}
