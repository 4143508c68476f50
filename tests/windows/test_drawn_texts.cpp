// What a window draws is measured as it is drawn, whatever the control that
// draws it: a text cut by its control's edge or clip, elided without its
// whole text in a tooltip, and a figure out of the program's one amount
// format are found in a spin box, a text edit, a table or tree view beyond
// its first column and a tool button's caption as in a label or a box; what
// shows whole and in the format passes.

#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "support/reading_order.h"
#include "support/window_test.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

class DrawnTexts : public testsupport::VelmoraTest {};

QLabel* label(QWidget* window, const QString& text, int width = 400)
{
    auto* l = new QLabel(text, window);
    l->setObjectName(u"Label1"_s);
    l->setGeometry(10, 10, width, 30);
    return l;
}

// A model of two columns, the figure in the second.
QStandardItemModel* rows(QWidget* owner, const QString& figure)
{
    auto* m = new QStandardItemModel(1, 2, owner);
    m->setItem(0, 0, new QStandardItem(u"AMRANI"_s));
    m->setItem(0, 1, new QStandardItem(figure));
    return m;
}

TEST_F(DrawnTexts, CutElidedAndOutOfFormatFiguresAreFoundWhateverTheControl)
{
    const struct {
        const char* what;
        std::function<void(QWidget*)> make;
        QString fault;  // a part of the one fault found; empty for none
    } cases[] = {
        {"an amount grouped, a date, a year, a telephone",
         [](QWidget* w) { label(w, u"1 200 000.50  15/03/2024  2023_2024  +213 555 123 456  - 300"_s); },
         {}},
        {"an amount not grouped", [](QWidget* w) { label(w, u"Solde : 1200000.50"_s); },
         u"\"1200000.50\": not grouped every thousand"_s},
        {"a decimal comma", [](QWidget* w) { label(w, u"1 200 000,50"_s); }, u"a comma in a figure"_s},
        {"one hundredth", [](QWidget* w) { label(w, u"12.5"_s); }, u"not two hundredths after one point"_s},
        {"a box too narrow",
         [](QWidget* w) {
             auto* e = new QLineEdit(u"999 999 999 999.99"_s, w);
             e->setGeometry(10, 10, 60, 24);
         },
         u"cut by the room"_s},
        {"a name the kit's box cuts at the readable size, whole in its tooltip",
         [](QWidget* w) {
             auto* b = new platform::InputBox(u"Text2_1"_s, w);
             b->setGeometry(10, 10, 60, 24);
             b->setText(u"ABDELMOUMENE-WAHMANI"_s);
         },
         {}},
        {"the same name cut by a box that gives no tooltip",
         [](QWidget* w) {
             auto* e = new QLineEdit(u"ABDELMOUMENE-WAHMANI"_s, w);
             e->setGeometry(10, 10, 60, 24);
         },
         u"cut by the room"_s},
        {"a cell the kit's grid cuts short, whole in its tooltip",
         [](QWidget* w) {
             auto* g = new platform::Grid(u"Grid1"_s, w);
             g->setGeometry(10, 10, 300, 120);
             g->setCols(2);
             g->setRows(1);
             g->setText(0, 0, u"AVANCE EXCEPTIONNELLE SUR SALAIRE DE DECEMBRE"_s);
             g->setColumnWidth(0, 60);
         },
         {}},
        {"a balance in a spin box",
         [](QWidget* w) {
             auto* b = new QDoubleSpinBox(w);
             b->setObjectName(u"Solde"_s);
             b->setRange(-1e12, 1e12);
             b->setValue(1234567.89);
             b->setGeometry(10, 10, 300, 24);
         },
         u"Solde \"1234567.89\": not grouped every thousand"_s},
        {"a text edit that does not wrap",
         [](QWidget* w) {
             auto* t = new QTextEdit(w);
             t->setLineWrapMode(QTextEdit::NoWrap);
             t->setPlainText(u"Total des versements : 123 456 789 012.34"_s);
             t->setGeometry(10, 10, 120, 60);
         },
         u"cut by the room"_s},
        {"a table's second column",
         [](QWidget* w) {
             auto* v = new QTableView(w);
             v->setModel(rows(v, u"123 456 789.00"_s));
             v->setGeometry(10, 10, 300, 120);
             v->setColumnWidth(1, 40);
         },
         u"elided, and its whole text in no tooltip"_s},
        {"a tree's second column",
         [](QWidget* w) {
             auto* v = new QTreeView(w);
             v->setModel(rows(v, u"123 456 789.00"_s));
             v->setGeometry(10, 10, 300, 120);
             v->header()->setStretchLastSection(false);
             v->setColumnWidth(1, 40);
         },
         u"elided, and its whole text in no tooltip"_s},
        {"a tool button's caption",
         [](QWidget* w) {
             auto* b = new QToolButton(w);
             b->setText(u"Imprimer le relevé"_s);
             b->setGeometry(10, 10, 40, 24);
         },
         u"elided, and its whole text in no tooltip"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(u"Fenetre"_s);
        window.resize(500, 200);
        c.make(&window);
        window.show();
        int runs = 0;
        const QStringList faults = testsupport::drawnTextFaults(&window, u"Fenetre"_s, runs);
        EXPECT_GT(runs, 0);
        if (c.fault.isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        EXPECT_TRUE(faults.filter(c.fault).size() >= 1) << faults.join(u'\n').toStdString();
    }
}

}  // namespace
