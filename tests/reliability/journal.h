#pragma once

// The journal of a harness run, kept outside the program folder. Before a step
// writes, it notes what each value it writes will become ("intend"); once the
// program has told the user the step is saved, it notes "ok". A kill between
// the two leaves the step pending: its values may or may not be on disk, but
// a value noted ok must be, until a later step replaces it.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace reliability {

// Appends lines to the journal; each line is one write, so a kill never leaves
// half a line but the last.
class JournalWriter {
public:
    explicit JournalWriter(const QString& path);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void start(const QString& what);
    void step(int index, const QString& name);
    void intend(const QString& key, const QString& value);
    void ok(int index);
    void fail(int index, int number, const QString& message);
    void box(const QString& text);
    void ended(int code);
    void note(const QString& text);

private:
    void line(const QStringList& fields);
    int fd_ = -1;
};

// What a key may hold on disk.
struct KeyState {
    std::optional<QString> saved;  // the last value the user was told is saved
    QStringList pending;           // values written since, without "ok"
};

struct StepRecord {
    int index = 0;
    QString name;
    enum class Outcome { Running, Saved, Failed } outcome = Outcome::Running;
    int number = 0;
    QString message;
};

struct Journal {
    QMap<QString, KeyState> keys;
    QList<StepRecord> steps;
    bool ended = false;  // the last run ended itself (endProgram)
    int endCode = 0;

    int nextIndex() const { return steps.isEmpty() ? 1 : steps.last().index + 1; }
    int count(StepRecord::Outcome outcome) const;
    // Whether `value` is a value the key may hold now.
    bool accepts(const QString& key, const QString& value,
                 const std::function<bool(const QString&, const QString&)>& same) const;
};

Journal readJournal(const QString& path);

// Values that do not come from a save.
inline const QString absent = QStringLiteral("<absent>");
inline QString unreadable(const QString& why)
{
    return QStringLiteral("<illisible : ") + why + QLatin1Char('>');
}

}  // namespace reliability
