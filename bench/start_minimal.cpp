// The floor of the start-up benchmark: a minimal Qt program that opens the
// same year file, reads from it (with "--check", SQLite's quick check of it
// first) and shows one window of the same size.

#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>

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
