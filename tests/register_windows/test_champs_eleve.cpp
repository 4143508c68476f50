// The pupil's fields in read-only mode, as the read-only dossier places them:
// a stored pupil shown as the dossier shows him, and nothing of him changeable.

#include "frame/connexion_annee.h"
#include "platform/windows/input_box.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_button.h"
#include "register/dossier.h"
#include "register/windows/ChampsEleve.h"
#include "register/windows/profils.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QRadioButton>

namespace {

// No members of its own: YearTest supplies the year file and its helpers.
class FicheLecture : public testsupport::YearTest {
protected:
};

}  // namespace

TEST_F(FicheLecture, EveryBoxIsDisabledAndShowsThePupilAsStored)
{
    const qint32 classe = addClass(u"5AP"_s);
    const qint32 a = addPupil(classe, u"BENALI"_s, u"Amine"_s);
    const qint32 b = addPupil(classe, u"ZEROUAL"_s, u"-"_s);
    setPupil(a, u"lieu"_s, u"Oran"_s);
    setPupil(a, u"a_lieu"_s, QString::fromUtf8("وهران"));
    // Shown as "12/03/" in the case table below.
    setPupil(a, u"naiss"_s, u"12/03"_s);  // a date cut short shows its slash
    setPupil(a, u"telephone1"_s, u"0555 12"_s);
    setPupil(a, u"q"_s, 2);
    setPupil(a, u"sexe"_s, 1);
    setPupil(b, u"naiss"_s, u"-"_s);
    setPupil(b, u"entree"_s, QVariant());
    // 7 matches none of the three status options, so none is checked.
    setPupil(b, u"q"_s, 7);  // none of the three
    setPupil(b, u"sexe"_s, QVariant());
    // The year is reopened the program's way, so the window reads the rows the helpers wrote.
    closeDb();
    ASSERT_TRUE(ouvre_base_annee());

    auto* fenetre = new platform::Form(u"Maj_Bis"_s);
    fenetre->resize(800, 500);
    // The window is the parent, so unload and flushDeletes free the fields along with it.
    auto& fiche = *new ChampsEleve(fiche_dossier(), fenetre);
    fiche.lecture_seule();
    fenetre->show();
    WindowProbe f(fenetre);

    struct Cas {
        qint32 eleve;
        std::array<QString, nombreChamps> textes;  // in the order of Champ
        int sexe, statut;                          // the option set; -1: none
    };
    // Sexe 1 checks the first option, while a null sexe checks the second. The seventh box keeps
    // the stored "-", but the fourth shows empty.
    const Cas cas[] = {
        {a,
         {u"1"_s, u"15/09/2023"_s, u"BENALI"_s, u"Amine"_s, u"Oran"_s, u"BENALI"_s, u"Amine"_s,
          QString::fromUtf8("وهران"), u"12/03/"_s, u"0555 12"_s},
         0,
         1},
        {b,
         {u"2"_s, QString(), u"ZEROUAL"_s, QString(), QString(), u"ZEROUAL"_s, u"-"_s, QString(), QString(),
          QString()},
         1,
         -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.eleve);
        const platform::Result<std::optional<FicheEleve>> lue = lit_fiche_eleve(c.eleve);
        ASSERT_TRUE(lue.ok() && lue.value());
        fiche.montre(*lue.value());
        for (int k = 0; k < nombreChamps; ++k) {
            platform::InputBox* boite = fiche.boite(Champ(k));
            EXPECT_EQ(boite->text(), c.textes[size_t(k)]) << boite->objectName().toStdString();
            EXPECT_FALSE(boite->isEnabled()) << boite->objectName().toStdString();
        }
        for (int k = 0; k < 2; ++k) {
            EXPECT_FALSE(fiche.sexe(k)->isEnabled());
            EXPECT_EQ(fiche.sexe(k)->isChecked(), k == c.sexe);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(fiche.statut(k)->isEnabled());
            EXPECT_EQ(fiche.statut(k)->isChecked(), k == c.statut);
        }
        // Typed keys and clicks change nothing.
        f.type(u"Text2_1"_s, u"x"_s);
        f.click(u"Option1_1"_s);
        EXPECT_EQ(f.text(u"Text2_1"_s), c.textes[size_t(Champ::Nom)]);
        EXPECT_EQ(fiche.sexe(1)->isChecked(), c.sexe == 1);
    }
    // The copy button stays hidden in read-only mode.
    EXPECT_FALSE(fiche.copie()->isVisible());
    fenetre->unload();
    // Runs the deferred deletions, so the window is destroyed before the fixture ends.
    testsupport::flushDeletes();
}
