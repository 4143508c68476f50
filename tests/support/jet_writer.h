#pragma once

// A small writer of Jet database files (the .mdb files of the sister
// product), from the published description of the Jet 3 and Jet 4 page
// formats: enough for a reader to open the file and read its tables whole.
// Fixtures are built with it; no file of the sister product is used.
//
// Layout: page 0 the header (its masked area masked as Jet masks it, so that
// the file is not taken for an encrypted one), page 1 the usage maps of every
// table, page 2 the definition of MSysObjects (Id, ParentId, Name, Type,
// Flags, LvProp) followed by its rows, then each table's definition and data
// pages. No index.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace testsupport::jet {

enum class Version { Jet3, Jet4 };
enum class Type { Long, Integer, Double, Date, Text };

struct Column {
    QString name;
    Type type = Type::Text;
    int size = 20;  // characters of a text column
};

// A value: a null QVariant is Null; a number for Long, Integer and Double, a
// QDate or QDateTime for Date, a QString for Text (or, in a Jet 3 file, a
// QByteArray: the text's bytes as they stand, whatever the file's code page).
using Row = QList<QVariant>;

struct Table {
    QString name;
    QList<Column> columns;
    QList<Row> rows;
};

struct Options {
    Version version = Version::Jet4;
    // The code page the header names.
    int headerCodePage = 1256;
    // Jet 4 text in the compressed form where a text allows it.
    bool compressedText = false;
    // The code page Jet 3 text is written in (1256 or 1252), whatever the
    // header names: a file made on an Arabic system may name 1252 and hold 1256 text.
    int textCodePage = 1256;
};

QByteArray build(const QList<Table>& tables, const Options& options = {});
// A text in a Jet 3 code page, 1252 or 1256.
QByteArray encode(const QString& text, int codePage);
void write(const QString& path, const QList<Table>& tables, const Options& options = {});

int pageSize(Version version);

// The data pages of the table `index` (from 0, in the order given to build)
// in a file build made: so a fixture can lose one.
QList<int> dataPages(const QByteArray& file, Version version, int index);

// The sister product's tables that the import reads, with the fields it reads
// and a few it does not.
struct SisterClass {
    qint32 Num = 0;
    QString denom;
    int nombre = 0;
    int ordre = 0;
};
struct SisterPupil {
    qint32 Num = 0;
    qint32 classe = 0;
    QVariant matricule, insc;
    QVariant nom, prenom, a_Nom, a_Prenom;
    QVariant naiss, lieu, sexe, q;
    QVariant sortie = QStringLiteral("-");
    // The code page his texts were typed in (1252 or 1256) in a Jet 3 file
    // typed on two machines; 0 for the file's own.
    int codePage = 0;
};
QList<Table> sisterTables(const QList<SisterClass>& classes, const QList<SisterPupil>& pupils);

// The birth date column naiss is a Date column when a pupil's naiss is a
// QDate, else a Text column.
//
// A small sister school: 1AS (Num 5, ordre 1) and 2AS (7, ordre 2) with three
// pupils each on the roll, 3AS (9) whose count says 2 but whose pupils all
// left, 6AP (4) that counts none; Arabic names, a pupil who left, a Null
// birth place, a one-letter surname and a pupil without Arabic names.
QList<SisterClass> sampleClasses();
QList<SisterPupil> samplePupils();
// A pupil on the roll: matricule his Num, insc 1000 and his Num, born in Sfax
// on 05/03/2012, sexe and q 1.
SisterPupil sisterPupil(qint32 num, qint32 classe, const QVariant& nom, const QVariant& prenom,
                        const QVariant& a_nom = {}, const QVariant& a_prenom = {}, int codePage = 0);
// A Jet 3 school typed on two machines: `arabic` pupils typed on an Arabic
// one (Windows-1256: French and Arabic names, places in Latin letters), then
// `latin` pupils typed on a Latin one (Windows-1252: accented Latin names and
// places, no Arabic names); Num from 1, in 1AS (5) and 2AS (7) in turn.
QList<SisterPupil> typedOnTwoMachines(int arabic, int latin);

// The sample and `more` pupils of 1AS after them (copies of its first three,
// Num and matricule from 100, insc from 5100): a school over many pages.
QList<SisterPupil> largeSchool(int more);

}  // namespace testsupport::jet
