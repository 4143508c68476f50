/*
 * Holds the fixed profiles of the fees, advances and dossier payment windows, each a
 * function-local static built on first call. A situation profile takes its panel by reference, and
 * calling the panel function in its initializer builds that panel first. Panels point at the
 * placement tables of the anonymous namespace, which live for the whole program. Legende::texte
 * picks the Arabic or French caption by its flag.
 */
#include "fees/windows/profils.h"

#include "platform/msgbox.h"

namespace mb = platform::mb;

QString Legende::texte(bool arabe) const
{
    return QString::fromUtf8(arabe ? ar : fr);
}

namespace {

// The fees and advances window's panel.
const PlaceListe liste_fenetre{
    "Grid2",
    {22, 14, 15, 33},
    {{{"Reçu", "وصـل"}, {"Date", "تاريخ"}, {"Montant", "مبلغ"}, {"Objet", "ملاحظة"}}},
    "Label1_16",
    240,
    1080,
    3300,
    60,
    315,
    300,
    9.75,
    true,
};
// By the rule on place_ok, the cancel picture stands at 3600 + 840 = 4440 twips across here, and
// at 3720 + 840 = 4560 in the dossier's entry.
const PlaceSaisie saisie_fenetre{
    {5040, 630, 5280, 2700},
    "Label1_20",
    "Label1_21",
    "Text1",
    "Image3_0",
    "Image3_1",
    4800,
    {720, 1170, 1620, 2070},
    {3600, 660},
    {{{19, {"Reçu N°", "رقم الوصل"}},
      {17, {"Date", "تاريخ"}},
      {18, {"Montant", "مبلغ"}},
      {32, {"Objet", "ملاحظة"}}}},
    8.25,
};

// The dossier's: the dossier's own birthplace labels hold indexes 20 and 21,
// so the entry's title and number take 50 and 51.
const PlaceListe liste_dossier{
    "Grid3",
    {65, 68, 67, 2},
    {{{"N°", "رقم"}, {"Date", "تاريخ"}, {"Montant", "مبلغ"}, {"Objet", "ملاحظة"}}},
    "Label1_66",
    240,
    1290,
    1530,
    30,
    330,
    285,
    8.25,
    false,
};
const PlaceSaisie saisie_dossier{
    {6120, 1200, 5400, 3480},
    "Label1_50",
    "Label1_51",
    "Text11",
    "Image3_7",
    "Image3_8",
    4920,
    {720, 1200, 1680, 2160},
    {3720, 690},
    {{{19, {"Reçu N°", "رقـم"}},
      {17, {"Date", "تـاريـخ"}},
      {18, {"Montant", "مـبـلـغ"}},
      {32, {"Objet", "ملاحـظـة"}}}},
    9.75,
};
// Without the payment buttons, the headings come right under the title and
// the grid is taller, down to the same total.
const PlaceListe liste_dossier_lecture{
    "Grid3",
    {65, 68, 67, 2},
    {{{"Reçu", "Reçu"}, {"Date", "Date"}, {"Montant", "Montant"}, {"Objet", "Objet"}}},
    "Label1_66",
    240,
    450,
    2370,
    30,
    330,
    285,
    8.25,
    false,
};

}  // namespace

// Of the three panels, only this one has the paid-instalment boxes; Enter in the object box saves,
// and the first row is selected after loading.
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
        &liste_fenetre,
        &saisie_fenetre,
    };
    return p;
}

// Shares the window's list and entry places with the fees panel, but has no instalment boxes and
// shows its saved and deleted boxes with the Information icon.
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
        &liste_fenetre,
        &saisie_fenetre,
    };
    return p;
}

// Differs from the window's panels in several ways: amounts have two decimals, refusal boxes are
// critical and titled ATTENTION, a double click corrects a row, the last row is selected after
// loading, and Enter in the object box does not save.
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
        &liste_dossier,
        &saisie_dossier,
    };
    return p;
}

const ProfilPanneau& panneau_dossier_lecture()
{
    static const ProfilPanneau p = [] {
        // A copy of the dossier's profile, so every caption, format and box style stays the same;
        // only the list and the entry change.
        ProfilPanneau l = panneau_dossier();
        // The lighter list keeps the same bottom: headings at 450 with a 2370-twip grid end at
        // 2820, as 1290 plus 1530 does in the full list.
        l.liste = &liste_dossier_lecture;
        l.saisie = nullptr;
        return l;
    }();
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

// Unlike profil_frais, its title is followed by the next school year, and it shows none of the
// four fees-only parts.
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
