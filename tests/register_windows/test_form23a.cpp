// The letter to the parents as the dossier's "Convocation" opens it: the pupil
// as stored, the captions of both interfaces, the keys, the prints, and the
// signer lines kept in SignData.TXT.

#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/seams.h"
#include "platform/sequential_file.h"
#include "platform/window_registry.h"
#include "register/windows/fenetres_registre.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/ordinary_user.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// Twenty-two dots, the text the second signer box shows when SignData.TXT gives no second line;
// several tests expect it as that default.
const QString points22(22, u'.');

// A sequential file's bytes, as the program writes them.
QByteArray lignes(const QStringList& items)
{
    // Builds the expected file with the same writer the program uses, so a comparison with
    // readFile checks quoting and line ends byte for byte; a failed writeText fails the test but
    // the bytes so far are still returned.
    platform::SequentialWriter w;
    for (const QString& i : items)
        EXPECT_TRUE(w.writeText(i).ok());
    return w.bytes();
}

// Counts the replacements of one file of the program folder; `panne` makes them fail.
struct Ecritures {
    // The injector ignores every operation that is not a Write to a path ending in nom (a suffix
    // match), counts each one that is, and returns panne: with none the write goes ahead, with an
    // error it fails with it.
    explicit Ecritures(const QString& nom, std::optional<platform::Error> panne = std::nullopt)
        : injecteur(
              [this, nom, panne](platform::FileOp op, const QString& chemin) -> std::optional<platform::Error> {
                  if (op != platform::FileOp::Write || !chemin.endsWith(nom))
                      return std::nullopt;
                  ++nombre;
                  return panne;
              })
    {
    }
    // Declared before injecteur so it is already zero when the injector is built; the lambda holds
    // this and bumps this object's counter.
    int nombre = 0;
    // Active only while the Ecritures lives, so each test scopes one around the openings it
    // counts.
    platform::ScopedFaultInjector injecteur;
};

// Each test starts with class 3AP and pupil BENALI Karim, with a father and a first address line
// but no second, and school names in both scripts; tests call openYear themselves after any
// further change.
class Lettre : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_registre();
        EtatPartage& e = etat();
        // The French print puts nom_ecole in ch2 and the Arabic print nom_ecole_ar, whatever the
        // interface language.
        e.nom_ecole = u"École Les Oliviers"_s;
        e.nom_ecole2 = u"Tlemcen"_s;
        e.nom_ecole_ar = u"مدرسة الزيتون"_s;
        classe = addClass(u"3AP"_s);
        eleve = addPupil(classe, u"BENALI"_s, u"Karim"_s);
        set(u"pere"_s, u"Ahmed BENALI"_s);
        set(u"adresse1"_s, u"12 rue des Pins"_s);
        set(u"adresse2"_s, QVariant());
    }

    // The column name is spliced into the SQL and the value bound; an ASSERT in a void helper
    // returns only from the helper, so the test goes on after a failed update.
    void set(const QString& champ, const QVariant& valeur)
    {
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET %1 = ? WHERE Num = ?"_s.arg(champ), {valeur, eleve}).ok());
    }
    // The letter of the pupil, as the dossier shows it.
    void lettre(const ModalScript::ProbeDriver& driver)
    {
        // The window takes its pupil from eleve_courant, so it is set before every opening.
        etat().eleve_courant = eleve;
        testsupport::showWindow(u"Form23A"_s, driver);
    }

    // Reads a header field of the last captured report; capture.last() must exist, so call this
    // only after a print.
    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }

    qint32 classe = 0;
    qint32 eleve = 0;
    platform::ReportCapture capture;
};

bool coche(const WindowProbe& f, const QString& nom)
{
    return f.find<QRadioButton>(nom)->isChecked();
}

}  // namespace

// Opened once per interface, -1 French and 1 Arabic, with a fresh write counter each time, closed
// by Image1_1 after only a language click.
TEST_F(Lettre, OpensOnThePupilAsStoredInEitherInterface)
{
    openYear();
    for (const int langue : {-1, 1}) {
        etat().langue = langue;
        const bool arabe = langue == 1;
        Ecritures ecritures(u"SignData.TXT"_s);
        lettre([&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Form23A"_s), u"  "_s);
            EXPECT_EQ(f.text(u"Label3_3"_s), arabe ? u"اسـتـدعـاء"_s : u"Convocation"_s);
            // The stored Latin names and class in both interfaces.
            EXPECT_EQ(f.text(u"Label3_0"_s), u"BENALI"_s);
            EXPECT_EQ(f.text(u"Label3_1"_s), u"Karim"_s);
            EXPECT_EQ(f.text(u"Label3_2"_s), u"3AP"_s);
            // Six recipient and date boxes, then the two signer boxes; with no SignData.TXT the
            // signers default to "Le Directeur" and twenty-two dots, and the null second address
            // shows empty.
            const QStringList boites{f.text(u"Text1_4"_s), f.text(u"Text1_5"_s), f.text(u"Text1_6"_s),
                                     f.text(u"Text1_7"_s), f.text(u"Text1_8"_s), f.text(u"Text1_9"_s),
                                     f.text(u"Text1_0"_s), f.text(u"Text1_1"_s)};
            EXPECT_EQ(boites, (QStringList{u"Ahmed BENALI"_s,
                                           u"12 rue des Pins"_s,
                                           {},
                                           {},
                                           {},
                                           u"15/03/2024"_s,
                                           u"Le Directeur"_s,
                                           points22}));
            // The Fr_ captions show only in French and the Lab_ captions only in Arabic; their
            // texts are set in both, as the next two checks show.
            for (int i : {0, 1, 2, 4, 5, 6, 7, 8})
                EXPECT_EQ(f.shown(u"Fr_%1"_s.arg(i)), !arabe) << i;
            for (int i = 5; i <= 12; ++i)
                EXPECT_EQ(f.shown(u"Lab_%1"_s.arg(i)), arabe) << i;
            EXPECT_EQ(f.text(u"Fr_4"_s), u"Destinataire"_s);
            EXPECT_EQ(f.text(u"Lab_5"_s), u"المرسل إليه"_s);
            EXPECT_EQ(f.text(u"Option1_0"_s), arabe ? u"عـربـيـة"_s : u"Arabe"_s);
            EXPECT_EQ(f.text(u"Option1_1"_s), arabe ? u"فـرنـسـيـة"_s : u"Français"_s);
            EXPECT_TRUE(coche(f, u"Option1_0"_s));
            // In Arabic the address box is right-aligned.
            const Qt::Alignment a = f.find<QLineEdit>(u"Text1_5"_s)->alignment();
            EXPECT_EQ(bool(a & Qt::AlignRight), arabe);
            // Choosing French is forgotten at the next opening.
            f.click(u"Option1_1"_s);
            // Hovering a picture button borders it; hovering the panel takes the border away.
            f.hover(u"Image1_0"_s);
            EXPECT_TRUE(f.bordered(u"Image1_0"_s));
            f.hover(f.find(u"SSPanel1"_s));
            EXPECT_FALSE(f.bordered(u"Image1_0"_s));
            f.click(u"Image1_1"_s);
        });
        // Unchanged signer lines: no file made.
        EXPECT_EQ(ecritures.nombre, 0);
        EXPECT_FALSE(QFile::exists(path(u"SignData.TXT"_s)));
    }
}

// Return and Down step forward along a chain, Up steps back, and each key stays put at a chain
// end: Text1_4 to Text1_9 is one chain, Text1_0 and Text1_1 another.
TEST_F(Lettre, EnterUpAndDownFollowTheChains)
{
    openYear();
    lettre([&](WindowProbe& f) {
        EXPECT_EQ(f.focused(), u"Text1_4"_s);
        const struct {
            const char* depuis;
            int touche;
            const char* vers;
        } cas[] = {
            {"Text1_4", Qt::Key_Return, "Text1_5"}, {"Text1_5", Qt::Key_Down, "Text1_6"},
            {"Text1_8", Qt::Key_Return, "Text1_9"}, {"Text1_9", Qt::Key_Return, "Text1_9"},
            {"Text1_9", Qt::Key_Down, "Text1_9"},   {"Text1_9", Qt::Key_Up, "Text1_8"},
            {"Text1_5", Qt::Key_Up, "Text1_4"},     {"Text1_4", Qt::Key_Up, "Text1_4"},
            {"Text1_0", Qt::Key_Return, "Text1_1"}, {"Text1_0", Qt::Key_Down, "Text1_1"},
            {"Text1_1", Qt::Key_Return, "Text1_1"}, {"Text1_1", Qt::Key_Down, "Text1_1"},
            {"Text1_1", Qt::Key_Up, "Text1_1"},     {"Text1_0", Qt::Key_Up, "Text1_0"},
        };
        for (const auto& c : cas) {
            f.focus(QString::fromLatin1(c.depuis));
            f.key(QString::fromLatin1(c.depuis), c.touche);
            EXPECT_EQ(f.focused(), QString::fromLatin1(c.vers)) << c.depuis << " " << c.touche;
        }
        // The date box: typed digits get their slashes; an impossible date is
        // emptied when the focus leaves, and the focus comes back.
        f.fill(u"Text1_9"_s, u"30022024"_s);
        EXPECT_EQ(f.text(u"Text1_9"_s), u"30/02/2024"_s);
        f.focus(u"Text1_8"_s);
        EXPECT_EQ(f.text(u"Text1_9"_s), QString());
        EXPECT_EQ(f.focused(), u"Text1_9"_s);
        f.click(u"Image1_1"_s);
    });
}

// With no father stored the recipient box opens empty; each language prints twice, Arabic (the
// default choice) then French.
TEST_F(Lettre, PrintsInTheChosenLanguageAsOftenAsWantedWithEmptyBoxesDotted)
{
    set(u"pere"_s, QVariant());
    openYear();
    for (const int langue : {-1, 1}) {
        etat().langue = langue;
        lettre([&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Text1_4"_s), QString());
            f.fill(u"Text1_5"_s, u"   "_s);
            f.fill(u"Text1_9"_s, QString());
            f.fill(u"Text1_0"_s, u"Le Directeur  "_s);
            f.fill(u"Text1_1"_s, QString());
            f.click(u"Image1_0"_s);
            EXPECT_EQ(capture.last()->definition().fileName, u"avis_5.RPT"_s);
            EXPECT_EQ(ch(2), u"مدرسة الزيتون"_s);
            // Choosing the print language leaves the interface language alone and keeps the window
            // open.
            EXPECT_EQ(etat().langue, langue);
            EXPECT_TRUE(f.window()->isVisible());
            f.click(u"Option1_1"_s);
            f.click(u"Image1_0"_s);
            EXPECT_EQ(capture.last()->definition().fileName, u"avis_6.RPT"_s);
            EXPECT_EQ(ch(2), u"École Les Oliviers"_s);
            // Boxes left empty or blank print as dots, fifteen for ch11 and thirty for the others;
            // ch14 carries the signer line without its trailing blanks, while the emptied second
            // signer prints empty, not dotted.
            const QStringList champs{ch(4), ch(5), ch(6), ch(7), ch(11), ch(12), ch(14), ch(15)};
            EXPECT_EQ(champs,
                      (QStringList{QString(30, u'.'), QString(30, u'.'), QString(30, u'.'), u"BENALI    Karim"_s,
                                   QString(15, u'.'), QString(30, u'.'), u"Le Directeur"_s, QString()}));
            EXPECT_EQ(etat().langue, langue);
            EXPECT_TRUE(f.window()->isVisible());
            f.click(u"Image1_1"_s);
        });
    }
    // Two prints in each of the two openings.
    EXPECT_EQ(capture.count(), 4);
    // The signer line was stored as typed, trailing blanks and all.
    EXPECT_EQ(readFile(u"SignData.TXT"_s), lignes({u"Le Directeur  "_s, QString()}));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Lettre, SignerLinesAreRewrittenOnlyWhenOneDiffersFromWhatWasRead)
{
    openYear();
    {
        // One line changed: both written.
        Ecritures ecritures(u"SignData.TXT"_s);
        lettre([&](WindowProbe& f) {
            f.fill(u"Text1_1"_s, u"M. Haddad"_s);
            f.click(u"Image1_1"_s);
        });
        // One write replaces the whole file, both lines together.
        EXPECT_EQ(ecritures.nombre, 1);
        EXPECT_EQ(readFile(u"SignData.TXT"_s), lignes({u"Le Directeur"_s, u"M. Haddad"_s}));
    }
    {
        // Changed and typed back as it was: not rewritten, not even by the desktop's close.
        Ecritures ecritures(u"SignData.TXT"_s);
        lettre([&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Text1_1"_s), u"M. Haddad"_s);
            // Dropping the last letter and typing it back restores what was read; the comparison
            // is with the text read, not with whether an edit happened.
            f.fill(u"Text1_1"_s, u"M. Hadda"_s);
            f.type(u"Text1_1"_s, u"d"_s);
            f.window()->close();
        });
        EXPECT_EQ(ecritures.nombre, 0);
    }
    {
        // The desktop's close saves as the quit picture does.
        lettre([&](WindowProbe& f) {
            f.fill(u"Text1_0"_s, u"La Directrice"_s);
            f.window()->close();
        });
        EXPECT_EQ(readFile(u"SignData.TXT"_s), lignes({u"La Directrice"_s, u"M. Haddad"_s}));
    }
}

TEST_F(Lettre, SignerFilesOfOtherShapesReadAsFarAsTheyGo)
{
    openYear();
    const struct {
        const char* quoi;
        QByteArray fichier;
        QString ligne1, ligne2;
    } cas[] = {
        {"one item", lignes({u"Le Proviseur"_s}), u"Le Proviseur"_s, points22},
        {"empty", QByteArray(), u"Le Directeur"_s, points22},
        {"three items", lignes({u"A"_s, u"B"_s, u"C"_s}), u"A"_s, u"B"_s},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + u"\"Le Économe\"\r\n\"مدير المدرسة\"\r\n"_s.toUtf8(),
         u"Le ?conome"_s, u"مدير المدرسة"_s},
        {"Windows-1256", QByteArray("\"\xC7\xE1\xE3\xCF\xED\xD1\"\r\n\"M. \xE9l\xE8ve\"\r\n"), u"المدير"_s,
         u"M. élève"_s},
    };
    for (const auto& c : cas) {
        writeFile(u"SignData.TXT"_s, c.fichier);
        Ecritures ecritures(u"SignData.TXT"_s);
        lettre([&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Text1_0"_s), c.ligne1) << c.quoi;
            EXPECT_EQ(f.text(u"Text1_1"_s), c.ligne2) << c.quoi;
            f.click(u"Image1_1"_s);
        });
        EXPECT_EQ(ecritures.nombre, 0) << c.quoi;
    }
    // An unreadable file reads as a missing one.
    ASSERT_TRUE(QFile::setPermissions(path(u"SignData.TXT"_s), QFileDevice::Permissions()));
    const testsupport::OrdinaryUser utilisateur(folder());
    if (!utilisateur.bound())
        GTEST_SKIP() << "file permissions do not bind this process";
    lettre([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Text1_0"_s), u"Le Directeur"_s);
        f.click(u"Image1_1"_s);
    });
}

// In both failures the window still closes, one message names the file after its error number, and
// the old bytes stay as they were.
TEST_F(Lettre, AFailedSaveIsToldNamingTheFileAndLeavesTheOldOneWhole)
{
    const QByteArray ancien = lignes({u"Le Directeur"_s, u"M. Haddad"_s});
    writeFile(u"SignData.TXT"_s, ancien);
    openYear();
    const auto change = [&](WindowProbe& f) {
        f.fill(u"Text1_1"_s, u"M. Saidi"_s);
        f.click(u"Image1_1"_s);
        EXPECT_FALSE(f.window()->isVisible());
    };
    {
        // The injected DiskFull fault must surface as number 61 in the message.
        Ecritures panne(u"SignData.TXT"_s, platform::makeError(platform::err::DiskFull));
        MessageBoxes::answer(mb::OK);
        lettre(change);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N°  61\nSignData.TXT : "_s))
            << MessageBoxes::shown()[0].text.toStdString();
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Exclamation);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
        EXPECT_EQ(readFile(u"SignData.TXT"_s), ancien);
    }
    // A read-only file: refused as the old runtime refused it, with 75.
    MessageBoxes::reset();
    ASSERT_TRUE(platform::Files::setAttributes(path(u"SignData.TXT"_s), platform::attr::ReadOnly).ok());
    MessageBoxes::answer(mb::OK);
    lettre(change);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N°  75\nSignData.TXT : "_s))
        << MessageBoxes::shown()[0].text.toStdString();
    EXPECT_EQ(readFile(u"SignData.TXT"_s), ancien);
}

// Quotes and É are dropped with a beep while typing, since a signer line must fit the file; a
// paste holding any such character is refused whole, while Arabic passes.
TEST_F(Lettre, SignerBoxesRefuseWhatTheFileCannotHoldTypedOrPasted)
{
    openYear();
    lettre([&](WindowProbe& f) {
        for (const QString& boite : {u"Text1_0"_s, u"Text1_1"_s}) {
            f.fill(boite, u"Le \"Directeur\" É"_s);
            EXPECT_EQ(f.text(boite), u"Le Directeur "_s);
            // Pasted, a character the file cannot hold refuses the whole text.
            f.paste(boite, u"L'\"adjoint\" مدير"_s);
            EXPECT_EQ(f.text(boite), u"Le Directeur "_s);
            f.fill(boite, QString());
            f.paste(boite, u"L'adjoint مدير"_s);
            EXPECT_EQ(f.text(boite), u"L'adjoint مدير"_s);
        }
        // Three a box typed (two quotes and É), one a paste refused.
        EXPECT_EQ(platform::beepCount(), 8);
        // The other boxes take quotes: they are printed, never stored.
        f.fill(u"Text1_7"_s, u"Réunion \"parents\""_s);
        EXPECT_EQ(f.text(u"Text1_7"_s), u"Réunion \"parents\""_s);
        f.click(u"Image1_1"_s);
    });
    // Both signer boxes ended holding the accepted paste, and quitting stored them.
    EXPECT_EQ(readFile(u"SignData.TXT"_s), lignes({u"L'adjoint مدير"_s, u"L'adjoint مدير"_s}));
}

// A second pupil, ALPHA, is added to the class so that the dossier's pupil after Image3_2 is not
// simply the only one.
TEST_F(Lettre, TheDossiersConvocationOpensTheLetterOfThePupilShown)
{
    addPupil(classe, u"ALPHA"_s);
    openYear();
    etat().classe_courante = classe;
    etat().eleve_courant = -1;
    ModalScript::expect(u"maj"_s, [&](WindowProbe& f) {
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.text(u"Text2_1"_s), u"BENALI"_s);
        // Registered before the click that opens it: the letter must show the dossier's pupil,
        // print once and quit.
        ModalScript::expect(u"Form23A"_s, [&](WindowProbe& l) {
            EXPECT_EQ(l.text(u"Label3_0"_s), u"BENALI"_s);
            EXPECT_EQ(l.text(u"Text1_4"_s), u"Ahmed BENALI"_s);
            l.click(u"Image1_0"_s);
            l.click(u"Image1_1"_s);
        });
        f.click(u"Image3_5"_s);
        f.click(u"Image3_6"_s);
    });
    testsupport::runScript(platform::showWindow(u"maj"_s));
    // Exactly the one print from the letter, carrying the pupil's names four spaces apart in ch7.
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(ch(7), u"BENALI    Karim"_s);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}
