/*
 * Runs a piece of work in one transaction on the year's connection with the control database
 * attached. The database is attached first, and detached only after the transaction has ended.
 */
#include "years/controle_attache.h"

#include "frame/ouverture_bases.h"

using platform::Result;
using platform::Status;

Status dans_controle(platform::Database& base, const std::function<Status(const QString& controle)>& travail)
{
    const QString controle = QStringLiteral("controle");
    // A failed attach runs nothing and detaches nothing.
    if (Status s = attache_controle(base, controle); !s.ok())
        return s;
    Status s;
    {
        Result<platform::Transaction> t = base.begin();
        s = t.status();
        if (s.ok())
            s = travail(controle);
        if (s.ok())
            s = t.value().commit();
    }
    // A detach fails inside a transaction: the transaction is over here.
    (void)base.detach(controle);
    return s;
}
