// The pupil's dossier: showing a pupil, the check and save when the user
// leaves him, the navigation, the parents' panel and the payment half's hooks.

#include "fees/windows/VersementsDossier.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_button.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "shared/windows/panneau_versements.h"
#include "support/dossier_fixture.h"
#include "support/reading_order.h"
#include "support/year_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// This is shorthand for UTF-8 literals and is used for the Arabic texts.
QString u8(const char* t)
{
    return QString::fromUtf8(t);
}

// A payment half that lets the test call the dossier's hooks and answer the save.
struct PanneauEssai : VoletVersements {
    // This builds a test payment half. It has a hidden SSPanel2 frame holding Image3_7 and
    // Image3_8, and an Image9_0 button in the zone that calls the dossier's cache_navigation hook,
    // then shows the frame. The dossier reaches the frame and both buttons through the overrides
    // below.
    PanneauEssai(const PlaceVersements& p, const CrochetsDossier& c) : crochets(c)
    {
        saisie = new QFrame(p.fenetre);
        saisie->setObjectName(u"SSPanel2"_s);
        ok = platform::makePictureButton(u"Image3_7"_s, u"valider"_s, {0, 0, 30, 30}, saisie);
        fin = platform::makePictureButton(u"Image3_8"_s, u"fermer"_s, {40, 0, 30, 30}, saisie);
        saisie->hide();
        auto* ouvre = platform::makePictureButton(u"Image9_0"_s, u"nouveau"_s, {0, 0, 30, 30}, p.zone);
        QObject::connect(ouvre, &platform::PictureButton::clicked, ouvre, [this] {
            crochets.cache_navigation();
            saisie->show();
        });
        // dernier points at the last half built, so a test can reach the half the dossier created.
        dernier = this;
    }
    // dernier is cleared on destruction, so it never points at a destroyed half.
    ~PanneauEssai() override { dernier = nullptr; }
    void prepare_grille_versements() override {}
    // Each pupil the dossier loads is recorded, so a test can check the last one asked for.
    void charge_versements(qint32 eleve) override { charges.append(eleve); }
    // The save answers through etat().retour with reponse. It is 1 by default, and
    // PanelsHideTheBarAndShowItAgainByMode sets 8 to keep the panel open.
    void enregistre_versement() override { etat().retour = reponse; }
    void legendes_arabes() override {}
    QWidget* panneau_saisie() const override { return saisie; }
    platform::PictureButton* validation() const override { return ok; }
    platform::PictureButton* fermeture() const override { return fin; }

    // This is a copy of the dossier's hooks, so the test can call them as the payment half would.
    CrochetsDossier crochets;
    QFrame* saisie = nullptr;
    platform::PictureButton* ok = nullptr;
    platform::PictureButton* fin = nullptr;
    QList<qint32> charges;
    int reponse = 1;
    static inline PanneauEssai* dernier = nullptr;
};

class Dossier : public testsupport::DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        // The pupil picker leaves its answer in texte2.
        platform::registerWindow(u"Form24A"_s, [this] { etat().texte2 = reponsePicker; });
    }

    // The dossier of the class (eleve -1) or of one pupil.
    void dossier(qint32 c, qint32 eleve, const ModalScript::ProbeDriver& driver)
    {
        etat().classe_courante = c;
        etat().eleve_courant = eleve;
        // The class and pupil must be in the state before showWindow, which shows maj modally and
        // runs the driver inside it.
        testsupport::showWindow(u"maj"_s, driver);
    }
    QVariant champ(qint32 eleve, const QString& nom)
    {
        // This reads one column of a pupil's EFFECTIF row from the open year. The column name is
        // pasted into the query, so only fixed names are passed.
        return etat().base_annee.scalar(u"SELECT %1 FROM EFFECTIF WHERE Num = ?"_s.arg(nom), {eleve}).value();
    }
    // This returns the whole EFFECTIF table as text, compared before and after to prove nothing
    // was written.
    QString effectif() { return testsupport::rowsText(etat().base_annee, u"SELECT * FROM EFFECTIF"_s); }

    // The picker answer defaults to 0, which the navigation test uses as a cancelled pick.
    QString reponsePicker = u"0"_s;
};

bool coche(const WindowProbe& f, const QString& nom)
{
    return f.find<QAbstractButton>(nom)->isChecked();
}

}  // namespace

TEST_F(Dossier, ShowsEachPupilAsStoredWithTheEmptyMarkerEmpty)
{
    // In name order: ALPHA, BRAVO, CHARLIE.
    const qint32 c = addPupil(classe, u"CHARLIE"_s);
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    const qint32 b = addPupil(classe, u"BRAVO"_s);
    addPupil(classe, u"ZED"_s, u"Ali"_s, u"2024/01/10"_s);  // left: not browsed in class mode
    // The first pupil's birth date, first name and place hold the empty marker "-", one of them
    // padded with spaces, and ech5 and sex are null. All of them must show empty or unticked.
    setPupil(a, u"naiss"_s, u"-"_s);
    setPupil(a, u"prenom"_s, u"-"_s);
    setPupil(a, u"lieu"_s, u" - "_s);
    setPupil(a, u"ech5"_s, QVariant());
    setPupil(a, u"sexe"_s, QVariant());
    // The second pupil has no birth date, ech5 and sex set to 1, q set to 3, a father, a telephone
    // and a two-line remark.
    setPupil(b, u"naiss"_s, QVariant());
    setPupil(b, u"ech5"_s, 1);
    setPupil(b, u"sexe"_s, 1);
    setPupil(b, u"q"_s, 3);
    setPupil(b, u"pere"_s, u"Karim"_s);
    setPupil(b, u"telephone1"_s, u"0555"_s);
    setPupil(b, u"Obs"_s, u"ligne 1\nligne 2"_s);
    // The third pupil has "-" as entry date and no registration number. Leaving him raises the
    // refusals counted at the end.
    setPupil(c, u"entree"_s, u"-"_s);
    setPupil(c, u"insc"_s, QVariant());
    setPupil(c, u"naiss"_s, u"01/02/2016"_s);
    // This payment of 150000 cents, added with true, shows as 1 500.00 in the advance label.
    addPayment(b, platform::Money::fromCents(150000), true);
    openYear();

    // Each row holds one pupil in browse order: the position label, the boxes' texts, the advance,
    // the Déc. tick and whether the male option is set.
    struct Attendu {
        qint32 num;
        QString position, nom, prenom, lieu, naiss, entree, insc, avance;
        bool dec, masculin;
    };
    // Entry dates and registration numbers not set above are the fixture's own values.
    const Attendu attendus[3] = {
        {a, u" 1 /  3"_s, u"ALPHA"_s, {}, {}, {}, u"15/09/2023"_s, u"2"_s, {}, false, false},
        {b, u" 2 /  3"_s, u"BRAVO"_s, u"Ali"_s, {}, {}, u"15/09/2023"_s, u"3"_s, u"1 500.00"_s, true, true},
        {c, u" 3 /  3"_s, u"CHARLIE"_s, u"Ali"_s, {}, u"01/02/2016"_s, {}, {}, {}, false, true},
    };
    // The same checks run with langue -1 and 1, so the stored values must show the same in both
    // languages.
    for (const int langue : {-1, 1}) {
        etat().langue = langue;
        // Leaving CHARLIE, whose entry date is "-": refused at every move, and
        // the window closes all the same.
        MessageBoxes::answer(mb::OK);
        MessageBoxes::answer(mb::OK);
        dossier(classe, -1, [&](WindowProbe& f) {
            // The window caption is a single space.
            EXPECT_EQ(f.text(u"maj"_s), u" "_s);
            EXPECT_EQ(f.text(u"Label3_0"_s), u"5AP"_s);
            EXPECT_EQ(f.text(u"Label3_2"_s), u8("خامسة"));
            QString avance = f.text(u"Label1_10"_s);
            // Left to right whatever the language: its arrow points at the amount
            // on its right, the Arabic words and the years each in their order.
            EXPECT_FALSE(avance.isRightToLeft());
            if (langue == 1)
                EXPECT_TRUE(avance.contains(QChar(0x2066) + u"2024-2025"_s + QChar(0x2069)));
            // The direction isolates are stripped before the visible text is compared.
            avance.remove(QRegularExpression(u"[\\x{2066}-\\x{2069}]"_s));
            EXPECT_EQ(avance,
                      langue == 1 ? u8("  تسـبـيـق عـن  2024-2025 --->") : u"Avance sur : 2024-2025--->"_s);
            // As drawn: the arrow at the right, pointing right, in the label's direction too.
            const QList<testsupport::DrawnLine> tracee = testsupport::drawnLines(f.find<QLabel>(u"Label1_10"_s));
            ASSERT_EQ(tracee.size(), 1);
            // The text drawn on screen ends with the arrow, on a single line.
            EXPECT_TRUE(tracee[0].glyphs.endsWith(u"--->"_s)) << tracee[0].glyphs.toStdString();
            EXPECT_EQ(f.text(u"Label4_2"_s), langue == 1 ? u8("الموالي") : u"Suivant"_s);
            for (const Attendu& e : attendus) {
                SCOPED_TRACE(e.nom.toStdString());
                EXPECT_EQ(f.text(u"Label3_1"_s), e.position);
                EXPECT_EQ(etat().eleve_courant, e.num);
                EXPECT_EQ(f.text(u"Text2_1"_s), e.nom);
                EXPECT_EQ(f.text(u"Text2_2"_s), e.prenom);
                EXPECT_EQ(f.text(u"Text2_3"_s), e.lieu);
                EXPECT_EQ(f.text(u"Text2_4"_s), e.naiss);
                EXPECT_EQ(f.text(u"Text2_6"_s), e.entree);
                EXPECT_EQ(f.text(u"Text2_7"_s), e.insc);
                EXPECT_EQ(f.text(u"Text1_1"_s), e.nom);  // the fixture's Arabic name
                EXPECT_EQ(f.text(u"Label1_12"_s), e.avance);
                EXPECT_EQ(coche(f, u"Check2_5"_s), e.dec);
                EXPECT_EQ(coche(f, u"Option1_0"_s), e.masculin);
                EXPECT_EQ(coche(f, u"Option1_1"_s), !e.masculin);
                if (e.num == b) {
                    // q equal to 3 ticks the third parents' option, Option3_2.
                    EXPECT_TRUE(coche(f, u"Option3_2"_s));
                    EXPECT_EQ(f.text(u"Text3_0"_s), u"Karim"_s);
                    EXPECT_EQ(f.text(u"Text2_5"_s), u"0555"_s);
                    EXPECT_EQ(f.text(u"Text3_8"_s), u"ligne 1\nligne 2"_s);
                }
                // Unchanged pupils: nothing written, nothing said. The caption clicks as the picture.
                f.click(langue == 1 ? u"Label4_2"_s : u"Image3_2"_s);
            }
            // Image3_6 is Quiiter.
            f.click(u"Image3_6"_s);
        });
        // Each language gives two refusals, one for the move past the third pupil and one for the
        // close.
        EXPECT_EQ(MessageBoxes::texts(), QStringList(2, u"Date d'entrée omise"_s));
        MessageBoxes::reset();
    }
    // The "-" first name shown empty was never written back, because that pupil was left
    // unchanged.
    EXPECT_EQ(champ(a, u"prenom"_s).toString(), u"-"_s);  // never written
}

TEST_F(Dossier, APupilWithoutClassOrWithAClassGoneShowsNoClass)
{
    // The cases are a pupil with class 0 and no entry date, a neighbour and a leaver in a class
    // whose DIVISIONS row is then deleted, and a pupil moved onto that deleted class.
    const qint32 autre = addClass(u"6AP"_s, 1, 2);
    const qint32 voisin = addPupil(autre, u"VOISIN"_s);
    const qint32 sans = addPupil(classe, u"SANS"_s);
    setPupil(sans, u"classe"_s, 0);
    setPupil(sans, u"entree"_s, QVariant());
    const qint32 parti = addPupil(autre, u"PARTI"_s, u"Ali"_s, u"2024/01/10"_s);
    ASSERT_TRUE(db().execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {autre}).ok());
    const qint32 orphelin = addPupil(classe, u"ORPHELIN"_s);
    setPupil(orphelin, u"classe"_s, autre);
    (void)voisin;
    openYear();
    struct Cas {
        qint32 classe, eleve;
        QString entree;
    };
    // Each case opens one pupil with the class the caller passes: 0 for the classless pupil and
    // the deleted class's id for the other two.
    for (const Cas& k :
         {Cas{0, sans, {}}, Cas{autre, orphelin, u"15/09/2023"_s}, Cas{autre, parti, u"15/09/2023"_s}}) {
        // Only the case without an entry date expects a message, so only then is an OK queued.
        if (k.entree.isEmpty())
            MessageBoxes::answer(mb::OK);
        dossier(k.classe, k.eleve, [&](WindowProbe& f) {
            // Single-pupil mode: only "Convocation" and "Quiiter".
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(f.shown(u"Image3_%1"_s.arg(i)), i >= 5) << i;
            EXPECT_EQ(f.text(u"Label3_0"_s), QString());
            EXPECT_EQ(f.text(u"Label3_2"_s), QString());
            EXPECT_EQ(f.text(u"Text2_6"_s), k.entree);
            EXPECT_EQ(etat().eleve_courant, k.eleve);
            // The class row of an earlier pupil is never the current one.
            EXPECT_TRUE(etat().tab_divisions.eof());
            // tab_effectif stands on the pupil shown.
            EXPECT_EQ(etat().tab_effectif.value(u"Num"_s).toInt(), k.eleve);
            // Image3_5 runs the letter before Image3_6 closes the dossier.
            f.click(u"Image3_5"_s);
            f.click(u"Image3_6"_s);
        });
        MessageBoxes::reset();
    }
    // The letter was shown for the pupil on screen each time.
    EXPECT_EQ(lettres, (QList<qint32>{sans, orphelin, parti}));
}

TEST_F(Dossier, EveryBoxMovesWithItsKeys)
{
    addPupil(classe, u"ALPHA"_s);
    openYear();
    dossier(classe, -1, [&](WindowProbe& f) {
        // Box, then where Enter, Up, Down, Left and Right lead ("" stays).
        const struct {
            const char *boite, *entree, *haut, *bas, *gauche, *droite;
        } touches[] = {
            {"Text2_1", "Text2_2", "", "Text2_2", "", "Text1_1"},
            {"Text2_2", "Text2_3", "Text2_1", "Text2_3", "", "Text1_2"},
            {"Text2_3", "Text2_4", "Text2_2", "Text2_4", "", "Text1_3"},
            {"Text2_4", "Text2_5", "Text2_3", "Text2_5", "", ""},
            {"Text2_5", "", "Text2_4", "", "", ""},
            {"Text2_6", "", "Text2_5", "", "", ""},
            {"Text2_7", "", "Text2_6", "", "", ""},
            {"Text1_1", "Text1_2", "", "Text1_2", "Text2_1", ""},
            {"Text1_2", "Text1_3", "Text1_1", "Text1_3", "Text2_2", ""},
            {"Text1_3", "Text2_4", "Text1_2", "Text2_4", "Text2_3", ""},
            {"Text3_0", "Text3_1", "", "Text3_1", "", ""},
            {"Text3_1", "Text3_2", "Text3_0", "Text3_2", "", ""},
            {"Text3_2", "Text3_3", "Text3_1", "Text3_3", "", ""},
            {"Text3_3", "Text3_4", "Text3_2", "Text3_4", "", ""},
            {"Text3_4", "Text3_5", "Text3_3", "Text3_5", "", ""},
            {"Text3_5", "Text3_6", "Text3_4", "Text3_6", "", ""},
            {"Text3_6", "Text3_7", "Text3_5", "Text3_7", "", ""},
            {"Text3_7", "", "Text3_6", "", "", ""},
            {"Text3_8", "", "Text3_7", "", "", ""},
        };
        f.fill(u"Text2_4"_s, QString());  // a date box lets Enter through empty or whole
        for (const auto& t : touches) {
            const QString boite = QString::fromLatin1(t.boite);
            // The Text3 boxes sit on the parents' panel, which is opened with Image1_0 and closed
            // with Image1_1 around their keys.
            const bool parents = boite.startsWith(u"Text3"_s);
            if (parents)
                f.click(u"Image1_0"_s);
            const std::pair<int, const char*> cles[] = {{Qt::Key_Return, t.entree},
                                                        {Qt::Key_Up, t.haut},
                                                        {Qt::Key_Down, t.bas},
                                                        {Qt::Key_Left, t.gauche},
                                                        {Qt::Key_Right, t.droite}};
            for (const auto& [cle, vers] : cles) {
                // The remarks leave by Up from their first line: Enter has
                // just started a second one.
                if (boite == u"Text3_8"_s)
                    f.find<QPlainTextEdit>(boite)->clear();
                f.focus(boite);
                f.key(boite, cle);
                const QString attendu = *vers ? QString::fromLatin1(vers) : boite;
                // The box name and the key code in the output say which pair failed.
                EXPECT_EQ(f.focused(), attendu) << t.boite << " key " << cle;
            }
            if (parents)
                f.click(u"Image1_1"_s);
        }
        // Two telephones typed one after the other land in their own boxes.
        f.click(u"Image1_0"_s);
        f.focus(u"Text3_6"_s);
        f.fill(u"Text3_6"_s, QString());
        // After the first telephone, Enter moves the focus to Text3_7, which then receives the
        // second typing.
        f.type(u"Text3_6"_s, u"0550"_s);
        f.key(u"Text3_6"_s, Qt::Key_Return);
        f.type(f.focused(), u"0661"_s);
        EXPECT_EQ(f.text(u"Text3_6"_s), u"0550"_s);
        EXPECT_EQ(f.text(u"Text3_7"_s), u"0661"_s);
        f.click(u"Image1_1"_s);
        // The position box stands whole above the main panel.
        const QRect position = f.find<QWidget>(u"Label3_1"_s)->geometry();
        // The position label's bottom edge stays at least one pixel above the main panel's top.
        EXPECT_LE(position.bottom(), f.find<QWidget>(u"SSPanel1"_s)->geometry().top() - 1);
        f.click(u"Image3_6"_s);
    });
}

TEST_F(Dossier, SavesWhatChangedWhenTheUserMovesOn)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    const qint32 b = addPupil(classe, u"BRAVO"_s);
    // insc and matricule are both 125, so a typed 0125 is the same number and must not count as
    // repeated.
    setPupil(a, u"insc"_s, 125);
    setPupil(a, u"matricule"_s, 125);
    setPupil(a, u"nom"_s, u"-"_s);
    setPupil(a, u"lieu"_s, u"Sidi Bel Abbes Ville"_s);  // 20 characters in a box of 15
    setPupil(a, u"naiss"_s, u"02/03/2015"_s);
    setPupil(a, u"q"_s, 7);  // none of the three
    setPupil(b, u"naiss"_s, QVariant());
    openYear();
    dossier(classe, -1, [&](WindowProbe& f) {
        // The stored "-" name shows as empty.
        ASSERT_EQ(f.text(u"Text2_1"_s), QString());
        EXPECT_EQ(f.text(u"Text2_3"_s), u"Sidi Bel Abbes Ville"_s);
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(coche(f, u"Option3_%1"_s.arg(k)));
        // Unchanged: the move writes nothing.
        const QString avant = effectif();
        // Next, then Previous, moves away from the first pupil and back without writing anything.
        f.click(u"Image3_2"_s);
        f.click(u"Image3_1"_s);
        EXPECT_EQ(effectif(), avant);

        // "Déc." ticked, one's own number typed "0125", an impossible birth date,
        // a father: saved, the stored birth date and status kept, the long place whole.
        f.click(u"Check2_5"_s);
        f.fill(u"Text2_7"_s, u"0125"_s);
        // An impossible birth date is not refused, and the stored 02/03/2015 is kept.
        f.fill(u"Text2_4"_s, u"31/02/2010"_s);
        f.click(u"Image1_0"_s);
        f.fill(u"Text3_0"_s, u"Karim"_s);
        f.fill(u"Text3_6"_s, u"0555a12"_s);  // digits only
        f.click(u"Image1_1"_s);
        // The father's first telephone is mirrored in the main panel's Text2_5.
        EXPECT_EQ(f.text(u"Text2_5"_s), u"055512"_s);
        // The move to the second pupil saves the first one.
        f.click(u"Image3_2"_s);
        EXPECT_EQ(etat().eleve_courant, b);
        // Check2_6 ticks ech6 for the second pupil, and it is saved when the window closes.
        f.click(u"Check2_6"_s);
        f.click(u"Image3_6"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << MessageBoxes::texts().join(u" / "_s).toStdString();
    EXPECT_EQ(champ(a, u"ech5"_s).toInt(), 1);
    EXPECT_EQ(champ(a, u"nom"_s).toString(), QString());  // the "-" shown empty is written back empty
    EXPECT_EQ(champ(a, u"insc"_s).toInt(), 125);
    // matricule follows insc.
    EXPECT_EQ(champ(a, u"matricule"_s).toInt(), 125);
    EXPECT_EQ(champ(a, u"naiss"_s).toString(), u"02/03/2015"_s);
    EXPECT_EQ(champ(a, u"lieu"_s).toString(), u"Sidi Bel Abbes Ville"_s);
    EXPECT_EQ(champ(a, u"q"_s).toInt(), 7);
    EXPECT_EQ(champ(a, u"pere"_s).toString(), u"Karim"_s);
    EXPECT_EQ(champ(a, u"telephone1"_s).toString(), u"055512"_s);
    EXPECT_EQ(champ(a, u"classe"_s).toInt(), classe);
    EXPECT_EQ(champ(b, u"ech5"_s).toInt(), 0);
    EXPECT_EQ(champ(b, u"ech6"_s).toInt(), 1);
    // No birth date stays no birth date, under the empty marker.
    EXPECT_EQ(champ(b, u"naiss"_s).toString(), u"-"_s);
}

TEST_F(Dossier, RefusesWhatCannotBeStoredWithThePartsMessages)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    const qint32 b = addPupil(classe, u"BRAVO"_s);
    const qint32 c = addPupil(classe, u"CHARLIE"_s);
    openYear();
    // The padded title belongs only to the repeated number case.
    const QString attention = u" ATTENTION "_s;
    struct Cas {
        const char* box;
        QString typed;
        QString message;
        int style;
        QString title;
        bool stays;  // the refused pupil stays on screen after "Suivant"
    };
    // A short or impossible entry date and a missing registration number keep the pupil on screen.
    // A number already used by another pupil, or a two-digit birth year, is reported, but the move
    // still goes on.
    const Cas cas[] = {
        {"Text2_6", u"15/09/202"_s, u"Date d'entrée omise"_s, mb::Information, u"Velmora"_s, true},
        {"Text2_6", u"31/02/2023"_s, u"Date d'entrée omise"_s, mb::Information, u"Velmora"_s, true},
        {"Text2_7", QString(), u"N° d'inscription omis"_s, mb::Information, u"Velmora"_s, true},
        {"Text2_7", u"3"_s, u"Numéro répété"_s, mb::Question, attention, false},  // CHARLIE's
        {"Text2_4", u"12/03/20"_s, u"La date de naissance doit  être sur (4) quatre chiffres"_s, mb::Information,
         u"Velmora"_s, false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.message.toStdString() + " " + k.typed.toStdString());
        // The table is taken before each case, since no case may write anything.
        const QString avant = effectif();
        // One OK answers the refusal. The staying cases queue a second OK for the close.
        MessageBoxes::answer(mb::OK);
        dossier(classe, -1, [&](WindowProbe& f) {
            // Changing the first name makes the pupil changed, so the move runs the check.
            f.fill(u"Text2_2"_s, u"Changé"_s);
            f.fill(QString::fromLatin1(k.box), k.typed);
            f.click(u"Image3_2"_s);
            if (k.stays) {
                // Kept on screen for correction, with what was typed.
                EXPECT_EQ(etat().eleve_courant, a);
                EXPECT_EQ(f.text(u"Text2_2"_s), u"Changé"_s);
                EXPECT_EQ(f.text(QString::fromLatin1(k.box)), k.typed);
            } else {
                // The move goes on; the changes are dropped.
                EXPECT_EQ(etat().eleve_courant, b);
                f.click(u"Image3_1"_s);
                // Back on the first pupil, the first name is the stored one, so the refused change
                // was dropped.
                EXPECT_EQ(f.text(u"Text2_2"_s), u"Ali"_s);
            }
            if (k.stays) {
                MessageBoxes::answer(mb::OK);
                f.click(u"Image3_6"_s);  // "Quiiter" after the refusal: closed, nothing saved
            } else {
                f.click(u"Image3_6"_s);
            }
        });
        ASSERT_GE(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, k.message);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, k.style);
        EXPECT_EQ(MessageBoxes::shown()[0].title, k.title);
        // In the staying cases a second message comes on close.
        EXPECT_EQ(MessageBoxes::shown().size(), k.stays ? 2 : 1);
        EXPECT_EQ(effectif(), avant);
        MessageBoxes::reset();
    }
    (void)c;
}

TEST_F(Dossier, NumbersTakeDigitsOnlyAndAreCheckedAsTheyWillBeStored)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    addPupil(classe, u"BRAVO"_s);
    setPupil(a, u"insc"_s, 123456);  // stored longer than the box types: shown whole
    openYear();
    dossier(classe, -1, [&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Text2_7"_s), u"123456"_s);
        f.fill(u"Text2_7"_s, u"1a2-3b4567"_s);
        // Typing keeps only digits and stops at five.
        EXPECT_EQ(f.text(u"Text2_7"_s), u"12345"_s);
        f.fill(u"Text2_7"_s, QString());
        f.paste(u"Text2_7"_s, u"x0'0;7 9--"_s);  // refused whole
        EXPECT_EQ(f.text(u"Text2_7"_s), QString());
        // A paste made only of digits is taken whole, leading zeros included.
        f.paste(u"Text2_7"_s, u"0079"_s);
        EXPECT_EQ(f.text(u"Text2_7"_s), u"0079"_s);
        f.click(u"Image3_6"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << MessageBoxes::texts().join(u" / "_s).toStdString();
    // The typed 0079 is stored as the number 79, in both insc and matricule.
    EXPECT_EQ(champ(a, u"insc"_s).toInt(), 79);
    EXPECT_EQ(champ(a, u"matricule"_s).toInt(), 79);
}

TEST_F(Dossier, AFailedSaveIsToldAndKeepsWhatWasTyped)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    addPupil(classe, u"BRAVO"_s);
    openYear();
    // A name longer than its field, from an older file: the write refuses it.
    ASSERT_TRUE(
        etat()
            .base_annee
            .execute(u"UPDATE EFFECTIF SET pere = ? WHERE Num = ?"_s, {u"Abdelkader Ben Mohamed Salah"_s, a})
            .ok());
    const QString avant = effectif();
    // Five answers are queued in the order asked. The fifth, Yes, lets the window close.
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::No);
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::Yes);
    dossier(classe, -1, [&](WindowProbe& f) {
        f.fill(u"Text2_2"_s, u"Changé"_s);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(etat().eleve_courant, a);
        EXPECT_EQ(f.text(u"Text2_2"_s), u"Changé"_s);
        f.click(u"Image3_6"_s);  // asked, answered No: still open
        EXPECT_TRUE(f.window()->isVisible());
        EXPECT_EQ(f.text(u"Text2_2"_s), u"Changé"_s);
        f.click(u"Image3_6"_s);  // answered Yes
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 5);
    // The first message starts with the error number and a newline.
    EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N°  3163\n"_s))
        << MessageBoxes::texts()[0].toStdString();
    // The third message is the yes-no question, which is answered No.
    EXPECT_EQ(MessageBoxes::shown()[2].buttons, mb::YesNo);
    // The table is as it was before, so the failed write changed nothing.
    EXPECT_EQ(effectif(), avant);
}

TEST_F(Dossier, AnEarlierYearIsBrowsedAndNeverWritten)
{
    addPupil(classe, u"ALPHA"_s);
    const qint32 b = addPupil(classe, u"BRAVO"_s);
    setPupil(b, u"entree"_s, u"-"_s);
    setPupil(b, u"naiss"_s, u"31/02/2010"_s);
    // The year is reopened with annee_ouverte 0, then closed again so its file can be read with no
    // connection open.
    closeDb();
    etat().annee_ouverte = 0;
    ASSERT_TRUE(ouvre_base_annee());
    ferme_base_ou_quitte();
    const QByteArray avant = readFile(QFileInfo(yearFile()).fileName());
    // The year is opened once more for the dossier, still with index 0.
    ASSERT_TRUE(ouvre_base_annee());
    dossier(classe, -1, [&](WindowProbe& f) {
        // The main panel is disabled, so the boxes cannot be edited.
        EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
        // Image3_3 goes to the last pupil. His "-" entry date and impossible birth date would be
        // refused when leaving him in another year.
        f.click(u"Image3_3"_s);
        EXPECT_EQ(etat().eleve_courant, b);
        f.click(u"Image3_0"_s);  // no "Date d'entrée omise", no date emptied, nothing written
        f.click(u"Image3_2"_s);
        f.click(u"Image3_6"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << MessageBoxes::texts().join(u" / "_s).toStdString();
    ferme_base_ou_quitte();
    EXPECT_EQ(readFile(QFileInfo(yearFile()).fileName()), avant);
}

TEST_F(Dossier, NavigatesToBothEndsAndThroughThePicker)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    const qint32 b = addPupil(classe, u"BRAVO"_s);
    const qint32 c = addPupil(classe, u"CHARLIE"_s);
    // A pupil who left, and one whose dossier was deleted (his PRESENTS row stays).
    const qint32 parti = addPupil(classe, u"DELTA"_s, u"Ali"_s, u"2024/01/10"_s);
    const qint32 supprime = addPupil(classe, u"ECHO"_s);
    // The row is deleted straight from EFFECTIF.
    ASSERT_TRUE(db().execute(u"DELETE FROM EFFECTIF WHERE Num = ?"_s, {supprime}).ok());
    openYear();
    dossier(classe, -1, [&](WindowProbe& f) {
        // Before the first: the same pupil, not read again, "-" rubbed out.
        f.fill(u"Text2_3"_s, u"-"_s);
        f.click(u"Image3_1"_s);
        EXPECT_EQ(etat().eleve_courant, a);
        EXPECT_EQ(f.text(u"Text2_3"_s), QString());
        EXPECT_EQ(champ(a, u"lieu"_s).toString(), u"-"_s);  // saved as it stood when the user left it
        // Image3_3 jumps to the last pupil on the roll. The pupil who left and the deleted one are
        // not on it.
        f.click(u"Image3_3"_s);
        EXPECT_EQ(etat().eleve_courant, c);
        f.fill(u"Text2_2"_s, u"Typé"_s);
        f.click(u"Image3_2"_s);  // after the last: the same pupil, saved
        EXPECT_EQ(etat().eleve_courant, c);
        EXPECT_EQ(f.text(u"Text2_2"_s), u"Typé"_s);
        EXPECT_EQ(champ(c, u"prenom"_s).toString(), u"Typé"_s);
        // Image3_0 goes back to the first pupil.
        f.click(u"Image3_0"_s);
        EXPECT_EQ(etat().eleve_courant, a);

        // Cancelled: the same pupil again, as stored once his change is saved.
        f.fill(u"Text2_2"_s, u"Avant"_s);
        reponsePicker = u"0"_s;
        // Image3_4 opens the picker, and Label4_4 below does the same.
        f.click(u"Image3_4"_s);
        EXPECT_EQ(etat().eleve_courant, a);
        EXPECT_EQ(f.text(u"Text2_2"_s), u"Avant"_s);
        EXPECT_EQ(f.text(u"Label3_1"_s), u" 1 /  3"_s);
        // A pupil on the roll is found in the list.
        reponsePicker = QString::number(b);
        f.click(u"Label4_4"_s);
        EXPECT_EQ(etat().eleve_courant, b);
        EXPECT_EQ(f.text(u"Label3_1"_s), u" 2 /  3"_s);
        // One who left: the list becomes the class's dossiers, the deleted one left out.
        reponsePicker = QString::number(parti);
        f.click(u"Image3_4"_s);
        EXPECT_EQ(etat().eleve_courant, parti);
        EXPECT_EQ(f.text(u"Text2_1"_s), u"DELTA"_s);
        // The pupil who left is last in a list of four. The list holds the class's remaining
        // dossiers, without the deleted one.
        EXPECT_EQ(f.text(u"Label3_1"_s), u" 4 /  4"_s);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(etat().eleve_courant, parti);
        f.click(u"Image3_0"_s);
        // The four-pupil list stays in place after the move to the first.
        EXPECT_EQ(f.text(u"Label3_1"_s), u" 1 /  4"_s);
        f.click(u"Image3_6"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << MessageBoxes::texts().join(u" / "_s).toStdString();
}

TEST_F(Dossier, ReloadingKeepsThePupilShownWhetherOnTheRollOrNot)
{
    // Another class with its own pupil gives tab_divisions somewhere else to stand before the
    // reload.
    const qint32 autre = addClass(u"6AP"_s, 1, 2);
    addPupil(autre, u"AUTRE"_s);
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    const qint32 b = addPupil(classe, u"BRAVO"_s);
    const qint32 parti = addPupil(classe, u"CHARLIE"_s, u"Ali"_s, u"2024/01/10"_s);
    openYear();
    // The test half replaces the program's own for the dossier built below.
    definit_panneau_versements([](const PlaceVersements& p, const CrochetsDossier& c, ProfilVolet) {
        return std::make_unique<PanneauEssai>(p, c);
    });
    dossier(classe, -1, [&](WindowProbe& f) {
        PanneauEssai* panneau = PanneauEssai::dernier;
        ASSERT_TRUE(panneau);
        for (const qint32 eleve : {b, parti}) {
            SCOPED_TRACE(eleve);
            reponsePicker = QString::number(eleve);
            f.click(u"Image3_4"_s);
            // Elsewhere meanwhile (the payments read other rows).
            ASSERT_TRUE(etat().tab_effectif.seek(a).ok());
            ASSERT_TRUE(etat().tab_divisions.seek(autre).ok());
            // This is the hook the half calls after its own reads. It must bring both tables and
            // the screen back to the pupil shown.
            panneau->crochets.recharge_eleve_courant();
            EXPECT_EQ(etat().eleve_courant, eleve);
            EXPECT_EQ(etat().tab_effectif.value(u"Num"_s).toInt(), eleve);
            EXPECT_EQ(etat().tab_divisions.value(u"Num"_s).toInt(), classe);
            EXPECT_EQ(f.text(u"Text2_1"_s), eleve == b ? u"BRAVO"_s : u"CHARLIE"_s);
            // The list stands on him: the next move starts from him (the pupil
            // who left keeps the list of the class's dossiers).
            f.click(u"Image3_1"_s);
            EXPECT_EQ(etat().eleve_courant, eleve == b ? a : b);
            // The half was asked to load the pupil just moved to.
            EXPECT_EQ(panneau->charges.last(), etat().eleve_courant);
        }
        f.click(u"Image3_6"_s);
    });
}

TEST_F(Dossier, PanelsHideTheBarAndShowItAgainByMode)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    addPupil(classe, u"BRAVO"_s);
    openYear();
    // The signature name shows in the payment half's Text12_2.
    etat().signe_nom = u"M. Directeur"_s;
    // The result is a seven-character pattern with 1 wherever both a bar picture and its caption
    // show.
    const auto barre = [](const WindowProbe& f) {
        QString s;
        for (int i = 0; i < 7; ++i)
            s += f.shown(u"Image3_%1"_s.arg(i)) && f.shown(u"Label4_%1"_s.arg(i)) ? u'1' : u'0';
        return s;
    };
    // The payment half the program builds.
    dossier(classe, -1, [&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Label1_69"_s), u"Frais de scolarité"_s);
        EXPECT_EQ(f.text(u"Label1_67"_s), u"Montant"_s);
        EXPECT_EQ(f.rows(u"Grid3"_s), 1);
        EXPECT_EQ(f.text(u"Label1_66"_s), QString());
        EXPECT_EQ(f.text(u"Text12_0"_s), u"15/03/2024"_s);
        EXPECT_EQ(f.text(u"Text12_2"_s), u"M. Directeur"_s);
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        // The parents' panel hides the whole bar, "Quiiter" too.
        f.click(u"Label5"_s);
        EXPECT_TRUE(f.shown(u"SSPanel3"_s));
        // While the parents' panel is open, the main panel is disabled.
        EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
        EXPECT_EQ(barre(f), u"0000000"_s);
        f.fill(u"Text3_6"_s, u"0666"_s);
        f.click(u"Image1_1"_s);
        EXPECT_FALSE(f.shown(u"SSPanel3"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel1"_s));
        EXPECT_EQ(barre(f), u"1111111"_s);
        // The telephone typed on the panel shows in Text2_5 and is saved on close.
        EXPECT_EQ(f.text(u"Text2_5"_s), u"0666"_s);
        f.click(u"Image3_6"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << MessageBoxes::texts().join(u" / "_s).toStdString();
    EXPECT_EQ(champ(a, u"telephone1"_s).toString(), u"0666"_s);
    MessageBoxes::reset();

    // The payment half's panel, its answer 8 keeping it open.
    definit_panneau_versements([](const PlaceVersements& p, const CrochetsDossier& c, ProfilVolet) {
        return std::make_unique<PanneauEssai>(p, c);
    });
    // The same steps run in class mode, then in single-pupil mode for the first pupil.
    for (const qint32 eleve : {qint32(-1), a}) {
        dossier(classe, eleve, [&](WindowProbe& f) {
            // Single-pupil mode shows only the last two pictures.
            const QString attendue = eleve < 0 ? u"1111111"_s : u"0000011"_s;
            EXPECT_EQ(barre(f), attendue);
            f.click(u"Image9_0"_s);
            EXPECT_TRUE(f.shown(u"SSPanel2"_s));
            // Opening the half's panel hides everything but Quiiter and disables the main panel.
            EXPECT_EQ(barre(f), u"0000001"_s);
            EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
            // With answer 8 from the save, the panel stays open and the bar stays cut down.
            PanneauEssai::dernier->reponse = 8;
            f.click(u"Image3_7"_s);
            EXPECT_TRUE(f.shown(u"SSPanel2"_s));
            EXPECT_EQ(barre(f), u"0000001"_s);
            PanneauEssai::dernier->reponse = 1;
            f.click(u"Image3_7"_s);
            EXPECT_FALSE(f.shown(u"SSPanel2"_s));
            EXPECT_EQ(barre(f), attendue);
            EXPECT_TRUE(f.enabled(u"SSPanel1"_s));
            f.click(u"Image9_0"_s);
            // Image3_8 closes the panel without a save and gives the mode's bar back.
            f.click(u"Image3_8"_s);
            EXPECT_FALSE(f.shown(u"SSPanel2"_s));
            EXPECT_EQ(barre(f), attendue);
            // In single-pupil mode the parents' panel gives back only the mode's two.
            f.click(u"Image1_0"_s);
            f.click(u"Image1_1"_s);
            EXPECT_EQ(barre(f), attendue);
            f.click(u"Image3_6"_s);
        });
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << MessageBoxes::texts().join(u" / "_s).toStdString();
}

TEST_F(Dossier, HighlightsFollowTheMouse)
{
    addPupil(classe, u"ALPHA"_s);
    openYear();
    dossier(classe, -1, [&](WindowProbe& f) {
        f.hover(u"Image3_2"_s);
        EXPECT_TRUE(f.bordered(u"Image3_2"_s));
        EXPECT_TRUE(f.bordered(u"Label4_2"_s));
        EXPECT_TRUE(f.filled(u"Label4_2"_s));
        // Hovering the window itself clears the picture's border and the caption's fill.
        f.hover(f.window());
        EXPECT_FALSE(f.bordered(u"Image3_2"_s));
        EXPECT_FALSE(f.filled(u"Label4_2"_s));
        f.hover(u"Image2"_s);
        EXPECT_TRUE(f.bordered(u"Image2"_s));
        f.hover(u"Label5"_s);
        EXPECT_TRUE(f.bordered(u"Label5"_s));
        // Label5 borders itself and not Image1_0.
        EXPECT_FALSE(f.bordered(u"Image1_0"_s));
        f.hover(f.find(u"SSPanel1"_s));
        EXPECT_FALSE(f.bordered(u"Image2"_s));
        EXPECT_FALSE(f.bordered(u"Label5"_s));
        f.click(u"Image3_6"_s);
    });
}

TEST_F(Dossier, TheCopyButtonFillsOnlyEmptyArabicBoxes)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s, u"Amine"_s);
    // a_Nom is emptied so the Arabic name box starts empty.
    setPupil(a, u"a_Nom"_s, QVariant());
    setPupil(a, u"lieu"_s, u"Oran"_s);
    openYear();
    dossier(classe, -1, [&](WindowProbe& f) {
        f.click(u"Image2"_s);
        EXPECT_EQ(f.text(u"Text1_1"_s), u"ALPHA"_s);
        EXPECT_EQ(f.text(u"Text1_2"_s), u"Amine"_s);
        EXPECT_EQ(f.text(u"Text1_3"_s), u"Oran"_s);
        f.click(u"Image3_6"_s);
    });
    // The copied name is written to a_Nom when the window closes.
    EXPECT_EQ(champ(a, u"a_Nom"_s).toString(), u"ALPHA"_s);
}

TEST_F(Dossier, AnEmptyYearOrClassIsSaidBeforeTheWindowShows)
{
    openYear();
    // One OK answers the first refusal, given with no pupil in the class.
    MessageBoxes::answer(mb::OK);
    etat().classe_courante = classe;
    etat().eleve_courant = -1;
    // showWindow returns true even though the dossier is refused before it shows.
    ASSERT_TRUE(platform::showWindow(u"maj"_s));
    // A pupil who left does not count, so the class is still empty.
    addPupil(classe, u"PARTI"_s, u"Ali"_s, u"2024/01/10"_s);
    MessageBoxes::answer(mb::OK);
    ASSERT_TRUE(platform::showWindow(u"maj"_s));
    // Neither attempt showed the dossier.
    EXPECT_TRUE(ModalScript::shown().isEmpty());
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    for (const testsupport::ShownBox& b : MessageBoxes::shown()) {
        EXPECT_EQ(b.text, u"Classe vide ! ! !"_s);
        EXPECT_EQ(b.icon, 0);
        EXPECT_EQ(b.title, u"Velmora"_s);
    }
}
