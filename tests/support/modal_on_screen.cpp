// A main window and a modal window over it on an X display with a window
// manager, the way the program shows the fees window over its main window:
// the manager is asked to minimise one of them, as its minimise button does,
// then to bring one back, as a task bar or Alt+Tab does; then the same with a
// message box. Prints what the manager says of each window at each step;
// exits 0 when they went down and came back together, the modal window on
// top and active each time, and the main window active again once the modal
// window unloaded. Run by the
// test of the modal window on screen (tests/windows), with the display and
// the window manager it starts.

#include "platform/msgbox.h"
#include "platform/windows/desktop.h"
#include "platform/windows/modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

template <class T>
using Reponse = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connexion()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t racine()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connexion())).data->root;
}

xcb_atom_t atome(const char* nom)
{
    xcb_connection_t* c = connexion();
    Reponse<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nom)), nom), nullptr), &std::free);
    return r ? r->atom : XCB_ATOM_NONE;
}

// The first 32-bit value of a window's property, 0 when it has none.
quint32 propriete(xcb_window_t fenetre, const char* nom)
{
    xcb_connection_t* c = connexion();
    Reponse<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, fenetre, atome(nom), XCB_ATOM_ANY, 0, 1), nullptr),
        &std::free);
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return 0;
    return *static_cast<const quint32*>(xcb_get_property_value(r.get()));
}

// A request to the window manager, as its own buttons and a task bar send it.
void demande(xcb_window_t fenetre, const char* quoi, quint32 valeur)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = fenetre;
    e.type = atome(quoi);
    e.data.data32[0] = valeur;
    xcb_send_event(connexion(), 0, racine(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(connexion());
}

// Openbox may leave a request it read while starting unanswered until its
// next event: a property of the root changed wakes it.
void reveille()
{
    const xcb_atom_t a = atome("VELMORA_TEST_NUDGE");
    const quint32 rien = 0;
    xcb_change_property(connexion(), XCB_PROP_MODE_REPLACE, racine(), a, XCB_ATOM_CARDINAL, 32, 1, &rien);
    xcb_flush(connexion());
}

void attend(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

const char* etat(xcb_window_t fenetre)
{
    switch (propriete(fenetre, "WM_STATE")) {
    case 1:
        return "normal";
    case 3:
        return "minimised";
    default:
        return "withdrawn";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::installDesktopSeams();
    platform::installModalFamilies();
    // The window manager says it runs by a property of the root.
    for (int i = 0; i < 300 && !propriete(racine(), "_NET_SUPPORTING_WM_CHECK"); ++i)
        attend(50);
    if (!propriete(racine(), "_NET_SUPPORTING_WM_CHECK")) {
        std::printf("no window manager on the display\n");
        return 2;
    }

    QWidget principale;
    principale.setWindowTitle(QStringLiteral("Velmora"));
    principale.resize(800, 600);
    principale.show();
    const xcb_window_t p = xcb_window_t(principale.winId());
    bool bien = true;
    const auto active = [] { return xcb_window_t(propriete(racine(), "_NET_ACTIVE_WINDOW")); };
    const auto dit = [&](const QString& apres, xcb_window_t m, bool juste) {
        std::printf("%s: main window %s, modal window %s%s\n", qPrintable(apres), etat(p), etat(m),
                    active() == m ? ", active" : "");
        bien = bien && juste;
    };
    // Up: both windows normal and the modal window active, once the manager
    // has done it (a loaded machine maps windows slowly).
    const auto enHaut = [&](xcb_window_t m) {
        return qstrcmp(etat(p), "normal") == 0 && qstrcmp(etat(m), "normal") == 0 && active() == m;
    };
    const auto revenu = [&](const QString& apres, xcb_window_t m, int secondes = 5) {
        for (int i = 1; i < secondes * 20 && !enHaut(m); ++i) {
            attend(50);
            if (i % 10 == 0)
                reveille();
        }
        dit(apres, m, enHaut(m));
    };
    // Down: once the windows have stood still for a third of a second, they
    // stand together. Qt hands a blocked window's focus to its modal window,
    // so a manager that gives the main window the focus as the modal window
    // goes down may bring both back up: never one without the other.
    const auto descendu = [&](const QString& apres, xcb_window_t m) {
        QString vu;
        for (int i = 0, stable = 0; i < 100 && stable < 7; ++i) {
            attend(50);
            const QString maintenant =
                QString::fromLatin1(etat(p)) + QString::fromLatin1(etat(m)) + QString::number(active());
            stable = maintenant == vu ? stable + 1 : 0;
            vu = maintenant;
        }
        dit(apres, m, (qstrcmp(etat(p), "minimised") == 0 && qstrcmp(etat(m), "minimised") == 0) || enHaut(m));
    };
    // WM_CHANGE_STATE to IconicState (3) is the minimise button's request;
    // _NET_ACTIVE_WINDOW from a task bar (2) brings a window back.
    const auto essaie = [&](const QString& quoi, QWidget* modale) {
        const xcb_window_t m = xcb_window_t(modale->winId());
        revenu(quoi + u" shown"_s, m, 15);
        demande(m, "WM_CHANGE_STATE", 3);
        descendu(quoi + u" minimised"_s, m);
        demande(p, "_NET_ACTIVE_WINDOW", 2);
        revenu(u"main window brought back"_s, m);
        demande(p, "WM_CHANGE_STATE", 3);
        descendu(u"main window minimised"_s, m);
        demande(m, "_NET_ACTIVE_WINDOW", 2);
        revenu(quoi + u" brought back"_s, m);
    };

    auto* frais = new platform::Form(QStringLiteral("Sit_Soc"));
    frais->resize(500, 300);
    QTimer::singleShot(0, frais, [&] {
        essaie(u"modal window"_s, frais);
        frais->unload();
    });
    platform::showModal(frais);
    for (int i = 0; i < 100 && propriete(racine(), "_NET_ACTIVE_WINDOW") != p; ++i)
        attend(50);
    bien = bien && propriete(racine(), "_NET_ACTIVE_WINDOW") == p;
    std::printf("modal window unloaded: main window %s%s\n", etat(p),
                propriete(racine(), "_NET_ACTIVE_WINDOW") == p ? ", active" : "");

    // A message box is a modal window as well.
    QTimer::singleShot(0, &principale, [&] {
        QWidget* boite = QApplication::activeModalWidget();
        if (!boite) {
            bien = false;
            return;
        }
        essaie(u"message box"_s, boite);
        static_cast<QDialog*>(boite)->done(0);
    });
    platform::MsgBox(QStringLiteral("Versement enregistré avec succès"));
    return bien ? 0 : 1;
}
