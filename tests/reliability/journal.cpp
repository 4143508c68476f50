/*
 * Writes and reads back the harness journal. Each record is one tab-separated line of escaped
 * fields, appended through a single descriptor opened for append. readJournal replays the lines
 * into steps and per-key states. The "intend" values of the step under way are buffered until the
 * step is settled. On "ok" they become the key's saved value and clear its pending list. On
 * "fail", a new "step", a new "start" or the end of the file, they are added to the key's pending
 * values. Journal::accepts then answers whether a value read from disk is the saved one or a
 * pending one, under a comparison the caller gives.
 */
#include "journal.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace reliability {
namespace {

// Backslashes are doubled first, so the escapes added next for tab, newline and carriage return
// are not escaped a second time. Tabs must go because they separate fields, and newlines because
// they end records. For example, a field "x<tab>y" is written as the four characters x, backslash,
// t, y.
QString escaped(QString s)
{
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return s;
}

QString unescaped(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A backslash that is the field's last character is kept as it is. After any other
        // backslash, t, n and r become their control characters and every other character stands
        // for itself, which undoes the doubling done by escaped().
        if (s.at(i) != QLatin1Char('\\') || i + 1 == s.size()) {
            out += s.at(i);
            continue;
        }
        const QChar c = s.at(++i);
        out += c == QLatin1Char('t')   ? QChar(u'\t')
               : c == QLatin1Char('n') ? QChar(u'\n')
               : c == QLatin1Char('r') ? QChar(u'\r')
                                       : c;
    }
    return out;
}

}  // namespace

JournalWriter::JournalWriter(const QString& path)
{
    // With O_APPEND each write lands at the current end of the file. If opening fails, fd_ stays
    // negative, and line() then writes nothing and isOpen() reports false.
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

JournalWriter::~JournalWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void JournalWriter::line(const QStringList& fields)
{
    if (fd_ < 0)
        return;
    QStringList parts;
    for (const QString& f : fields)
        parts.append(escaped(f));
    // The whole record, newline included, is built before writing so it normally goes out in one
    // write call; the loop below only goes round again after a partial write.
    const QByteArray bytes = parts.join(QLatin1Char('\t')).toUtf8() + '\n';
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        // On an error or a zero-length write the rest of the line is dropped. readJournal ignores
        // a last piece that has no newline.
        if (n <= 0)
            return;
        done += n;
    }
}

void JournalWriter::start(const QString& what)
{
    line({QStringLiteral("start"), what});
}

void JournalWriter::step(int index, const QString& name)
{
    line({QStringLiteral("step"), QString::number(index), name});
}

void JournalWriter::intend(const QString& key, const QString& value)
{
    line({QStringLiteral("intend"), key, value});
}

void JournalWriter::ok(int index)
{
    line({QStringLiteral("ok"), QString::number(index)});
}

void JournalWriter::fail(int index, int number, const QString& message)
{
    line({QStringLiteral("fail"), QString::number(index), QString::number(number), message});
}

void JournalWriter::box(const QString& text)
{
    line({QStringLiteral("box"), text});
}

void JournalWriter::ended(int code)
{
    line({QStringLiteral("ended"), QString::number(code)});
}

void JournalWriter::note(const QString& text)
{
    line({QStringLiteral("note"), text});
}

int Journal::count(StepRecord::Outcome outcome) const
{
    int n = 0;
    for (const StepRecord& s : steps)
        n += s.outcome == outcome ? 1 : 0;
    return n;
}

bool Journal::accepts(const QString& key, const QString& value,
                      const std::function<bool(const QString&, const QString&)>& same) const
{
    // A key the journal never saw accepts any value. Otherwise the value must match the saved
    // value or one of the pending values under `same`. For the password keys of keys.cpp, `same`
    // is mot_passe_accepte rather than equality.
    const auto it = keys.constFind(key);
    if (it == keys.cend())
        return true;  // a key the journal never saw: nothing to hold it to
    if (it->saved && same(value, *it->saved))
        return true;
    for (const QString& p : it->pending) {
        if (same(value, p))
            return true;
    }
    return false;
}

Journal readJournal(const QString& path)
{
    Journal j;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return j;
    const QByteArray all = f.readAll();
    // A line cut by the kill is not there.
    const qsizetype end = all.lastIndexOf('\n');
    const QList<QByteArray> lines = all.left(end + 1).split('\n');

    // Of the step under way, in order: a step may write a key twice.
    QList<std::pair<QString, QString>> intents;
    const auto settle = [&](bool saved) {
        // Intents are applied in the order they were written, so when a step writes the same key
        // twice with ok, the later value is the one that stays saved.
        for (const auto& [key, value] : std::as_const(intents)) {
            KeyState& k = j.keys[key];
            if (saved) {
                k.saved = value;
                k.pending.clear();
            } else if (!k.pending.contains(value)) {
                k.pending.append(value);
            }
        }
        intents.clear();
    };
    for (const QByteArray& raw : lines) {
        if (raw.isEmpty())
            continue;
        QStringList f = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        for (QString& field : f)
            field = unescaped(field);
        const QString kind = f.value(0);
        // A new start settles the previous run's unfinished step and resets ended and endCode, so
        // those two fields describe only the last run.
        if (kind == QStringLiteral("start")) {
            settle(false);
            j.ended = false;
            j.endCode = 0;
        } else if (kind == QStringLiteral("step")) {
            settle(false);  // a step that never ended
            StepRecord s;
            s.index = f.value(1).toInt();
            s.name = f.value(2);
            j.steps.append(s);
        } else if (kind == QStringLiteral("intend") && !j.steps.isEmpty()) {
            intents.append({f.value(1), f.value(2)});
        } else if (kind == QStringLiteral("ok") && !j.steps.isEmpty()) {
            j.steps.last().outcome = StepRecord::Outcome::Saved;
            settle(true);
        } else if (kind == QStringLiteral("fail") && !j.steps.isEmpty()) {
            StepRecord& s = j.steps.last();
            s.outcome = StepRecord::Outcome::Failed;
            s.number = f.value(2).toInt();
            s.message = f.value(3);
            settle(false);
        } else if (kind == QStringLiteral("ended")) {
            j.ended = true;
            j.endCode = f.value(1).toInt();
        }
    }
    // Intents of a step still running when the file ends become pending.
    settle(false);
    return j;
}

}  // namespace reliability
