#pragma once

// The copies a year file's quits wrote. Just before its byte copy into
// ARCHIVES, the quit records a new identity in the year file, so that the
// copy holds it too, as its newest: a year file that holds the identity of
// the copy in ARCHIVES among its own has come from that copy by the
// program's own work (what it lacks of the copy, the user deleted). Nothing
// else records one: a file put in the year's place (a restore, a file put
// back by hand, another program folder's copy) holds the identities of its
// own past, and a repair that salvages a damaged file writes none.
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

// `identite` recorded as the newest, in one transaction (the table made when
// missing); only the newest few are kept, enough for quits that could not
// make their copy.
platform::Status inscrit_copie(platform::Database& base, const QString& identite);
