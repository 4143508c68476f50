#pragma once

// The copies the program writes of a year file: the quit's copy into
// ARCHIVES and an archive. Just before its byte copy, the writer records a
// new identity in the year file, with the size and SQLite change counter the
// file will have once that record is committed, so that the copy holds it
// too, as its newest, and stands in that state: a year file that holds the
// identity of a copy among its own has come from that copy by the program's
// own work (what it lacks of the copy, or holds otherwise, the user deleted
// or corrected), and a copy whose size and counter are still those noted is
// the one written (a file put in its place since, or rows added into it,
// has others). Nothing else records an identity: a file put in the year's
// place (a restore, a file put back by hand, another program folder's copy)
// holds the identities of its own past, and a repair that salvages a
// damaged file writes none.
//
// The identities live in a table of their own, outside the year's schema:
// a file made before it holds none and is simply not known to descend from
// anything.

#include "database/database.h"

#include <QString>
#include <QStringList>

// The identities `base` holds (`schema` the alias of an attached file, empty
// for the main one), oldest first; none when the file has no such table.
platform::Result<QStringList> copies_inscrites(platform::Database& base, const QString& schema = {});

// `identite` recorded as the newest, with the state the file will stand in
// once committed, in one transaction of its own (the table made when
// missing); only the newest few are kept, enough for copies that could not
// be made.
platform::Status inscrit_copie(platform::Database& base, const QString& identite);

// The state a copy of `identite` was made in, as inscrit_copie noted it;
// empty when none was (an identity of an earlier version).
platform::Result<QString> copie_ecrite(platform::Database& base, const QString& identite);
// A file's state as noted: its size and change counter, at a fixed width.
QString etat_copie(qint64 taille, quint32 compteur);
