#pragma once

// The files and folders of the program folder, under the names the program
// gives them (found there without regard to case).

#include <QString>

namespace noms_fichiers {

inline QString configuration()
{
    return QStringLiteral("Velmora.cfg");
}
inline QString cle()
{
    return QStringLiteral("Velmora.key");
}
inline QString modele()
{
    return QStringLiteral("Velmora_0.mdb");
}
inline QString groupe_travail()
{
    return QStringLiteral("system.mdw");
}
inline QString parametres()
{
    return QStringLiteral("Velmora.INI");
}
inline QString ecran()
{
    return QStringLiteral("R_Ecran.TXT");
}
inline QString region()
{
    return QStringLiteral("A_Region.TXT");
}
inline QString signature()
{
    return QStringLiteral("Dir_Data.TXT");
}
inline QString signataires()
{
    return QStringLiteral("SignData.TXT");
}
// The checksums of the files an install shipped, to tell those the school changed.
inline QString sommes_livrees()
{
    return QStringLiteral("Velmora.SUM");
}
// The year files found whole, with their state, from the last run that quit cleanly.
inline QString fichiers_verifies()
{
    return QStringLiteral("Velmora.CHK");
}
inline QString copie_reparation()
{
    return QStringLiteral("prov.mdb");
}
inline QString archives()
{
    return QStringLiteral("ARCHIVES");
}
inline QString photos()
{
    return QStringLiteral("Photos");
}

}  // namespace noms_fichiers
