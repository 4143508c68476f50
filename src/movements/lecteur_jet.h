#pragma once

// The sister product's year files are Jet databases. They are read by the
// program velmora-jet-reader (movements/lecteur_jet/), which lies beside the
// program and alone links libmdb: libmdb dies on some damaged files, and in
// a process of its own it takes only itself down. The program starts it with
// a time limit, an output cap and a memory limit, and reads its output into
// rows in memory: nothing of the file reaches SQL.

#include "platform/error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// A table to read and the fields wanted, in the order its rows give them.
// Text fields that should read in Latin or in Arabic letters tell the reader
// in which code page a Jet 3 file's texts were written; the rows of several
// tables whose key field (`cle`, one of the fields) holds one value are one
// record, whose texts were typed on one machine (a pupil's rows).
struct DemandeJet {
    QString table;
    QStringList champs;
    QStringList latins, arabes;
    QString cle;
};

// The rows of one table. A value is a null QVariant (Null), a qint64, a
// double, a QDateTime (a Date field) or a QString; a Date of a year no date
// here holds (0, before it, past 9999) is the QString of its day as the file
// holds it, dd/mm/yyyy ("05/03/0000"). A value the output did not give in a
// readable form is Null, and counted.
struct TableJet {
    QString nom;
    QStringList champs;
    QList<QVariantList> lignes;
    qint64 attendues = 0;        // the rows its definition counts
    QStringList avertissements;  // what libmdb said while reading it
    int illisibles = 0;          // values read as Null
    QList<qint16> pages;         // in a file typed on two machines, the code page of each row
    bool entiere() const { return lignes.size() == attendues; }
};

// How the texts were decoded: Jet 4 texts are Unicode; a Jet 3 file's are in
// the code page its own texts showed (1252 or 1256), or in 1256 when they
// showed none clearly. In a file typed on two machines (`partage`) each
// record whose own texts showed the other page was read in that one.
struct CodageJet {
    int page = 0;  // 0 Unicode, else 1252 or 1256
    bool deduit = false;
    bool partage = false;
};

// What the reader refused about the file, instead of its tables.
struct RefusJet {
    enum Genre { Fichier, FichierEndommage, Table, Champ, Endommage, Acces };
    Genre genre = Fichier;
    QString table, champ;
};

struct LectureJet {
    std::vector<TableJet> tables;  // in the order asked
    CodageJet codage;
};

struct SortieJet {
    LectureJet lecture;  // when not refused
    std::optional<RefusJet> refus;
};

// The reader's output read back: the code page, every table asked with its
// fields in order, each row whole, each table's warnings and counts and the
// closing line; or the refusal the reader gave. Anything else is an error
// naming the line (an output cut short by a crash or by the cap, or one that
// does not hold together).
platform::Result<SortieJet> analyse_sortie_jet(const QByteArray& sortie, const QList<DemandeJet>& demandes);

// How long, how much output and how much memory the reader may take.
struct LimitesLecteur {
    int secondes = 30;
    qint64 octets = 64 * 1024 * 1024;
    qint64 memoire = 1024LL * 1024 * 1024;
};

// The reader's path: beside the program, unless a test or a bench names
// another one (an empty path goes back to the program's folder). The limits.
QString lecteur_jet();
void definit_lecteur_jet(const QString& programme);
LimitesLecteur limites_lecteur();
void definit_limites_lecteur(const LimitesLecteur& limites);

// How the reader ended, for the campaigns that count them.
enum class FinLecteur { Lue, Refusee, Plantage, Delai, Trop, Illisible, Echec, Absent };

// Reads the tables of a Jet file through the reader. A refusal, a crash, a
// time-out, a non-zero end or an output that does not parse give an error
// whose description is the message for the user, naming the file.
platform::Result<LectureJet> lit_base_jet(const QString& fichier, const QList<DemandeJet>& demandes,
                                          FinLecteur* fin = nullptr);
