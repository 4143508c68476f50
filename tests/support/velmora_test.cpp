#include "support/velmora_test.h"

#include "data/annees.h"
#include "database/checked_files.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/ouverture_bases.h"
#include "movements/lecteur_jet.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/window_registry.h"
#include "shared/etat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace testsupport {
namespace {
QList<int> queued;
QList<ShownBox> boxes;

struct Hooks {
    std::function<void()> setUp, tearDown;
};
QList<Hooks>& hooks()
{
    static QList<Hooks> all;
    return all;
}

// The state a program start finds.
void resetShared()
{
    reinitialise_etat();
    platform::unregisterAllWindows();
    platform::Files::setFaultInjector({});
    platform::Files::setWriteObserver({});
    platform::forgetAllChecked();
    oublie_demarrage();
    // The reader of the sister files as built, with the program's limits.
    definit_lecteur_jet(QStringLiteral(VELMORA_JET_READER));
    definit_limites_lecteur({});
}

int scriptedBox(const platform::MessageBoxRequest& request)
{
    boxes.append(ShownBox{request.text, request.icon(), request.buttons(), request.shownTitle()});
    if (queued.isEmpty()) {
        ADD_FAILURE() << "unexpected message box: \"" << request.text.toStdString() << "\" ("
                      << request.shownTitle().toStdString() << ")";
        return request.answers().first();
    }
    return queued.takeFirst();
}
// The year a year file's name says (F2023_24.mdb: 2023), 0 for none.
int yearOfName(const QString& path)
{
    static const QRegularExpression name(QStringLiteral("^F(\\d{4})_\\d{2}\\.mdb$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(QFileInfo(path).fileName());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Every year file the program opens, in every test: taken for a year, it is
// taken for the year in use when it is the year in use's file, else for the
// year its name says. The year in use comes from the year the user chose,
// which names the file: a caller that took it from what the file says would
// open a file of another year as the one chosen, and agree with itself; so
// the file's name must say the year it is taken for too, but while the
// closing opens its copy, which bears the new year's name and says the
// closed year until its transaction marks it.
void checkYearOpening(platform::Database& base, int year, bool)
{
    if (year == sans_annee)
        return;
    const EtatPartage& e = etat();
    const bool inUse = e.annee_courante != 0 && sameFile(base.path(), e.fichier_annee);
    const int named = yearOfName(base.path());
    const bool closing = annee_attendue() != e.annee_courante;
    const std::string file = QFileInfo(base.path()).fileName().toStdString();
    if (inUse && annee_attendue() != 0 && year != annee_attendue())
        ADD_FAILURE() << file << " opened through the one road for " << year << ", but the year in use is "
                      << annee_attendue();
    else if ((!inUse || !closing) && named != 0 && year != named)
        ADD_FAILURE() << file << " opened through the one road for " << year << ", but its name says " << named
                      << (inUse ? ": the year in use was not taken from the year chosen" : "");
}

}  // namespace

void checkYearInUse(const QString& after)
{
    EtatPartage& e = etat();
    if (!e.base_annee.isOpen() || e.annee_courante == 0)
        return;
    const platform::Result<std::optional<int>> says = annee_marquee(e.base_annee);
    if (says.ok() && says.value() && *says.value() != annee_attendue())
        ADD_FAILURE() << (after.isEmpty() ? std::string() : "after " + after.toStdString() + ", ")
                      << "the open year's file " << QFileInfo(e.base_annee.path()).fileName().toStdString()
                      << " says " << *says.value() << ", but the year in use is " << annee_attendue();
}

void MessageBoxes::answer(int code)
{
    queued.append(code);
}

const QList<ShownBox>& MessageBoxes::shown()
{
    return boxes;
}

QStringList MessageBoxes::texts(qsizetype from)
{
    QStringList t;
    for (qsizetype i = from; i < boxes.size(); ++i)
        t.append(boxes[i].text);
    return t;
}

int MessageBoxes::pendingAnswers()
{
    return int(queued.size());
}

void MessageBoxes::reset()
{
    queued.clear();
    boxes.clear();
}

void prepareProcess()
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qputenv("TZ", QByteArrayLiteral("UTC"));
    QLocale::setDefault(QLocale::c());
}

QString withoutIsolates(QString text)
{
    text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return text;
}

void installSeams()
{
    platform::setMessageBoxPresenter(scriptedBox);
    platform::setEndHandler([](int code) { throw platform::ProgramEnded{code}; });
    platform::setBeepSound({});
    platform::setPrinterCheck([] { return true; });
    suit_ouvertures_annee(checkYearOpening);
}

void addTestHooks(std::function<void()> setUp, std::function<void()> tearDown)
{
    hooks().append(Hooks{std::move(setUp), std::move(tearDown)});
}

void VelmoraTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    platform::setProgramFolder(dir_->path());
    platform::setToday(QDate(2024, 3, 15));
    platform::resetBeepCount();
    platform::setPrinterCheck([] { return true; });
    MessageBoxes::reset();
    resetShared();
    for (const Hooks& h : std::as_const(hooks())) {
        if (h.setUp)
            h.setUp();
    }
}

void VelmoraTest::TearDown()
{
    EXPECT_EQ(MessageBoxes::pendingAnswers(), 0) << "scripted message-box answers left unused";
    checkYearInUse();
    MessageBoxes::reset();
    for (const Hooks& h : std::as_const(hooks())) {
        if (h.tearDown)
            h.tearDown();
    }
    resetShared();
    platform::setToday(QDate());
    platform::setProgramFolder(QString());
    dir_.reset();
}

QString VelmoraTest::folder() const
{
    return dir_->path();
}

QString VelmoraTest::path(const QString& name) const
{
    return QDir(dir_->path()).filePath(name);
}

void VelmoraTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray VelmoraTest::readFile(const QString& name) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace testsupport
