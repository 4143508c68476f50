// A main window and a modal window over it on an X display with a window
// manager, the way the program shows the fees window over its main window:
// the manager is asked to minimise one of them, as its minimise button does,
// then to bring one back, as a task bar or Alt+Tab does. Prints what the
// manager says of each window at each step; exits 0 when the two went down
// and came back together, the modal window on top and active each time, and
// the main window active again once the modal window unloaded. Run by the
// test of the modal window on screen (tests/windows), with the display and
// the window manager it starts.

#include "platform/windows/modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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
    // The window manager says it runs by a property of the root.
    for (int i = 0; i < 100 && !propriete(racine(), "_NET_SUPPORTING_WM_CHECK"); ++i)
        attend(50);
    if (!propriete(racine(), "_NET_SUPPORTING_WM_CHECK")) {
        std::printf("no window manager on the display\n");
        return 2;
    }

    QWidget principale;
    principale.setWindowTitle(QStringLiteral("Velmora"));
    principale.resize(800, 600);
    principale.show();
    attend(500);
    const xcb_window_t p = xcb_window_t(principale.winId());

    bool bien = true;
    const auto voit = [&](const char* apres, const QWidget* modale, const char* attendu) {
        const xcb_window_t m = xcb_window_t(modale->winId());
        const bool active = propriete(racine(), "_NET_ACTIVE_WINDOW") == m;
        std::printf("%s: main window %s, modal window %s%s\n", apres, etat(p), etat(m), active ? ", active" : "");
        bien = bien && qstrcmp(etat(p), attendu) == 0 && qstrcmp(etat(m), attendu) == 0 &&
               (qstrcmp(attendu, "normal") != 0 || active);
    };

    auto* frais = new platform::Form(QStringLiteral("Sit_Soc"));
    frais->resize(500, 300);
    QTimer::singleShot(0, frais, [&] {
        attend(500);
        const xcb_window_t m = xcb_window_t(frais->winId());
        // WM_CHANGE_STATE to IconicState (3): the minimise button's request;
        // _NET_ACTIVE_WINDOW from a task bar (2).
        demande(m, "WM_CHANGE_STATE", 3);
        attend(800);
        voit("modal window minimised", frais, "minimised");
        demande(p, "_NET_ACTIVE_WINDOW", 2);
        attend(800);
        voit("main window brought back", frais, "normal");
        demande(p, "WM_CHANGE_STATE", 3);
        attend(800);
        voit("main window minimised", frais, "minimised");
        demande(m, "_NET_ACTIVE_WINDOW", 2);
        attend(800);
        voit("modal window brought back", frais, "normal");
        frais->unload();
    });
    platform::showModal(frais);
    attend(800);
    const bool principaleActive = propriete(racine(), "_NET_ACTIVE_WINDOW") == p;
    std::printf("modal window unloaded: main window %s%s\n", etat(p), principaleActive ? ", active" : "");
    return bien && principaleActive ? 0 : 1;
}
