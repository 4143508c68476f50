#include "fees/windows/profils.h"

#include "platform/msgbox.h"

namespace mb = platform::mb;

QString Legende::texte(bool arabe) const
{
    return QString::fromUtf8(arabe ? ar : fr);
}

const ProfilPanneau& panneau_frais()
{
    static const ProfilPanneau p{
        Sorte::Frais,
        {"Détail des versements ", "تـفـصـيـل  الـدفـعـات"},
        {"Versem.", "دفـع"},
        {"Corriger", "مـراجـعـة"},
        {"Nouveau versement", "دفـع  جـديـد"},
        {"Modification", "مـراجـعـة"},
        false,
        true,
        "### ### ###",
        {mb::OKOnly, nullptr},
        "Versement enregistré avec succès",
        {mb::OKOnly, nullptr},
        "Confirmer la suppression de ce versement",
        "Versement supprimé avec succès",
        {mb::OKOnly, nullptr},
        false,
        false,
        true,
        recu_frais,
    };
    return p;
}

const ProfilPanneau& panneau_avances()
{
    static const ProfilPanneau p{
        Sorte::Avance,
        {"Détail des avances", "تـفـصـيـل  الـدفـعـات"},
        {"Nouveau", "دفـع"},
        {"Modifier", "مـراجـعـة"},
        {"Nouvelle avance", " تـسـبـيـق  جـديــد "},
        {"Modification", " مـراجـعـة "},
        false,
        false,
        "### ### ###",
        {mb::OKOnly, nullptr},
        "Avance enregistrée avec succès",
        {mb::Information, nullptr},
        "Confirmer la suppression de cette avance",
        "Avance supprimée avec succès",
        {mb::Information, nullptr},
        false,
        false,
        true,
        recu_avances,
    };
    return p;
}

const ProfilPanneau& panneau_dossier()
{
    static const ProfilPanneau p{
        Sorte::Frais,
        {"Frais de scolarité", "نـفـقـات  الـتـمـدرس"},
        {"Versem.", "الدفع"},
        {"Corriger", "مراجعة"},
        {"Nouveau versement", "دفـع جـديـد"},
        {"Modification", "مـراجـعـة"},
        true,
        false,
        "### ###.00",
        {mb::Critical, "ATTENTION"},
        "Versement enregistré avec succès",
        {mb::OKOnly, nullptr},
        "Confirmer la suppression de ce versement",
        "Versement supprimé avec succès",
        {mb::OKOnly, nullptr},
        true,
        true,
        false,
        recu_dossier,
    };
    return p;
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
        panneau_frais(),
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
        panneau_avances(),
    };
    return p;
}
