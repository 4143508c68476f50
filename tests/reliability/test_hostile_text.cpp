// Hostile text typed into every entry, search and filter box built so far, and
// printed on receipts and statements:
// quotes, %, _, *, --, ;, SQL words and Arabic are stored and found as typed,
// and no other row changes.

#include "accounts/windows/fenetres_comptes.h"
#include "data/annees.h"
#include "data/grand_livre.h"
#include "database/sqlite_functions.h"
#include "fees/windows/Sit_Soc.h"
#include "fees/windows/VersementsDossier.h"
#include "fees/windows/fenetres_frais.h"
#include "frame/commandes.h"
#include "frame/configuration.h"
#include "frame/connexion_annee.h"
#include "frame/mot_passe.h"
#include "frame/program_layout.h"
#include "frame/windows/fenetres_verrou.h"
#include "platform/record_file.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "register/windows/fenetres_registre.h"
#include "report/report_control.h"
#include "report/report_formula.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"
#include "years/classes.h"
#include "years/windows/Mecano.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What a user may type that SQL, LIKE, the formula reader or a file format
// could take for something else.
const char* const hostile[] = {
    "O'Brien",  "l''école", "50 %",   "a_b",   "%",          "_",           "*",
    "x*y?",     "--",       "a -- b", "x; y",  ";",          "' OR '1'='1", "DROP TABLE",
    "SELECT *", "\"q\"",    "\\",     "عائشة", "بن 'علي' %", "Œ%_é",        "  خ ; --  ",
};

// Converts a source literal from UTF-8, so the Arabic and accented hostile texts reach Qt as the
// characters written rather than as separate bytes.
QString text(const char* t)
{
    return QString::fromUtf8(t);
}

// What a box emptied holds of `text`: typed, `typed` (what its filter, its
// capitals and its width leave of it); pasted, all of it, or nothing when
// the box refused one of its characters, the paste refused whole.
QString held(const QString& typed, const QString& text, bool pasted)
{
    // Not pasted, the box keeps what its rules leave, so `typed` comes back as given. Pasted, the
    // box holds the whole text or nothing: `typed` comes back only when it is as long as `text`,
    // meaning nothing was dropped or cut, and otherwise the result is empty. Example: held("12",
    // "a1'2", true) compares 2 with 4 characters and gives an empty string; held("ABC", "abc",
    // true) gives "ABC".
    return !pasted || typed.size() == text.size() ? typed : QString();
}

// Every row of the year's classes, pupils and payments, and of INI, but the
// rows of `except` classes: what must not change.
class HostileText : public testsupport::YearTest {
protected:
    // Registers the windows of enregistre_fenetres_annees and enregistre_fenetres_verrou, then
    // builds three classes, each with one pupil per hostile text, so every name exists three
    // times. A separate connection to the control file then sets INI to three classes.
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_annees();
        enregistre_fenetres_verrou();
        etat().titre_fenetre = QStringLiteral("Velmora");
        // Class i is named Base i. Pupil names are cut at 20 characters, the same cut the name
        // checks below apply, and each pupil gets one payment of 1234 cents, so all totals are
        // equal.
        for (int i = 1; i <= 3; ++i) {
            const qint32 c = addClass(QStringLiteral("Base %1").arg(i), i, 1);
            for (const char* nom : hostile)
                addPayment(addPupil(c, text(nom).left(20)), platform::Money::fromCents(1234));
        }
        // The control database is opened on its own handle and closed at once; both the update and
        // the close must succeed, or the test stops before any window is driven.
        platform::Database control = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        ASSERT_TRUE(control.execute(QStringLiteral("UPDATE INI SET Nb_Classes = 3")).ok());
        ASSERT_TRUE(control.close().ok());
    }

    // Runs `sql` on the year database and flattens the result: the fields of a row are joined by
    // '|' and the rows by newlines, in query order. An empty result gives an empty string, so two
    // snapshots compare equal only when every row and field matches.
    QString rows(const QString& sql)
    {
        platform::Result<platform::Recordset> r = etat().base_annee.openQuery(sql);
        EXPECT_TRUE(r.ok());
        QStringList all;
        for (platform::Recordset& s = r.value(); !s.eof(); s.moveNext()) {
            QStringList v;
            for (int i = 0; i < s.fieldCount(); ++i)
                v.append(s.value(i).toString());
            all.append(v.join(QLatin1Char('|')));
        }
        return all.join(QLatin1Char('\n'));
    }

    // Snapshot of every row a test must leave alone: every class but the one numbered `except`,
    // plus all rows of EFFECTIF, Frais_Scol, F_Avances and PRESENTS. The five results are joined
    // in a fixed order, so comparing two calls shows any changed, added or removed row in those
    // tables.
    QString others(qint32 except)
    {
        return rows(QStringLiteral("SELECT * FROM DIVISIONS WHERE Num <> %1").arg(except)) +
               rows(QStringLiteral("SELECT * FROM EFFECTIF")) + rows(QStringLiteral("SELECT * FROM Frais_Scol")) +
               rows(QStringLiteral("SELECT * FROM F_Avances")) + rows(QStringLiteral("SELECT * FROM PRESENTS"));
    }

    // Opens the classes window from the main window's command.
    void classesWindow(ModalScript::ProbeDriver driver)
    {
        // The driver is queued for Form2 before the command runs, so it is in place when the
        // command shows the window; runScript then plays the command through.
        ModalScript::expect(QStringLiteral("Form2"), std::move(driver));
        testsupport::runScript(execute_commande(QStringLiteral("mnu_classes"), [] {}));
    }
};

// For each hostile text, a class is created through Form2, checked as stored, found by equality
// and by the commence prefix search, corrected to another hostile text and deleted. Every other
// row must match the snapshot taken before the window opened.
TEST_F(HostileText, ClassNamesAreStoredAndFoundAsTypedAndNothingElseMoves)
{
    openYear();
    for (const char* raw : hostile) {
        const QString denom = text(raw);
        const QString section = QStringLiteral("Section ") + denom;
        // The boxes hold 9 and 25 characters; the names are stored without outer blanks.
        const QString storedDenom = denom.left(longueur_denom).trimmed();
        // The long name puts the hostile text after a fixed prefix and is cut and trimmed like the
        // short one, so outer blanks such as those of "  خ ; --  " never reach the table.
        const QString storedSection = section.left(longueur_long_denom).trimmed();
        // The key DIVISIONS will give next is read before the window runs, so the snapshot can
        // leave out exactly the row about to be created.
        const qint32 next = qint32(etat().base_annee.nextKey(QStringLiteral("DIVISIONS")).value());
        const QString before = others(next);

        // The script clicks Image3_1, types the two names key by key into Text1 and Text4, then
        // clicks Image1_0 and Image3_3; the checks below expect this sequence to write the class
        // under `next`.
        classesWindow([&](WindowProbe& f) {
            f.click(QStringLiteral("Image3_1"));
            f.type(QStringLiteral("Text1"), denom);
            f.type(QStringLiteral("Text4"), section);
            f.click(QStringLiteral("Image1_0"));
            f.click(QStringLiteral("Image3_3"));
        });
        // A short name left empty after cutting and trimming must be refused: exactly one message
        // box and no row under the new key. MessageBoxes is reset so the next text counts from
        // zero.
        if (storedDenom.isEmpty()) {
            // Blanks only: refused as incomplete, nothing written.
            ASSERT_EQ(MessageBoxes::shown().size(), 1) << raw;
            EXPECT_FALSE(lit_classe(next).value().has_value()) << raw;
            MessageBoxes::reset();
            continue;
        }
        EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << raw;
        // lit_classe gives no value when the row is missing, so has_value tells "not written"
        // apart from "written wrongly".
        const std::optional<ClasseLue> c = lit_classe(next).value();
        ASSERT_TRUE(c.has_value()) << raw;
        // denom and a_denom both hold the short name exactly as cut and trimmed, with quotes, %, _
        // and Arabic unchanged.
        EXPECT_EQ(c->denom, storedDenom) << raw;
        EXPECT_EQ(c->a_denom, storedDenom) << raw;
        EXPECT_EQ(c->long_denom.value_or(QString()), storedSection) << raw;
        // Found by the equality and the prefix search of names.
        EXPECT_EQ(
            etat()
                .base_annee.scalar(QStringLiteral("SELECT count(*) FROM DIVISIONS WHERE denom = ?"), {storedDenom})
                .value()
                .toInt(),
            1)
            << raw;
        // commence(denom, ?) must return only the new class. Earlier hostile classes have been
        // deleted and the others are named Base 1 to Base 3, so a text such as "%" or "_" read as
        // a wildcard would also return those, and group_concat would list several numbers.
        EXPECT_EQ(etat()
                      .base_annee
                      .scalar(QStringLiteral("SELECT group_concat(Num) FROM DIVISIONS WHERE commence(denom, ?)"),
                              {storedDenom})
                      .value()
                      .toString(),
                  QString::number(next))
            << raw;
        // Nothing outside the new row moved since the snapshot taken before the window opened.
        EXPECT_EQ(others(next), before) << raw;

        // Corrected to another hostile text: the same row, nothing else.
        const QString again = (text(raw) + QStringLiteral("'%")).left(longueur_denom).trimmed();
        // The correction appends a quote and a percent sign before cutting, so "a_b" becomes
        // "a_b'%". It must land in the same row.
        ASSERT_TRUE(corrige_classe(next, again, storedSection).ok());
        EXPECT_EQ(lit_classe(next).value()->denom, again) << raw;
        EXPECT_EQ(others(next), before) << raw;
        // Deleting the class restores the table, so each text starts from the same rows and the
        // snapshot again covers everything but the new key.
        ASSERT_EQ(supprime_division(next).value(), Suppression::Faite);
    }
}

// Each pupil name is written into a selection formula as a quoted literal and parsed into SQL with
// bound parameters; it must select only the three pupils that carry it. The same name used as a
// commence prefix must count exactly the pupils whose names start with it.
TEST_F(HostileText, PupilNamesAreFoundByTheSelectionFormulaAndThePrefixSearch)
{
    openYear();
    const QStringList fields = etat().base_annee.fieldNames(QStringLiteral("EFFECTIF")).value();
    for (const char* raw : hostile) {
        const QString nom = text(raw).left(20);
        QString quoted = nom;
        // Single quotes are doubled for the formula's string literal: "O'Brien" becomes O''Brien
        // inside the quotes, and "l''école" becomes l''''école.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        // parseSelectionFormula turns the formula into a WHERE fragment plus its parameter list,
        // checked against EFFECTIF's field names; the second condition also requires sortie to
        // equal '-'.
        const platform::Result<platform::SqlCondition> c = platform::parseSelectionFormula(
            QStringLiteral("{Effectif.nom} = '") + quoted + QStringLiteral("' and {Effectif.sortie} = '-'"),
            QStringLiteral("EFFECTIF"), fields);
        ASSERT_TRUE(c.ok()) << raw << ": " << c.error().description.toStdString();
        // Names are joined with '¤', a character no hostile text contains, so the three matches
        // compare as one string.
        const QString found =
            etat()
                .base_annee
                .scalar(QStringLiteral("SELECT group_concat(nom, '¤') FROM EFFECTIF WHERE ") + c.value().sql,
                        c.value().parameters)
                .value()
                .toString();
        // One pupil of each of the three classes holds this name, and no other.
        EXPECT_EQ(found, QStringList({nom, nom, nom}).join(QString::fromUtf8("¤"))) << raw;

        // % and _ are no wildcards: only names that begin with the typed text.
        const int expected =
            int(std::count_if(std::begin(hostile), std::end(hostile),
                              [&](const char* other) {
                                  // The prefix test runs in C++ on the same cut names with case
                                  // folding and is multiplied by 3 for the three classes. Example:
                                  // for "%" only "%" itself starts with it, so 3 pupils are
                                  // expected, not all 63 as a wildcard reading would give.
                                  return text(other).left(20).toCaseFolded().startsWith(nom.toCaseFolded());
                              })) *
            3;
        // commence gets the name as a bound parameter, so the count tests how the function itself
        // treats %, _ and quotes.
        EXPECT_EQ(
            etat()
                .base_annee.scalar(QStringLiteral("SELECT count(*) FROM EFFECTIF WHERE commence(nom, ?)"), {nom})
                .value()
                .toInt(),
            expected)
            << raw;
    }
}

// Sit_Soc's Grid1 must list the pupil names in compareText order when it opens. The order must
// hold after clicks on Image1_5, Option1_1 and Image3_8 and on a row of Grid3, with no message box
// and no changed row.
TEST_F(HostileText, PupilNamesListAndSortInTheFeesWindowAsTyped)
{
    enregistre_fenetres_frais();
    openYear();
    // Equal totals: by amount, the names decide as they do by name.
    QStringList attendus;
    for (const char* nom : hostile)
        attendus.append(text(nom).left(20));
    // stable_sort keeps texts that compareText finds equal in hostile-array order, which is the
    // order the grid is expected to keep for ties.
    std::stable_sort(attendus.begin(), attendus.end(),
                     [](const QString& a, const QString& b) { return platform::compareText(a, b) < 0; });
    // Each expected cell starts with one blank, matching the form the test expects in Grid1's
    // first column.
    for (QString& nom : attendus)
        nom.prepend(QLatin1Char(' '));
    const QString before = others(0);
    ModalScript::expect(QStringLiteral("Sit_Soc"), [&](WindowProbe& f) {
        EXPECT_EQ(f.column(QStringLiteral("Grid1"), 1), attendus);
        f.click(QStringLiteral("Image1_5"));
        f.click(QStringLiteral("Option1_1"));
        f.click(QStringLiteral("Image3_8"));
        EXPECT_EQ(f.column(QStringLiteral("Grid1"), 1), attendus);
        f.clickRow(QStringLiteral("Grid3"), 2);
        EXPECT_EQ(f.column(QStringLiteral("Grid1"), 1), attendus);
        f.click(QStringLiteral("Image1_2"));
    });
    // The window is opened through the mnu_Aides command, and the script queued above runs while
    // it is shown.
    testsupport::runScript(execute_commande(QStringLiteral("mnu_Aides"), [] {}));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(others(0), before);
}

// In Sit_Soc, each hostile text is typed and then pasted into the amount box and filled into the
// date box. A valid payment is then saved with the hostile text as its object, which must be
// stored cut and trimmed; no other payment, pupil, advance or presence row may change.
TEST_F(HostileText, PaymentEntryBoxesKeepWhatTheirFiltersAllowAndStoreTheObjectAsTyped)
{
    enregistre_fenetres_frais();
    openYear();
    // Template for all rows of a table but one key: %1 is the table, %2 the key column and %3 the
    // key value, filled by successive arg calls.
    const QString rowsOf = QStringLiteral("SELECT * FROM %1 WHERE %2 <> %3");
    ModalScript::expect(QStringLiteral("Sit_Soc"), [&](WindowProbe& f) {
        for (const char* raw : hostile) {
            const QString typed = text(raw);
            // Each pass reopens row 0 of Grid1; the pupil number is read back from the window
            // instead of being assumed.
            f.doubleClickRow(QStringLiteral("Grid1"), 0);
            const qint32 eleve = qobject_cast<Sit_Soc*>(f.window())->eleve_de_ligne(0);
            f.click(QStringLiteral("Image3_2"));
            // The receipt number is read from Label1_21 after Image3_2 and later used to find the
            // saved payment.
            const qint64 recu = f.text(QStringLiteral("Label1_21")).trimmed().toLongLong();
            // The amount box keeps digits, "-" and one point; the date box only a date's keys.
            QString allowed;
            // Expected content of the amount box: digits, minus signs and only the first point,
            // cut at 10. Example: "50 %" plus the suffix reads "50 %1';.-2." and keeps "501.-2";
            // the last point is dropped because one is already kept.
            for (const QChar c : typed + QStringLiteral("1';.-2."))
                if (c.isDigit() || c == QLatin1Char('-') || (c == QLatin1Char('.') && !allowed.contains(c)))
                    allowed += c;
            f.fill(QStringLiteral("Text1_1"), QString());
            f.type(QStringLiteral("Text1_1"), typed + QStringLiteral("1';.-2."));
            EXPECT_EQ(f.text(QStringLiteral("Text1_1")), allowed.left(10)) << raw;
            // Pasted, the quote and the semicolon refuse it whole.
            f.fill(QStringLiteral("Text1_1"), QString());
            // The suffix always brings a quote and a semicolon, so every paste here must leave the
            // amount box empty.
            f.paste(QStringLiteral("Text1_1"), typed + QStringLiteral("1';.-2."));
            EXPECT_EQ(f.text(QStringLiteral("Text1_1")), QString()) << raw;
            // fill sets the date box in one step; whatever stays must be digits or slashes only,
            // whichever hostile text was offered.
            f.fill(QStringLiteral("Text1_0"), typed);
            for (const QChar c : f.text(QStringLiteral("Text1_0")))
                EXPECT_TRUE(c.isDigit() || c == QLatin1Char('/')) << raw;
            // A valid date and amount replace the hostile input so the save can go through; only
            // the object, Text1_2, keeps the hostile text.
            f.fill(QStringLiteral("Text1_0"), QStringLiteral("02102023"));
            f.fill(QStringLiteral("Text1_1"), QStringLiteral("15"));
            f.fill(QStringLiteral("Text1_2"), typed);
            // This local snapshot hides the member others. It leaves out the receipt about to be
            // written and the pupil it belongs to.
            const QString others =
                rows(rowsOf.arg(QStringLiteral("Frais_Scol"), QStringLiteral("Num_recu")).arg(recu)) +
                rows(rowsOf.arg(QStringLiteral("EFFECTIF"), QStringLiteral("Num")).arg(eleve)) +
                rows(QStringLiteral("SELECT * FROM F_Avances")) + rows(QStringLiteral("SELECT * FROM PRESENTS"));
            // The success box is answered OK in advance; the Image3_0 click must then show exactly
            // one box with the success text.
            MessageBoxes::answer(platform::mb::OK);
            f.click(QStringLiteral("Image3_0"));
            ASSERT_EQ(MessageBoxes::shown().size(), 1) << raw;
            EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Versement enregistré avec succès")) << raw;
            MessageBoxes::reset();
            // The object is stored cut at 25 and trimmed, so "  خ ; --  " is stored as "خ ; --"
            // and "' OR '1'='1" unchanged.
            EXPECT_EQ(
                etat()
                    .base_annee.scalar(QStringLiteral("SELECT Objet FROM Frais_Scol WHERE Num_recu = ?"), {recu})
                    .value()
                    .toString(),
                typed.left(25).trimmed())
                << raw;
            // The same four queries as the snapshot, joined in the same order, so any difference
            // points to a row outside the new payment and its pupil.
            EXPECT_EQ(rows(rowsOf.arg(QStringLiteral("Frais_Scol"), QStringLiteral("Num_recu")).arg(recu)) +
                          rows(rowsOf.arg(QStringLiteral("EFFECTIF"), QStringLiteral("Num")).arg(eleve)) +
                          rows(QStringLiteral("SELECT * FROM F_Avances")) +
                          rows(QStringLiteral("SELECT * FROM PRESENTS")),
                      others)
                << raw;
        }
        f.click(QStringLiteral("Image1_2"));
    });
    testsupport::runScript(execute_commande(QStringLiteral("mnu_Aides"), [] {}));
    // After all 21 saves, verifie_totaux must report nothing.
    EXPECT_TRUE(verifie_totaux(etat().base_annee).value().empty());
}

// Six hostile passwords are set in turn through New_MPS. Each save must change only the last of
// the 11 records of the configuration file, and the record read back must accept the typed
// password and refuse it with one more character.
TEST_F(HostileText, PasswordsAreStoredAndAcceptedAsTyped)
{
    EtatPartage& e = etat();
    e.fichier_config = path(QStringLiteral("Velmora.cfg"));
    // The 11 records are loaded into config_brute first, so the window starts from the file's
    // current content.
    const platform::Result<platform::RecordsRead> start = platform::readRecords(e.fichier_config, 11);
    ASSERT_TRUE(start.ok());
    for (size_t i = 0; i < 11; ++i)
        e.config_brute[i] = start.value().records[i];

    QString current;  // the level-2 password now stored
    // Each change hashes slowly on purpose: a few texts of each kind.
    for (const char* raw : {"O'Brien", "50 %_*", "' OR '1'", "x; --y", "\"q\"\\", "بن 'علي'"}) {
        // Cut at 8 characters: "' OR '1'" keeps exactly 8, and "x; --y" fits whole.
        const QString typed = text(raw).left(8);
        const QByteArray before = readFile(QStringLiteral("Velmora.cfg"));
        MessageBoxes::answer(platform::mb::OK);
        ModalScript::expect(QStringLiteral("New_MPS"), [&](WindowProbe& f) {
            f.clickTab(QStringLiteral("SSTab1"), 1);
            // Text2_1 gets the current password, which is empty on the first pass, and Text2_2 and
            // Text2_3 get the new one twice; Return in the last box submits.
            const QString texts[3] = {current, typed, typed};
            for (int i = 1; i <= 3; ++i)
                f.type(QStringLiteral("Text2_%1").arg(i), texts[i - 1]);
            f.key(QStringLiteral("Text2_3"), Qt::Key_Return);
        });
        testsupport::runScript(platform::showWindow(QStringLiteral("New_MPS")));
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << raw;
        EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Sauvegarde effectuée avec succès")) << raw;
        MessageBoxes::reset();

        // Only record 11 changed; a new start reads back a lock that the typed text opens.
        const QByteArray after = readFile(QStringLiteral("Velmora.cfg"));
        // The file keeps its size, so the change rewrote record 11 in place instead of appending.
        ASSERT_EQ(after.size(), before.size());
        // The first 10 records, 10 × RecordBytes bytes, are unchanged byte for byte.
        EXPECT_EQ(after.left(10 * platform::RecordBytes), before.left(10 * platform::RecordBytes)) << raw;
        // Record 11, at index 10, is decoded and trimmed to give the stored lock that
        // mot_passe_accepte checks.
        const QString stored =
            decode_enregistrement(platform::readRecords(e.fichier_config, 11).value().records[10], 7).trimmed();
        EXPECT_TRUE(mot_passe_accepte(stored, typed)) << raw;
        // One extra character must be refused, so the check cannot pass on a mere prefix.
        EXPECT_FALSE(mot_passe_accepte(stored, typed + QLatin1Char('x'))) << raw;
        // The new password becomes the old one that the next pass must type.
        current = typed;
    }
}

// What a box with capitals keeps of a typed text: every small letter a to z
// made a capital, or only while the box is still blank.
QString capitals(const QString& typed, bool firstLetterOnly)
{
    // Builds the expected box text one character at a time, in the order keys reach a box.
    QString box;
    for (const QChar c : typed) {
        // In first-letter mode, only characters added while the box is still blank are changed:
        // capitals("ab cd", true) gives "Ab cd", and capitals(" x", true) gives " X", because the
        // leading blank keeps the box blank.
        const bool transform = !firstLetterOnly || box.trimmed().isEmpty();
        // Only ASCII a to z are raised; é, Œ and Arabic letters pass unchanged, so
        // capitals("l''école", false) gives "L''éCOLE".
        box += transform && c >= QLatin1Char('a') && c <= QLatin1Char('z') ? c.toUpper() : c;
    }
    return box;
}

// In Form3, each hostile text is typed and then pasted into seven text boxes and the number box,
// and a pupil is registered. The new row must hold what each box kept, the rest of the year must
// not change, and the first class's count must rise by one per registration.
TEST_F(HostileText, PupilsTypedOrPastedAreStoredAsTheBoxesHoldThemAndNothingElseMoves)
{
    enregistre_fenetres_registre();
    openYear();
    etat().nombre_classes = 3;
    // Registrations are expected to go to the class with the smallest number, whose Nombre is
    // checked at the end.
    const qint32 classe =
        qint32(etat().base_annee.scalar(QStringLiteral("SELECT min(Num) FROM DIVISIONS")).value().toInt());
    // Snapshot without the new pupil's EFFECTIF and PRESENTS rows. DIVISIONS is read without
    // Nombre, the column the final check expects to grow with each registration.
    const auto stored = [this](qint32 except) {
        return rows(QStringLiteral("SELECT * FROM EFFECTIF WHERE Num <> %1").arg(except)) +
               rows(QStringLiteral("SELECT * FROM PRESENTS WHERE Num <> %1").arg(except)) +
               rows(QStringLiteral("SELECT Num, denom, a_denom, total_versem, total_avance FROM DIVISIONS")) +
               rows(QStringLiteral("SELECT * FROM Frais_Scol")) + rows(QStringLiteral("SELECT * FROM F_Avances"));
    };
    // Each of the seven boxes receives the hostile text, a blank and the box's own name, so a
    // value written to the wrong field shows up.
    const QString boxes[] = {QStringLiteral("Text1_0"), QStringLiteral("Text1_1"), QStringLiteral("Text1_2"),
                             QStringLiteral("Text4_0"), QStringLiteral("Text4_1"), QStringLiteral("Text4_2"),
                             QStringLiteral("Text1_4")};
    // Image4_0 is clicked once, and all 42 registrations happen in this one opening of Form3.
    ModalScript::expect(QStringLiteral("Form3"), [&](WindowProbe& f) {
        f.click(QStringLiteral("Image4_0"));
        for (const char* raw : hostile) {
            // Each text is entered twice, typed key by key and then pasted whole, and each pass
            // registers a new pupil: 42 registrations for the 21 texts.
            for (const bool pasted : {false, true}) {
                const QString t = text(raw);
                // The key the new pupil will get is read before saving, so the snapshot and the
                // checks both address that row.
                const qint32 next = qint32(etat().base_annee.nextKey(QStringLiteral("EFFECTIF")).value());
                const QString before = stored(next);
                for (const QString& box : boxes) {
                    f.fill(box, QString());
                    if (pasted)
                        f.paste(box, t + QStringLiteral(" ") + box);
                    else
                        f.type(box, t + QStringLiteral(" ") + box);
                }
                // The digits of a hostile text, and no other character, reach the number.
                const QString typedNumber = t + QStringLiteral("1';--2");
                // Only ASCII digits are expected to reach the number box; isDigit alone would also
                // accept digits of other scripts.
                QString digits;
                for (const QChar c : typedNumber)
                    if (c.isDigit() && c.unicode() < 128)
                        digits += c;
                f.fill(QStringLiteral("Text2_7"), QString());
                if (pasted)
                    f.paste(QStringLiteral("Text2_7"), typedNumber);
                else
                    f.type(QStringLiteral("Text2_7"), typedNumber);
                // Typed, the box keeps up to 5 digits. Pasted, the quote in the suffix makes held
                // expect an empty box.
                EXPECT_EQ(f.text(QStringLiteral("Text2_7")), held(digits.left(5), typedNumber, pasted)) << raw;
                // Replaced by next + 1000, a value unique to this pupil, which is expected back as
                // insc.
                f.fill(QStringLiteral("Text2_7"), QString::number(next + 1000));
                // image1_0 saves; no message box may appear, and if one does its text is printed
                // with the failing input.
                f.click(QStringLiteral("image1_0"));
                ASSERT_TRUE(MessageBoxes::shown().isEmpty())
                    << raw << " " << MessageBoxes::shown()[0].text.toStdString();

                // Names trimmed, places and telephone as the boxes hold them, each cut at its box.
                const auto dans = [&](const QString& box, const QString& tenu) {
                    return held(tenu, t + QStringLiteral(" ") + box, pasted);
                };
                // nom raises every letter and is cut at 20; prenom and lieu raise only their first
                // letter.
                const QString nom = dans(u"Text1_0"_s, capitals(t + QStringLiteral(" Text1_0"), false).left(20));
                const QString prenom = dans(u"Text1_1"_s, capitals(t + QStringLiteral(" Text1_1"), true).left(20));
                const QString lieu = dans(u"Text1_2"_s, capitals(t + QStringLiteral(" Text1_2"), true).left(20));
                // Expected column by column: nom, prenom, a_Nom and a_Prenom trimmed; lieu, a_lieu
                // and telephone1 as the boxes hold them, with telephone1 cut at 15; insc is the
                // number set above. Example: pasted, "' OR '1'='1 Text1_4" has 19 characters, more
                // than 15, so telephone1 is expected empty.
                const QStringList expected = {
                    nom.trimmed(),
                    prenom.trimmed(),
                    lieu,
                    dans(u"Text4_0"_s, (t + QStringLiteral(" Text4_0")).left(20)).trimmed(),
                    dans(u"Text4_1"_s, (t + QStringLiteral(" Text4_1")).left(20)).trimmed(),
                    dans(u"Text4_2"_s, (t + QStringLiteral(" Text4_2")).left(20)),
                    dans(u"Text1_4"_s, (t + QStringLiteral(" Text1_4")).left(15)),
                    QString::number(next + 1000)};
                EXPECT_EQ(
                    rows(QStringLiteral("SELECT nom, prenom, lieu, a_Nom, a_Prenom, a_lieu, telephone1, insc "
                                        "FROM EFFECTIF WHERE Num = %1")
                             .arg(next)),
                    expected.join(QLatin1Char('|')))
                    << raw << (pasted ? " pasted" : "");
                // The stored name is found again through a bound parameter, so its quotes and
                // wildcards match only themselves.
                EXPECT_EQ(etat()
                              .base_annee
                              .scalar(QStringLiteral("SELECT count(*) FROM EFFECTIF WHERE nom = ? AND Num = ?"),
                                      {nom.trimmed(), next})
                              .value()
                              .toInt(),
                          1)
                    << raw;
                EXPECT_EQ(stored(next), before) << raw;
            }
        }
        f.click(QStringLiteral("image1_1"));
        f.click(QStringLiteral("Image3_2"));
    });
    testsupport::runScript(execute_commande(QStringLiteral("mnu_insc"), {}));
    // Each class has 21 pupils from SetUp, and two registrations per hostile text add 42, giving
    // 21 × 2 + 21 = 63 in the first class.
    EXPECT_EQ(etat()
                  .base_annee.scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {classe})
                  .value()
                  .toInt(),
              int(std::size(hostile)) * 2 + int(std::size(hostile)));
}

// Fixture for the first-start window, built on InstallationTest with the year windows registered.
// The test body opens the control database itself, so TearDown has to release it.
class HostileTextFirstStart : public testsupport::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        enregistre_fenetres_annees();
    }
    void TearDown() override
    {
        // The INI query is dropped before the database is closed, and only then does the base
        // TearDown run.
        etat().requete_ini = {};
        (void)etat().base_annee.close();
        InstallationTest::TearDown();
    }
};

// In F_Init, four count boxes must keep only the ASCII digits of whatever is filled in, up to
// their maximum length, and refuse a paste that holds any other character. Leaving the window must
// create no year.
TEST_F(HostileTextFirstStart, CountBoxesKeepOnlyTheDigitsTyped)
{
    EtatPartage& e = etat();
    // F_Init works from requete_ini, so the control database and the ordered INI query are opened
    // before the window.
    e.base_annee = e.espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
    e.requete_ini = e.base_annee.openQuery(QStringLiteral("select * from INI order by annee")).value();
    ModalScript::expect(QStringLiteral("F_Init"), [](WindowProbe& f) {
        for (const char* raw : {"Text3", "TextP_1", "Text1_4", "Text2_0"}) {
            const QString name = QString::fromLatin1(raw);
            // Each box's width is read from its QLineEdit, so the expected text follows whatever
            // maximum the window sets.
            const int width = f.find<QLineEdit>(name)->maxLength();
            for (const char* t : hostile) {
                // The suffix always adds a quote, a semicolon and two dashes, so no filled text
                // consists of digits alone.
                const QString typed = text(t) + QStringLiteral("1';--2");
                QString digits;
                for (const QChar c : typed)
                    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                        digits += c;
                // Typed, then pasted: the same digits stay.
                f.fill(name, typed);
                // When filled, refused characters drop out: "50 %" plus the suffix keeps "5012",
                // cut at the box width.
                EXPECT_EQ(f.text(name), digits.left(width)) << raw << " " << t;
                f.fill(name, QString());
                f.paste(name, typed);
                // held compares the digit count with the full text length, and they never match
                // here, so every paste is expected to leave the box empty.
                EXPECT_EQ(f.text(name), held(digits.left(width), typed, true)) << raw << " " << t << " pasted";
            }
        }
        // Unloading the window ends its script, so showWindow can return.
        qobject_cast<platform::Form*>(f.window())->unload();
    });
    // showWindow must return true once the script ends. flushDeletes then destroys the window
    // before the queued scripts are verified.
    EXPECT_TRUE(platform::showWindow(QStringLiteral("F_Init")));
    testsupport::flushDeletes();
    ModalScript::verifyAndReset();
    e.requete_ini = {};
    ASSERT_TRUE(e.base_annee.close().ok());
    e.base_annee = {};
    // Nothing was made.
    platform::Database c = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), true).value();
    // No year is listed in INI and no year file exists on disk, so leaving F_Init after hostile
    // input created nothing.
    EXPECT_TRUE(liste_annees(c).value().empty());
    EXPECT_TRUE(c.close().ok());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("F2023_24.mdb"))));
}

}  // namespace

namespace {

// What a reader sees: the marks that keep figures and fields in order are not shown.
QString lu(QString texte)
{
    // Unicode direction marks: LRM, RLM, the embeddings and overrides from U+202A to U+202E, and
    // the isolates from U+2066 to U+2069. Removing them lets checks on printed text compare
    // letters only, whatever marks surround Arabic runs or figures.
    static const QRegularExpression marques(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    // texte is taken by value, so remove changes only the copy.
    return texte.remove(marques);
}

// In Sit_Soc, two signer lines receive each hostile text with HTML markup added. Both must keep
// every character but the double quote, and the printed receipt must show them as typed; the class
// statement must then print every pupil name.
TEST_F(HostileText, SignerLinesAndNamesPrintAsTypedButTheDoubleQuote)
{
    enregistre_fenetres_frais();
    openYear();
    platform::ReportCapture capture;
    ModalScript::expect(QStringLiteral("Sit_Soc"), [&](WindowProbe& f) {
        f.doubleClickRow(QStringLiteral("Grid1"), 0);
        f.click(QStringLiteral("Image3_6"));
        for (const char* raw : hostile) {
            // The markup " <b>&amp;</b>" is appended so the report must print it as text rather
            // than interpret it.
            const QString typed = text(raw) + QStringLiteral(" <b>&amp;</b>");
            QString kept = typed;
            // The expected content drops only '"', the one character the boxes refuse.
            kept.remove(QLatin1Char('"'));
            f.fill(QStringLiteral("Text12_3"), typed);
            f.fill(QStringLiteral("Text12_4"), QString());
            // Text12_4 receives a paste. By held, a text with a double quote such as "\"q\""
            // leaves it empty, and any other text is kept whole.
            f.paste(QStringLiteral("Text12_4"), typed);
            EXPECT_EQ(f.text(QStringLiteral("Text12_3")), kept) << raw;
            EXPECT_EQ(f.text(QStringLiteral("Text12_4")), held(kept, typed, true)) << raw;
            // Image4_0 prints, and the capture's last report gives both its header field ch16 and
            // its laid-out text.
            f.click(QStringLiteral("Image4_0"));
            // ch16 holds the first signer line, trimmed.
            EXPECT_EQ(capture.last()->data().headerText(QStringLiteral("ch16")), kept.trimmed()) << raw;
            // The page lays runs of blanks out as one.
            EXPECT_TRUE(lu(capture.last()->text()).contains(kept.simplified())) << raw;
        }
        f.click(QStringLiteral("Image4_1"));
        f.click(QStringLiteral("Image3_5"));
        // The class statement lists the names as typed.
        f.click(QStringLiteral("Image1_1"));
        const QString printed = lu(capture.last()->text());
        // Each name is looked for cut at 20 and with runs of blanks made single.
        for (const char* raw : hostile)
            EXPECT_TRUE(printed.contains(text(raw).left(20).simplified())) << raw;
        f.click(QStringLiteral("Image1_2"));
    });
    testsupport::runScript(execute_commande(QStringLiteral("mnu_Aides"), [] {}));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

}  // namespace

// Through maj, the first pupil of the first class is edited 42 times, each hostile text typed and
// then pasted into every box. Each field must hold what its box kept, Obs must hold the text
// itself, and no other row may change.
TEST_F(HostileText, DossiersTypedOrPastedAreStoredAsTheBoxesHoldThemAndNothingElseMoves)
{
    enregistre_fenetres_registre();
    openYear();
    EtatPartage& e = etat();
    const qint32 classe =
        qint32(e.base_annee.scalar(QStringLiteral("SELECT min(Num) FROM DIVISIONS")).value().toInt());
    const qint32 num =
        qint32(e.base_annee.scalar(QStringLiteral("SELECT min(Num) FROM EFFECTIF WHERE classe = ?"), {classe})
                   .value()
                   .toInt());
    // The snapshot leaves out only that pupil's EFFECTIF row. It is taken once, since every other
    // row must stay as it is through all passes.
    const auto stored = [&] {
        return rows(QStringLiteral("SELECT * FROM EFFECTIF WHERE Num <> %1").arg(num)) +
               rows(QStringLiteral("SELECT * FROM PRESENTS")) + rows(QStringLiteral("SELECT * FROM DIVISIONS")) +
               rows(QStringLiteral("SELECT * FROM Frais_Scol")) + rows(QStringLiteral("SELECT * FROM F_Avances"));
    };
    // Describes one box of maj: its name, the EFFECTIF column it feeds, the length it keeps, its
    // capital mode, and whether it is filled after Image1_0 (parents) or after Image1_1.
    struct Boite {
        const char* nom;
        const char* champ;
        int longueur;
        int capitales;  // 0 none, 1 every letter, 2 the first one
        bool parents;
    };
    const Boite boites[] = {
        {"Text2_1", "nom", 20, 1, false},      {"Text2_2", "prenom", 20, 2, false},
        {"Text2_3", "lieu", 15, 2, false},     {"Text1_1", "a_Nom", 20, 0, false},
        {"Text1_2", "a_Prenom", 20, 0, false}, {"Text1_3", "a_lieu", 15, 0, false},
        {"Text3_0", "pere", 20, 0, true},      {"Text3_1", "prof_p", 15, 0, true},
        {"Text3_2", "mere", 20, 0, true},      {"Text3_3", "prof_m", 15, 0, true},
        {"Text3_4", "adresse1", 30, 0, true},  {"Text3_5", "adresse2", 30, 0, true},
    };
    const QString before = stored();
    for (const char* raw : hostile) {
        for (const bool pasted : {false, true}) {
            const QString t = text(raw);
            // Empties the box, then types or pastes according to the current pass.
            const auto entre = [&](WindowProbe& f, const QString& box, const QString& s) {
                f.fill(box, QString());
                if (pasted)
                    f.paste(box, s);
                else
                    f.type(box, s);
            };
            // The current class and pupil are set again before each opening of maj.
            e.classe_courante = classe;
            e.eleve_courant = num;
            // The order is Image1_0, the parent boxes, the telephone and Obs, then Image1_1, the
            // remaining boxes, and Image3_6.
            ModalScript::expect(QStringLiteral("maj"), [&](WindowProbe& f) {
                f.click(QStringLiteral("Image1_0"));
                for (const Boite& b : boites)
                    if (b.parents)
                        entre(f, QString::fromLatin1(b.nom), t + QLatin1Char(' ') + QString::fromLatin1(b.nom));
                // The telephone box gets the hostile text plus a quote, a semicolon and dashes.
                entre(f, QStringLiteral("Text3_7"), t + QStringLiteral("1';--2"));
                // Obs is a QPlainTextEdit, cleared through Qt and always typed, never pasted, so
                // it must store the text exactly.
                f.find<QPlainTextEdit>(QStringLiteral("Text3_8"))->clear();
                f.type(QStringLiteral("Text3_8"), t);
                f.click(QStringLiteral("Image1_1"));
                for (const Boite& b : boites)
                    if (!b.parents)
                        entre(f, QString::fromLatin1(b.nom), t + QLatin1Char(' ') + QString::fromLatin1(b.nom));
                f.click(QStringLiteral("Image3_6"));
            });
            testsupport::runScript(platform::showWindow(QStringLiteral("maj")));
            ASSERT_TRUE(MessageBoxes::shown().isEmpty())
                << raw << " " << MessageBoxes::shown()[0].text.toStdString();
            for (const Boite& b : boites) {
                const QString typed = t + QLatin1Char(' ') + QString::fromLatin1(b.nom);
                // Capital mode 0 keeps the text, 1 raises every letter and 2 only the first. The
                // result is cut at the box length and emptied by held when a paste was longer.
                // Example: pasted, "' OR '1'='1 Text2_3" has 19 characters, more than lieu's 15,
                // so lieu is expected empty.
                const QString tenu =
                    held((b.capitales == 0 ? typed : capitals(typed, b.capitales == 2)).left(b.longueur), typed,
                         pasted);
                EXPECT_EQ(
                    e.base_annee
                        .scalar(
                            QStringLiteral("SELECT %1 FROM EFFECTIF WHERE Num = ?").arg(QLatin1String(b.champ)),
                            {num})
                        .value()
                        .toString(),
                    tenu)
                    << raw << " " << b.nom;
            }
            // Only ASCII digits, cut at 15; when pasted, the quote makes held expect an empty
            // telephone2.
            QString digits;
            for (const QChar c : t + QStringLiteral("1';--2"))
                if (c.isDigit() && c.unicode() < 128)
                    digits += c;
            EXPECT_EQ(e.base_annee.scalar(QStringLiteral("SELECT telephone2 FROM EFFECTIF WHERE Num = ?"), {num})
                          .value()
                          .toString(),
                      held(digits.left(15), t + QStringLiteral("1';--2"), pasted))
                << raw;
            // Obs is expected to equal the untrimmed text, blanks included.
            EXPECT_EQ(e.base_annee.scalar(QStringLiteral("SELECT Obs FROM EFFECTIF WHERE Num = ?"), {num})
                          .value()
                          .toString(),
                      t)
                << raw;
            EXPECT_EQ(stored(), before) << raw;
        }
    }
}

// In Form4, each hostile text is searched by name, typed and then pasted, and the grid must list
// exactly the pupils whose names start with it, three per name. The date box must reject other
// characters, the first-name search must run, and no row may change.
TEST_F(HostileText, QuickSearchBoxesFindNamesAsTypedOrPastedAndWriteNothing)
{
    enregistre_fenetres_registre();
    openYear();
    const QString before = others(0);
    ModalScript::expect(QStringLiteral("Form4"), [&](WindowProbe& f) {
        for (const char* raw : hostile) {
            const QString typed = text(raw);
            const QString criterion = typed.left(20).trimmed();
            QStringList expected;
            for (const char* other : hostile) {
                const QString nom = text(other).left(20);
                // A name is expected when startsWithText finds that it begins with the trimmed
                // criterion. It is added three times, once per class, with the grid's leading
                // blank, and the list is sorted so that grid order does not matter.
                if (platform::startsWithText(nom, criterion))
                    expected << QStringLiteral(" ") + nom << QStringLiteral(" ") + nom
                             << QStringLiteral(" ") + nom;
            }
            expected.sort();
            for (const bool pasted : {false, true}) {
                f.click(QStringLiteral("Image3_0"));  // "Autre Choix" (nothing while disabled)
                // The date box keeps only what a date holds, and is emptied before
                // the focus leaves it.
                f.fill(QStringLiteral("Text3_2"), QString());
                if (pasted)
                    f.paste(QStringLiteral("Text3_2"), typed);
                else
                    f.type(QStringLiteral("Text3_2"), typed);
                // Static, so the pattern is compiled once; it matches an empty text or digits and
                // slashes only.
                static const QRegularExpression date(QStringLiteral("^[0-9/]*$"));
                EXPECT_TRUE(date.match(f.text(QStringLiteral("Text3_2"))).hasMatch()) << raw;
                f.fill(QStringLiteral("Text3_2"), QString());
                // Text3_0 gets the name criterion and Text3_1 is emptied, so only the name
                // filters.
                f.fill(QStringLiteral("Text3_0"), QString());
                if (pasted)
                    f.paste(QStringLiteral("Text3_0"), typed);
                else
                    f.type(QStringLiteral("Text3_0"), typed);
                f.fill(QStringLiteral("Text3_1"), QString());
                // When no match is expected, the search must show one message, answered OK in
                // advance.
                if (expected.isEmpty())
                    MessageBoxes::answer(platform::mb::OK);
                f.click(QStringLiteral("Image1_3"));
                if (expected.isEmpty()) {
                    ASSERT_EQ(MessageBoxes::shown().size(), 1) << raw;
                    EXPECT_EQ(MessageBoxes::shown().at(0).text,
                              QStringLiteral("Aucun élève ne répond à ces critères"))
                        << raw;
                    MessageBoxes::reset();
                    continue;
                }
                EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << raw;
                // Column 1 of Grid1_1 is sorted before comparing, since only the set of names is
                // checked.
                QStringList found = f.column(QStringLiteral("Grid1_1"), 1);
                found.sort();
                EXPECT_EQ(found, expected) << raw << (pasted ? " pasted" : "");
            }
            // The first-name box: no pupil's first name begins so, and nothing fails.
            f.click(QStringLiteral("Image3_0"));
            f.fill(QStringLiteral("Text3_0"), QString());
            f.paste(QStringLiteral("Text3_1"), typed);
            // A match is expected only when the trimmed text is a start of "Ali" by
            // startsWithText; otherwise exactly one message box must appear.
            const bool ali = platform::startsWithText(QStringLiteral("Ali"), typed.left(20).trimmed());
            if (!ali)
                MessageBoxes::answer(platform::mb::OK);
            f.click(QStringLiteral("Image1_3"));
            if (!ali) {
                ASSERT_EQ(MessageBoxes::shown().size(), 1) << raw;
                MessageBoxes::reset();
            }
        }
        f.click(QStringLiteral("Image1_2"));
    });
    testsupport::runScript(platform::showWindow(QStringLiteral("Form4")));
    EXPECT_EQ(others(0), before);
}

// The payment boxes of maj get the same treatment as those of Sit_Soc: the amount is filtered when
// typed and refused when pasted, the date keeps digits and slashes, and the object is stored cut
// at 25 and trimmed, with the payment tied to eleve_courant.
TEST_F(HostileText, DossierPaymentBoxesKeepWhatTheirFiltersAllowAndStoreTheObjectTrimmed)
{
    enregistre_fenetres_registre();
    enregistre_versements_dossier();
    openYear();
    EtatPartage& e = etat();
    // The first class and its first pupil are made current before maj opens.
    e.classe_courante =
        qint32(e.base_annee.scalar(QStringLiteral("SELECT min(Num) FROM DIVISIONS")).value().toInt());
    e.eleve_courant = qint32(
        e.base_annee.scalar(QStringLiteral("SELECT min(Num) FROM EFFECTIF WHERE classe = ?"), {e.classe_courante})
            .value()
            .toInt());
    const qint32 eleve = e.eleve_courant;
    ModalScript::expect(QStringLiteral("maj"), [&](WindowProbe& f) {
        for (const char* raw : hostile) {
            const QString typed = text(raw);
            f.click(QStringLiteral("Image9_0"));
            // The receipt number shown in Label1_51 after Image9_0 is used to find the saved row.
            const qint64 recu = f.text(QStringLiteral("Label1_51")).trimmed().toLongLong();
            QString allowed;
            for (const QChar c : typed + QStringLiteral("1';.-2."))
                if (c.isDigit() || c == QLatin1Char('-') || (c == QLatin1Char('.') && !allowed.contains(c)))
                    allowed += c;
            f.fill(QStringLiteral("Text11_1"), QString());
            // Same filter as the amount box of Sit_Soc: digits, minus signs and the first point,
            // cut at 10.
            f.type(QStringLiteral("Text11_1"), typed + QStringLiteral("1';.-2."));
            EXPECT_EQ(f.text(QStringLiteral("Text11_1")), allowed.left(10)) << raw;
            // Pasted, the quote and the semicolon refuse it whole.
            f.fill(QStringLiteral("Text11_1"), QString());
            f.paste(QStringLiteral("Text11_1"), typed + QStringLiteral("1';.-2."));
            EXPECT_EQ(f.text(QStringLiteral("Text11_1")), QString()) << raw;
            f.fill(QStringLiteral("Text11_0"), typed);
            for (const QChar c : f.text(QStringLiteral("Text11_0")))
                EXPECT_TRUE(c.isDigit() || c == QLatin1Char('/')) << raw;
            f.fill(QStringLiteral("Text11_0"), QStringLiteral("02102023"));
            f.fill(QStringLiteral("Text11_1"), QStringLiteral("15"));
            f.fill(QStringLiteral("Text11_2"), typed);
            MessageBoxes::answer(platform::mb::OK);
            f.click(QStringLiteral("Image3_7"));
            ASSERT_EQ(MessageBoxes::shown().size(), 1) << raw;
            EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Versement enregistré avec succès")) << raw;
            MessageBoxes::reset();
            // Objet and num_eleve are read together as "object|pupil", so a payment saved under
            // another pupil also fails.
            EXPECT_EQ(
                e.base_annee
                    .scalar(QStringLiteral("SELECT Objet || '|' || num_eleve FROM Frais_Scol WHERE Num_recu = ?"),
                            {recu})
                    .value()
                    .toString(),
                typed.left(25).trimmed() + QLatin1Char('|') + QString::number(eleve))
                << raw;
        }
        f.click(QStringLiteral("Image3_6"));
    });
    testsupport::runScript(platform::showWindow(QStringLiteral("maj")));
    definit_panneau_versements({});
    // Totals stay consistent after 21 payments with hostile objects.
    EXPECT_TRUE(verifie_totaux(etat().base_annee).value().empty());
}

// In Form29, a new agent is saved for each hostile text, typed and then pasted. Each of seven
// columns must hold what its box kept, and the agent must be found by its name through a bound
// parameter.
TEST_F(HostileText, AgentsTypedOrPastedAreStoredAsTheBoxesHoldThemAndNothingElseMoves)
{
    enregistre_fenetres_comptes();
    openYear();
    const QString autres = others(0);
    // Each box with its limit, and whether it makes capitals (every letter, or the first).
    const struct {
        // box is the N of Text1_N. In this order the boxes feed nom, prenom, lieu, tel, Mail, Adr
        // and ville, matching the SELECT below; Text1_2, the birth date, is checked separately.
        int box;
        int limit;
        int capitals;  // 0 none, 1 every letter, 2 the first
    } boxes[] = {{0, 20, 1}, {1, 20, 2}, {3, 20, 2}, {4, 20, 0}, {5, 30, 0}, {6, 15, 0}, {7, 20, 2}};
    // Agent numbers are expected to run 1, 2, 3 in save order.
    qint32 next = 1;
    ModalScript::expect(QStringLiteral("Form29"), [&](WindowProbe& f) {
        for (const char* raw : hostile) {
            for (const bool pasted : {false, true}) {
                const QString t = text(raw);
                QStringList expected;
                for (const auto& b : boxes) {
                    const QString name = QStringLiteral("Text1_%1").arg(b.box);
                    const QString typed = t + QStringLiteral(" ") + name;
                    f.fill(name, QString());
                    if (pasted)
                        f.paste(name, typed);
                    else
                        f.type(name, typed);
                    // Example: pasted, "' OR '1'='1 Text1_6" has 19 characters, more than Adr's
                    // 15, so Adr is expected empty; the same text fits Mail's 30.
                    QString kept =
                        held((b.capitals ? capitals(typed, b.capitals == 2) : typed).left(b.limit), typed, pasted);
                    if (b.box == 7)
                        kept = kept.trimmed();  // the town is stored without outer blanks
                    expected.append(kept);
                }
                // The birth date keeps digits and its slashes, and no other character.
                f.fill(QStringLiteral("Text1_2"), QString());
                // The birth date box gets a pasted text that contains a quote. Whatever it keeps
                // must be digits and slashes, and the box is emptied before the save.
                f.paste(QStringLiteral("Text1_2"), t + QStringLiteral("1203'1990"));
                for (const QChar c : f.text(QStringLiteral("Text1_2")))
                    EXPECT_TRUE(c.isDigit() || c == QLatin1Char('/')) << raw;
                f.fill(QStringLiteral("Text1_2"), QString());
                // SSCommand1 saves; no message box may appear.
                f.click(QStringLiteral("SSCommand1"));
                ASSERT_TRUE(MessageBoxes::shown().isEmpty())
                    << raw << " " << MessageBoxes::shown()[0].text.toStdString();
                EXPECT_EQ(rows(QStringLiteral(
                                   "SELECT nom, prenom, lieu, tel, Mail, Adr, ville FROM Agents WHERE Num = %1")
                                   .arg(next)),
                          expected.join(QLatin1Char('|')))
                    << raw << (pasted ? " pasted" : "");
                // Found by its name as typed, through a bound parameter.
                EXPECT_EQ(etat()
                              .base_annee
                              .scalar(QStringLiteral("SELECT count(*) FROM Agents WHERE nom = ? AND Num = ?"),
                                      {expected.first(), next})
                              .value()
                              .toInt(),
                          1)
                    << raw;
                ++next;
            }
        }
        f.click(QStringLiteral("Image1"));
    });
    testsupport::runScript(platform::showWindow(QStringLiteral("Form29")));
    EXPECT_EQ(others(0), autres);
}

// Agents named after each hostile text are filtered in j_Client by the start of their names, typed
// and then pasted. Five fields of the current agent are then corrected by paste, and only Agents
// rows may change.
TEST_F(HostileText, TheAgentsListFiltersAndCorrectsAsTypedAndNothingElseMoves)
{
    enregistre_fenetres_comptes();
    QStringList noms;
    for (const char* raw : hostile) {
        noms.append(text(raw).left(20));
        // Each agent gets the hostile name, cut at 20, and the same first name.
        addAgent(noms.last(), QStringLiteral("Prénom"));
    }
    openYear();
    const QString autres = others(0);
    ModalScript::expect(QStringLiteral("j_Client"), [&](WindowProbe& f) {
        // Each name's start finds the agents whose names start so, typed or
        // pasted: "*" and "?" its wildcards, every other character itself.
        for (const char* raw : hostile) {
            for (const bool pasted : {false, true}) {
                const QString prefixe = text(raw).left(20);
                QStringList attendus;
                // The expected list comes from matchesPattern with the trimmed text and a trailing
                // '*'. Example: "*" gives the pattern "**" and lists every agent, while "_" gives
                // "_*" and lists only "_".
                for (const QString& n : noms)
                    if (platform::matchesPattern(n, prefixe.trimmed() + QLatin1Char('*')))
                        attendus.append(QLatin1Char(' ') + n);
                // Crecettes_3 is clicked, then the filter text goes into Text2_0, then Image2_0
                // runs the filter.
                f.click(QStringLiteral("Crecettes_3"));
                f.fill(QStringLiteral("Text2_0"), QString());
                if (pasted)
                    f.paste(QStringLiteral("Text2_0"), prefixe);
                else
                    f.type(QStringLiteral("Text2_0"), prefixe);
                // A name stored with leading blanks is not found by its trimmed start.
                if (attendus.isEmpty()) {
                    // With no match, the message is answered OK, SSPanel3 must stay shown, and
                    // Image2_1 leaves it before the next pass.
                    MessageBoxes::answer(platform::mb::OK);
                    f.click(QStringLiteral("Image2_0"));
                    EXPECT_TRUE(f.shown(QStringLiteral("SSPanel3"))) << raw;
                    f.click(QStringLiteral("Image2_1"));
                    continue;
                }
                f.click(QStringLiteral("Image2_0"));
                QStringList listes = f.column(QStringLiteral("Grid1"), 1);
                std::sort(listes.begin(), listes.end());
                std::sort(attendus.begin(), attendus.end());
                EXPECT_EQ(listes, attendus) << raw << (pasted ? " pasted" : "");
            }
        }
        // The correction's boxes store what they hold, without outer blanks.
        const struct {
            const char* box;
            const char* field;
            int limit;
            int capitals;  // 0 none, 1 every letter, 2 the first
        } boxes[] = {{"Text3_0", "nom", 20, 1},
                     {"Text3_1", "prenom", 20, 2},
                     {"Text1_5", "Mail", 30, 0},
                     {"Text1_6", "Adr", 50, 2},
                     {"Text1_7", "ville", 20, 2}};
        for (const char* raw : hostile) {
            f.click(QStringLiteral("Crecettes_1"));
            // The agent corrected is whichever one agent_courant names after Crecettes_1.
            const qint32 agent = etat().agent_courant;
            QStringList attendus;
            for (const auto& b : boxes) {
                const QString typed = text(raw) + QStringLiteral(" ") + QString::fromLatin1(b.box);
                f.fill(QString::fromLatin1(b.box), QString());
                f.paste(QString::fromLatin1(b.box), typed);
                // Expected per box: capital mode applied, cut at the limit, emptied by held if the
                // paste was longer, then trimmed.
                attendus.append(
                    held((b.capitals ? capitals(typed, b.capitals == 2) : typed).left(b.limit), typed, true)
                        .trimmed());
            }
            f.fill(QStringLiteral("Text1_4"), QString());
            f.paste(QStringLiteral("Text1_4"), text(raw) + QStringLiteral("0555"));
            // Text1_4 keeps only ASCII digits. held expects those digits only when the whole
            // pasted text is digits, which no text here is, so an empty box is expected.
            QString chiffres;
            for (const QChar c : text(raw) + QStringLiteral("0555"))
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    chiffres += c;
            EXPECT_EQ(f.text(QStringLiteral("Text1_4")), held(chiffres, text(raw) + QStringLiteral("0555"), true))
                << raw;
            // The number of message boxes before saving; Image1_0 must not add one.
            const qsizetype boites = MessageBoxes::shown().size();
            f.click(QStringLiteral("Image1_0"));
            ASSERT_EQ(MessageBoxes::shown().size(), boites) << raw;
            EXPECT_EQ(
                rows(QStringLiteral("SELECT nom, prenom, Mail, Adr, ville FROM Agents WHERE Num = %1").arg(agent)),
                attendus.join(QLatin1Char('|')))
                << raw;
        }
        f.click(QStringLiteral("Crecettes_5"));
    });
    testsupport::runScript(platform::showWindow(QStringLiteral("j_Client")));
    EXPECT_EQ(others(0), autres);
}

// In M_AGENTS, MVM_FOND is opened once per hostile text for the current agent. Its amount box must
// filter typed keys and refuse pastes, and each saved movement's ref must hold the pasted text cut
// at 20 and trimmed, with num_agent 1.
TEST_F(HostileText, MovementBoxesKeepWhatTheirFiltersAllowAndStoreTheObjectTrimmed)
{
    enregistre_fenetres_comptes();
    // The agent is created before openYear and made current; the ref check expects its number to
    // be 1.
    etat().agent_courant = addAgent(QStringLiteral("A"));
    openYear();
    const QString autres = others(0);
    int n = 0;
    ModalScript::expect(QStringLiteral("M_AGENTS"), [&](WindowProbe& f) {
        for (const char* raw : hostile) {
            const QString typed = text(raw);
            // The script for MVM_FOND is queued before Image2_0 is clicked on M_AGENTS.
            ModalScript::expect(QStringLiteral("MVM_FOND"), [&](WindowProbe& d) {
                QString allowed;
                // Digits and minus signs are kept, and a point or comma only while no point is
                // kept yet; a comma is kept as a point, and there is no cut. Example: "x; y" plus
                // the suffix keeps "1.-2": the comma becomes the point and the last point is
                // dropped.
                for (const QChar c : typed + QStringLiteral("1';,-2."))
                    if (c.isDigit() || c == QLatin1Char('-') ||
                        ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !allowed.contains(QLatin1Char('.'))))
                        allowed += c == QLatin1Char(',') ? QLatin1Char('.') : c;
                d.fill(QStringLiteral("Text1_2"), QString());
                d.type(QStringLiteral("Text1_2"), typed + QStringLiteral("1';,-2."));
                EXPECT_EQ(d.text(QStringLiteral("Text1_2")), allowed) << raw;
                // Pasted, the quote and the semicolon refuse it whole.
                d.fill(QStringLiteral("Text1_2"), QString());
                d.paste(QStringLiteral("Text1_2"), typed + QStringLiteral("1';,-2."));
                EXPECT_EQ(d.text(QStringLiteral("Text1_2")), QString()) << raw;
                // A valid amount replaces the hostile input, so only the reference carries it into
                // the save.
                d.fill(QStringLiteral("Text1_2"), QStringLiteral("15"));
                d.fill(QStringLiteral("Text1_3"), QString());
                // The reference gets the hostile text plus " ; x". The longest such text has 15
                // characters, within the 20 that are kept.
                d.paste(QStringLiteral("Text1_3"), typed + QStringLiteral(" ; x"));
                d.click(QStringLiteral("Image1_2"));
            });
            f.click(QStringLiteral("Image2_0"));
            ++n;
            // Movements are expected to be numbered 1, 2, 3 in save order, so row n is the one
            // this pass wrote.
            EXPECT_EQ(
                rows(QStringLiteral("SELECT ref, num_agent FROM Depenses WHERE Num = %1").arg(n)),
                held((typed + QStringLiteral(" ; x")).left(20), typed + QStringLiteral(" ; x"), true).trimmed() +
                    QStringLiteral("|1"))
                << raw;
        }
        f.click(QStringLiteral("Image1"));
    });
    testsupport::runScript(platform::showWindow(QStringLiteral("M_AGENTS")));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(others(0), autres);
}

// Form23A prints a letter to the first pupil for each hostile text with markup added. The two
// signer lines lose the double quote and are stored, while Text1_4 and Text1_7 are printed with
// it; the report's header fields and laid-out text must show each as typed.
TEST_F(HostileText, LetterBoxesPrintAsTypedAndItsSignerLinesKeepAllButTheDoubleQuote)
{
    enregistre_fenetres_registre();
    openYear();
    const QString before = others(0);
    etat().eleve_courant =
        etat().base_annee.scalar(QStringLiteral("SELECT min(Num) FROM EFFECTIF")).value().toInt();
    platform::ReportCapture capture;
    // Header field chN of the last captured report.
    const auto ch = [&](int n) { return capture.last()->data().headerText(QStringLiteral("ch%1").arg(n)); };
    for (const char* raw : hostile) {
        const QString typed = text(raw) + QStringLiteral(" <b>&amp;</b>");
        QString kept = typed;
        kept.remove(QLatin1Char('"'));
        ModalScript::expect(QStringLiteral("Form23A"), [&](WindowProbe& f) {
            f.fill(QStringLiteral("Text1_0"), typed);
            f.fill(QStringLiteral("Text1_1"), QString());
            f.paste(QStringLiteral("Text1_1"), typed);
            EXPECT_EQ(f.text(QStringLiteral("Text1_0")), kept) << raw;
            EXPECT_EQ(f.text(QStringLiteral("Text1_1")), held(kept, typed, true)) << raw;
            // The other boxes are printed, never stored: quotes and all.
            f.fill(QStringLiteral("Text1_4"), typed);
            f.paste(QStringLiteral("Text1_7"), typed);
            f.click(QStringLiteral("Option1_1"));
            f.click(QStringLiteral("Image1_0"));
            // ch4 is expected to be the text cut at 30 and trimmed, and ch12 the whole text
            // trimmed, double quote included; ch14 and ch15 are the two signer lines, trimmed.
            EXPECT_EQ(ch(4), typed.left(30).trimmed()) << raw;
            EXPECT_EQ(ch(12), typed.trimmed()) << raw;
            EXPECT_EQ(ch(14), kept.trimmed()) << raw;
            EXPECT_EQ(ch(15), held(kept, typed, true).trimmed()) << raw;
            // After direction marks are removed, the page must contain the full text, double quote
            // included, with runs of blanks made single.
            EXPECT_TRUE(lu(capture.last()->text()).contains(typed.simplified())) << raw;
            f.click(QStringLiteral("Image1_1"));
        });
        testsupport::runScript(platform::showWindow(QStringLiteral("Form23A")));
        // lit_signataires must return the two lines exactly as the boxes held them, untrimmed.
        EXPECT_EQ(lit_signataires(), (Signataires{kept, held(kept, typed, true)})) << raw;
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(others(0), before);
}
