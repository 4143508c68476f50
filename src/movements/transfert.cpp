/*
 * Gives the transfer window its refusal, question and completion texts, and moves the chosen
 * pupils into the destination class inside one transaction opened on the base passed in.
 */
#include "movements/transfert.h"

#include "data/eleves.h"
#include "platform/number_text.h"

std::optional<QString> refus_transfert(bool destination_choisie, bool meme_classe, int choisis)
{
    if (!destination_choisie)
        return QStringLiteral("Destination à préciser");
    if (meme_classe)
        return QStringLiteral("Destination identique à la classe d'origine");
    // A count of zero or below is refused alike.
    if (choisis <= 0)
        return QStringLiteral("Aucun élève selectionné");
    return std::nullopt;
}

QString texte_transfert(int choisis, const QString& origine, const QString& destination)
{
    return QStringLiteral(" \n   Transfert de ") + platform::Str(choisis) + QStringLiteral(" élève(s)") +
           QStringLiteral(" demandé") + QStringLiteral("\n\n    de la classe   : ") + platform::asField(origine) +
           QStringLiteral("\n\n               vers la classe : ") + platform::asField(destination);
}

QString transfert_effectue()
{
    return QStringLiteral("Transfert effectué avec succès");
}

QString transfert_annule()
{
    return QStringLiteral("Transfert annulé");
}

platform::Status transfere_eleves(platform::Database& base, const QList<qint32>& cles, qint32 destination)
{
    platform::Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    for (const qint32 cle : cles) {
        // The first failing change_classe returns before the commit, so pupils moved earlier in
        // the loop are not kept either.
        if (platform::Status s = change_classe(base, cle, destination); !s.ok())
            return s;
    }
    // A failed commit is returned as the status too.
    return t.value().commit();
}
