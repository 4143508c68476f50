// The two movement entry dialogs, shown as the account shows them: slots
// filled, the dialog driven, the slots read back (or the refusal seen).

#include "accounts/compte_agent.h"
#include "accounts/saisie_mouvement.h"
#include "accounts/windows/MVM_F2.h"
#include "accounts/windows/MVM_FOND.h"
#include "platform/seams.h"
#include "shared/etat.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QComboBox>

namespace {

class Dialogues : public testsupport::VelmoraTest {
protected:
    // The slots as the account fills them, then the dialog shown modally.
    void montre(bool salaire, const char* mode, const char* sorte, const QString& date, const QString& montant,
                const QString& objet, ModalScript::ProbeDriver driver)
    {
        for (int i = 1; i <= 10; ++i)
            ecrit_case_mouvement(i, QString());
        ecrit_case_mouvement(cases::mode, QString::fromLatin1(mode));
        ecrit_case_mouvement(cases::sorte, QString::fromLatin1(sorte));
        ecrit_case_mouvement(cases::date, date);
        ecrit_case_mouvement(cases::montant, montant);
        ecrit_case_mouvement(cases::objet, objet);
        ModalScript::expect(salaire ? u"MVM_F2"_s : u"MVM_FOND"_s, std::move(driver));
        if (salaire)
            platform::showModal(new MVM_F2);
        else
            platform::showModal(new MVM_FOND);
        testsupport::flushDeletes();
        ModalScript::verifyAndReset();
    }

    static QStringList sortie()
    {
        QStringList t;
        for (int i : {cases::date, cases::montant, cases::objet, cases::reponse})
            t.append(case_mouvement(i));
        return t;
    }
};

QString f40(const QString& t)
{
    return texte_fixe(t, 40);
}

}  // namespace

TEST_F(Dialogues, EachEntryIsHandedBackOrRefusedAsTheTableSays)
{
    const struct {
        bool salaire;
        const char* date;     // typed last, the focus staying in its box
        const char* montant;  // typed into the amount box
        const char* troisieme;
        bool entree;  // confirmed by Enter in the third box, else by the picture
        // The box's text ("Saisie incomplète", "Montant incorrect"), "date"
        // (emptied with its beeps), or "" handed back.
        const char* refus;
        const char* montantRendu;
        const char* objetRendu;
    } cas[] = {
        {false, "05092026", "1500", "Avance", false, "", "1500", "Avance"},
        {false, "05092026", "1,5", " Avance ", true, "", "1.5", " Avance "},
        {false, "050920262", "10", "x", false, "", "10", "x"},  // a date box holds 10 characters
        {false, "120520", "10", "x", false, "Saisie incomplète", "", ""},
        {false, "31022026", "10", "x", false, "date", "", ""},
        {false, "29022100", "10", "x", false, "date", "", ""},
        {false, "05092026", "", "x", false, "Saisie incomplète", "", ""},
        // Every box filled, but no amount.
        {false, "05092026", "-", "x", false, "Montant incorrect", "", ""},
        {false, "05092026", ".", "x", false, "Montant incorrect", "", ""},
        {true, "05092026", "12-5", "2026", false, "Montant incorrect", "", ""},
        {false, "05092026", "10", "   ", true, "Saisie incomplète", "", ""},
        {true, "05092026", "2000", "", false, "Saisie incomplète", "", ""},
        // The month proposed is the one of the date handed in (March), whatever is typed after.
        {true, "05092026", "2000", "26", false, "", "2000", " 3/26"},
        {true, "05092026", "2000", "2026", true, "", "2000", " 3/2026"},
        {true, "31022026", "2000", "2026", false, "date", "", ""},
    };
    for (const auto& c : cas) {
        const QString refus = QString::fromUtf8(c.refus);
        const int beeps = platform::beepCount();
        const bool boite = !refus.isEmpty() && refus != u"date"_s;
        if (boite)
            MessageBoxes::answer(mb::OK);
        montre(c.salaire, "0", "1", u"15/03/2024"_s, {}, {}, [&](WindowProbe& f) {
            f.fill(u"Text1_2"_s, QString::fromUtf8(c.montant));
            f.fill(u"Text1_3"_s, QString::fromUtf8(c.troisieme));
            f.fill(u"Text1_1"_s, QString::fromUtf8(c.date));
            if (c.entree)
                f.key(u"Text1_3"_s, Qt::Key_Return);
            else
                f.click(u"Image1_2"_s);
            if (refus.isEmpty())
                return;
            // Refused: the dialog stays, with what was typed (an impossible date emptied).
            EXPECT_FALSE(platform::isUnloaded(f.window())) << c.date << c.montant;
            if (refus == u"date"_s) {
                EXPECT_EQ(f.text(u"Text1_1"_s), QString()) << c.date;
                EXPECT_EQ(f.focused(), u"Text1_1"_s);
                EXPECT_GT(platform::beepCount(), beeps);
            } else {
                EXPECT_EQ(f.text(u"Text1_2"_s), QString::fromUtf8(c.montant));
            }
            f.click(u"Image1_3"_s);
        });
        if (refus.isEmpty()) {
            EXPECT_EQ(sortie(), (QStringList{f40(u"05/09/2026"_s), f40(QString::fromUtf8(c.montantRendu)),
                                             f40(QString::fromUtf8(c.objetRendu)), f40(u"OK"_s)}))
                << c.date << " " << c.montant << " " << c.troisieme;
        } else {
            EXPECT_EQ(sortie().last().trimmed(), u"Annulé"_s);
        }
        if (boite) {
            ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.date << c.montant;
            EXPECT_EQ(MessageBoxes::shown()[0].text, refus);
            EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
            EXPECT_EQ(MessageBoxes::shown()[0].title, u"Attention"_s);
        } else {
            EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << c.date << c.montant;
        }
        MessageBoxes::reset();
    }
}

// "1500.756" was refused with "Saisie incomplète" although every box was
// filled, 13 digits went through to be stored as another figure, and 40
// zeros before 1500 reached the 40-character slot, which cut them to 0. Both
// dialogs take at the key what a stored amount keeps, refuse whole a paste
// that holds more, and hand back whole what they show; what is no amount is
// said so.
TEST_F(Dialogues, AmountsStopAtWhatAStoredAmountKeepsInBothDialogs)
{
    const struct {
        const char* texte;
        const char* tape;   // what the box holds once typed
        const char* colle;  // once pasted
        bool montant;       // what it holds reads as an amount
    } cas[] = {
        {"1234567890123", "123456789012", "", true},
        {"1500.756", "1500.75", "", true},
        {"0000000000000000000000000000000000000000"
         "1500",
         "000000000000", "", true},
        {"50000000000000000", "500000000000", "", true},
        {"-999999999999.999", "-999999999999.99", "", true},
        {"+1 500", "1500", "", true},
        {"1500.75", "1500.75", "1500.75", true},
        {"12-5", "12-5", "12-5", false},
        {"--5", "--5", "--5", false},
    };
    for (const bool salaire : {false, true}) {
        for (const bool colle : {false, true}) {
            for (const auto& c : cas) {
                SCOPED_TRACE(testing::Message()
                             << (salaire ? "MVM_F2 " : "MVM_FOND ") << (colle ? "pasted " : "typed ") << c.texte);
                const QString garde = QString::fromLatin1(colle ? c.colle : c.tape);
                // Nothing kept is incomplete; what does not read is no amount.
                const QString refus = garde.isEmpty() ? u"Saisie incomplète"_s
                                      : !c.montant    ? u"Montant incorrect"_s
                                                      : QString();
                if (!refus.isEmpty())
                    MessageBoxes::answer(mb::OK);
                montre(salaire, "0", "1", u"05/09/2026"_s, {}, {}, [&](WindowProbe& f) {
                    f.fill(u"Text1_2"_s, QString());
                    if (colle)
                        f.paste(u"Text1_2"_s, QString::fromLatin1(c.texte));
                    else
                        f.type(u"Text1_2"_s, QString::fromLatin1(c.texte));
                    EXPECT_EQ(f.text(u"Text1_2"_s), garde);
                    f.fill(u"Text1_3"_s, salaire ? u"2026"_s : u"Avance"_s);
                    f.click(u"Image1_2"_s);
                    if (!refus.isEmpty())
                        f.click(u"Image1_3"_s);
                });
                if (!refus.isEmpty()) {
                    EXPECT_EQ(MessageBoxes::texts(), QStringList{refus});
                    EXPECT_EQ(sortie().last().trimmed(), u"Annulé"_s);
                } else {
                    EXPECT_EQ(sortie().at(1).trimmed(), garde);
                    EXPECT_EQ(sortie().last().trimmed(), u"OK"_s);
                }
                MessageBoxes::reset();
            }
        }
    }
}

TEST_F(Dialogues, TheyOpenOnTheSlotsWithTheirTitleAndTheAmountSelected)
{
    const struct {
        bool salaire;
        const char* mode;
        const char* sorte;
        const char* titre;
    } titres[] = {
        {false, "0", "0", "Nouvelle Recette"},
        {false, "0", "1", "Nouvelle Dépense"},
        {false, "1", "0", "MODIFICATION (Recette)"},
        {false, "1", "1", "MODIFICATION (Dépense)"},
        {true, "0", "1", "Nouveau"},
        {true, "1", "1", "Modifier"},
    };
    for (const auto& t : titres) {
        montre(t.salaire, t.mode, t.sorte, u"02/09/2026"_s, u"1500.00"_s, u"Prêt"_s, [&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Label2"_s), QString::fromUtf8(t.titre));
            EXPECT_EQ(f.text(u"MVM_"_s + (t.salaire ? u"F2"_s : u"FOND"_s)), u" "_s);
            EXPECT_EQ(f.text(u"Text1_1"_s), u"02/09/2026"_s);
            EXPECT_EQ(f.text(u"Text1_2"_s), u"1500.00"_s);
            EXPECT_EQ(f.focused(), u"Text1_2"_s);
            // Typing replaces the amount handed in.
            f.type(u"Text1_2"_s, u"75"_s);
            EXPECT_EQ(f.text(u"Text1_2"_s), u"75"_s);
            if (!t.salaire) {
                EXPECT_EQ(f.text(u"Text1_3"_s), u"Prêt"_s);
            }
            f.click(u"Image1_3"_s);
        });
        // Cancelled: the answer alone, the slots as the caller set them.
        EXPECT_EQ(sortie(),
                  (QStringList{f40(u"02/09/2026"_s), f40(u"1500.00"_s), f40(u"Prêt"_s), f40(u"Annulé"_s)}));
    }
}

TEST_F(Dialogues, ASalaryProposesItsStoredPeriodOrItsDatesMonth)
{
    const struct {
        const char* mode;
        const char* date;
        const char* periode;
        const char* mois;
        const char* annee;
    } cas[] = {
        {"0", "11/12/2026", "", " Décembre", "2026"},
        // A correction keeps its stored period, untouched confirm rewrites it as it was.
        {"1", "02/09/2026", "8/2026", " Août", "2026"},
        {"1", "02/09/2026", "12/26", " Décembre", "26"},
        // A period that reads as none: the date's.
        {"1", "02/09/2026", "13/2026", " Septembre", "2026"},
        {"1", "02/09/2026", "Prime", " Septembre", "2026"},
        // A new salary proposes its date's, whatever the slot holds.
        {"0", "02/09/2026", "8/2026", " Septembre", "2026"},
    };
    for (const auto& c : cas) {
        montre(true, c.mode, "1", QString::fromLatin1(c.date), u"1500.00"_s, QString::fromLatin1(c.periode),
               [&](WindowProbe& f) {
                   EXPECT_EQ(f.list(u"Combo1"_s).size(), 12);
                   EXPECT_EQ(f.currentItem(u"Combo1"_s), QString::fromUtf8(c.mois)) << c.periode;
                   EXPECT_EQ(f.text(u"Text1_3"_s), QString::fromLatin1(c.annee)) << c.periode;
                   f.click(u"Image1_2"_s);
               });
        EXPECT_EQ(case_mouvement(cases::objet),
                  f40(u" %1/%2"_s.arg(mois_salaire().indexOf(QString::fromUtf8(c.mois)) + 1)
                          .arg(QString::fromLatin1(c.annee))));
    }
    // Another month chosen in the list goes into the period.
    montre(true, "0", "1", u"11/12/2026"_s, {}, {}, [&](WindowProbe& f) {
        f.fill(u"Text1_2"_s, u"1500"_s);
        f.find<QComboBox>(u"Combo1"_s)->setCurrentIndex(2);
        f.key(u"Text1_3"_s, Qt::Key_Return);
    });
    EXPECT_EQ(case_mouvement(cases::objet), f40(u" 3/2026"_s));
}

TEST_F(Dialogues, KeysMoveBetweenTheBoxesAndTheDesktopCloseCancels)
{
    montre(false, "0", "1", u"15/03/2024"_s, {}, {}, [&](WindowProbe& f) {
        f.key(u"Text1_2"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_3"_s);
        f.key(u"Text1_3"_s, Qt::Key_Up);
        EXPECT_EQ(f.focused(), u"Text1_2"_s);
        f.key(u"Text1_2"_s, Qt::Key_Up);
        EXPECT_EQ(f.focused(), u"Text1_1"_s);
        // Enter halfway through a date is refused; Backspace below seven characters empties it.
        f.fill(u"Text1_1"_s, u"1205"_s);
        f.key(u"Text1_1"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_1"_s);
        f.key(u"Text1_1"_s, Qt::Key_Backspace);
        EXPECT_EQ(f.text(u"Text1_1"_s), QString());
        f.fill(u"Text1_1"_s, u"12052026"_s);
        f.key(u"Text1_1"_s, Qt::Key_Backspace);
        EXPECT_EQ(f.text(u"Text1_1"_s), u"12/05/202"_s);
        f.type(u"Text1_1"_s, u"6"_s);
        f.key(u"Text1_1"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_2"_s);
        // One point; a comma makes it, a second is refused.
        f.fill(u"Text1_2"_s, u"1,5,.2a"_s);
        EXPECT_EQ(f.text(u"Text1_2"_s), u"1.52"_s);
        f.window()->close();
    });
    EXPECT_EQ(case_mouvement(cases::reponse).trimmed(), u"Annulé"_s);
    EXPECT_EQ(case_mouvement(cases::date).trimmed(), u"15/03/2024"_s);
}
