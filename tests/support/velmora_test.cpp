#include "support/velmora_test.h"

#include "database/checked_files.h"
#include "frame/demarrage.h"
#include "movements/lecteur_jet.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/window_registry.h"
#include "shared/etat.h"

#include <QDir>
#include <QFile>
#include <QLocale>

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
}  // namespace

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
