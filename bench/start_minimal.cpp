// The floor of the start-up benchmark: a minimal Qt program that opens the
// same year file, reads from it (with "--check", SQLite's quick check of it
// first) and shows one window of the same size.

#include "first_paint.h"

#include "database/sqlite_functions.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open())
        return 1;
    if (app.arguments().contains(QStringLiteral("--check"))) {
        // The file's indexes sort names by the program's collation.
        const QVariant handle = db.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return 1;
        platform::registerFunctions(*static_cast<sqlite3* const*>(handle.constData()));
        QSqlQuery check(QStringLiteral("PRAGMA quick_check"), db);
        if (!check.next() || check.value(0).toString() != QStringLiteral("ok"))
            return 1;
    }
    QSqlQuery classes(QStringLiteral("SELECT count(*) FROM DIVISIONS"), db);
    classes.next();
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("%1 classes").arg(classes.value(0).toInt())));
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    FirstPaint paint(&window);
    window.show();
    return QApplication::exec();
}
