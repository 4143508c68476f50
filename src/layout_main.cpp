// Lays out a program folder for the installer:
//   velmora-layout FOLDER [--identite FILE [--remplace-identite]]
// FILE holds the school's identity, six lines of UTF-8 text.
#include "frame/program_layout.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Writes one line of news to standard output, prefixed with the tool's name, in the locale's 8-bit
// encoding.
void dit(const QString& texte)
{
    std::printf("velmora-layout: %s\n", texte.toLocal8Bit().constData());
}

// Gives exit code 2, which main returns unchanged for every malformed command line.
int usage()
{
    std::fprintf(stderr, "usage: velmora-layout FOLDER [--identite FILE [--remplace-identite]]\n");
    return 2;
}

QString lignes(const IdentiteEcole& identite)
{
    QStringList texte;
    for (size_t k = 0; k < identite.size(); ++k)
        texte.append(QStringLiteral("  %1 : %2").arg(sens_ligne_identite(int(k) + 1), identite[k]));
    return texte.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    Disposition d;
    // The flag is taken out first, wherever it stands, so it is never read as FOLDER or as the
    // file after --identite.
    if (const qsizetype i = args.indexOf(QStringLiteral("--remplace-identite")); i >= 0) {
        d.remplace_identite = true;
        args.removeAt(i);
    }
    // --identite needs its file after it; both are removed together, so "DIR --identite id.txt"
    // leaves only ["DIR"].
    if (const qsizetype i = args.indexOf(QStringLiteral("--identite")); i >= 0) {
        if (i + 1 >= args.size())
            return usage();
        d.fichier_identite = args.at(i + 1);
        args.remove(i, 2);
    }
    // Exactly one folder must remain, and --remplace-identite without an identity file is refused.
    if (args.size() != 1 || (d.remplace_identite && d.fichier_identite.isEmpty()))
        return usage();

    // The layout fills d (gardes, a_dire, issue, identite); everything reported below reads those
    // fields afterwards.
    const platform::Status status = dispose_dossier_programme(args.at(0), d);
    if (!status.ok()) {
        std::fprintf(stderr, "velmora-layout: %s\n", status.description().toLocal8Bit().constData());
        return 1;
    }
    // Said once: the next install keeps them without a word while they stay as they are.
    if (!d.gardes.isEmpty())
        dit(QStringLiteral("gardés tels que l'école les a modifiés : ") + d.gardes.join(QStringLiteral(", ")));
    // The identity is spoken of only when the layout asked for it; Aucune and DejaInscrite say
    // nothing.
    if (d.a_dire) {
        switch (d.issue) {
        case IssueIdentite::Exemple:
            dit(
                QStringLiteral("Velmora.cfg porte l'identité d'exemple ; l'école donne la sienne à l'installation "
                               "(voir README.md)."));
            break;
        case IssueIdentite::Ecrite:
            // Ecrite dereferences d.identite, so the layout must set it whenever it gives this
            // issue.
            dit(QStringLiteral("identité de l'école inscrite dans Velmora.cfg :\n") + lignes(*d.identite));
            break;
        case IssueIdentite::Gardee:
            dit(QStringLiteral("Velmora.cfg garde l'identité de l'école qu'il porte déjà ; celle de %1 ne la "
                               "remplace qu'avec --remplace-identite "
                               "(VELMORA_IDENTITY_REPLACE=1 pour scripts/run.sh).")
                    .arg(d.fichier_identite));
            break;
        case IssueIdentite::Aucune:
        case IssueIdentite::DejaInscrite:
            break;
        }
    }
    return 0;
}
