#include "fees/windows/profils.h"

QString ProfilSituation::Legende::texte(bool arabe) const
{
    return QString::fromUtf8(arabe ? ar : fr);
}

const ProfilSituation& profil_frais()
{
    static const ProfilSituation p{
        "Sit_Soc",
        Sorte::Frais,
        {"Frais de scolarité", "نـفـقـات  الـتـدرس"},
        false,
        {"Zoom", "ZOOM"},
        {"Quitter", "مـغادرة"},
        {"Versem.", "دفـع"},
        true,
        true,
        true,
        true,
    };
    return p;
}

const ProfilSituation& profil_avances()
{
    static const ProfilSituation p{
        "S_Avances",
        Sorte::Avance,
        {"Avances sur ", "  تـسـبـيـقات خـاصـة بالـسـانـة "},
        true,
        {"ZOOM", "ZOOM"},
        {"Quitte", "مـغادرة"},
        {"Avance", "دفـع"},
        false,
        false,
        false,
        false,
    };
    return p;
}
