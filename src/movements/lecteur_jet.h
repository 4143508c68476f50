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
struct DemandeJet {
    QString table;
    QStringList champs;
};

// The rows of one table. A value is a null QVariant (Null), a qint64, a
// double, a QDateTime (a Date field) or a QString.
struct TableJet {
    QString nom;
    QStringList champs;
    QList<QVariantList> lignes;
};

// What the reader refused about the file, instead of its tables.
struct RefusJet {
    enum Genre { Fichier, Table, Champ, Endommage };
    Genre genre = Fichier;
    QString table, champ;
};

struct SortieJet {
    std::vector<TableJet> tables;  // in the order asked, when not refused
    std::optional<RefusJet> refus;
};

// The reader's output read back: every table asked with its fields in order,
// each row whole, each table's count and the closing line; or the refusal the
// reader gave. Anything else is an error naming the line (an output cut short
// by a crash or by the cap, or one that does not hold together).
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
platform::Result<std::vector<TableJet>> lit_base_jet(const QString& fichier, const QList<DemandeJet>& demandes,
                                                     FinLecteur* fin = nullptr);
