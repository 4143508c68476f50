// A window of the kit and a message box over it on an X display, as the
// program shows them, then the box as the screen shows it beside the box as
// it draws itself: read from the screen, and read as a reader of the screen
// reads it window by window through their colormaps (xwd), the windows of one
// visual and colormap taken through the lowest of them. Prints the share of
// the box's pixels each read finds as drawn; exits 0 when both find it whole.
// Run by the test of the box on screen (tests/windows), with the display it
// starts.

#include "platform/msgbox.h"
#include "platform/windows/desktop.h"
#include "platform/windows/modal.h"
#include "platform/windows/screen_colormap.h"
#include "platform/windows/style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

template <class T>
using Reponse = std::unique_ptr<T, decltype(&std::free)>;

struct Fenetre {
    xcb_window_t id = 0;
    QRect place;  // on the screen
    xcb_visualid_t visual = 0;
    xcb_colormap_t colormap = 0;
};

xcb_connection_t* connexion()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

const xcb_screen_t* ecran()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connexion())).data;
}

Fenetre decrit(xcb_window_t id)
{
    xcb_connection_t* c = connexion();
    Fenetre f;
    f.id = id;
    Reponse<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &std::free);
    Reponse<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    f.place = QRect(g->x, g->y, g->width, g->height);
    f.visual = a->visual;
    f.colormap = a->colormap;
    return f;
}

// The part `r` (on the screen) of a window, as the server gives it.
QImage lit(const Fenetre& f, const QRect& r)
{
    QImage image(r.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect dedans = r.intersected(f.place);
    if (dedans.isEmpty())
        return image;
    xcb_connection_t* c = connexion();
    const QPoint o = dedans.topLeft() - f.place.topLeft();
    Reponse<xcb_get_image_reply_t> rep(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, f.id, int16_t(o.x()), int16_t(o.y()),
                                          uint16_t(dedans.width()), uint16_t(dedans.height()), ~0u),
                            nullptr),
        &std::free);
    if (!rep || xcb_get_image_data_length(rep.get()) < dedans.width() * dedans.height() * 4)
        return image;
    const auto* pixels = reinterpret_cast<const quint32*>(xcb_get_image_data(rep.get()));
    for (int y = 0; y < dedans.height(); ++y)
        for (int x = 0; x < dedans.width(); ++x)
            image.setPixel(dedans.x() - r.x() + x, dedans.y() - r.y() + y,
                           pixels[y * dedans.width() + x] | 0xff000000u);
    return image;
}

// The windows on the screen from the bottom up, the root first.
std::vector<Fenetre> empilement()
{
    xcb_connection_t* c = connexion();
    const xcb_screen_t* s = ecran();
    std::vector<Fenetre> pile;
    Fenetre racine;
    racine.id = s->root;
    racine.place = QRect(0, 0, s->width_in_pixels, s->height_in_pixels);
    racine.visual = s->root_visual;
    racine.colormap = s->default_colormap;
    pile.push_back(racine);
    Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(c, xcb_query_tree(c, s->root), nullptr),
                                          &std::free);
    if (!arbre)
        return pile;
    const xcb_window_t* enfants = xcb_query_tree_children(arbre.get());
    for (int i = 0; i < xcb_query_tree_children_length(arbre.get()); ++i) {
        const Fenetre f = decrit(enfants[i]);
        if (f.id)
            pile.push_back(f);
    }
    return pile;
}

double semblable(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 pareils = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            pareils += (a.pixel(x, y) & 0xffffff) == (b.pixel(x, y) & 0xffffff) ? 1 : 0;
    return double(pareils) / (a.width() * a.height());
}

void attend(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::installDesktopSeams();
    platform::installProgramStyle();
    platform::shareScreenColormap();

    // A window smaller than the screen, as the first initialisation is.
    platform::Form fenetre(QStringLiteral("F_Init"));
    fenetre.resize(600, 420);
    fenetre.setStyleSheet(QStringLiteral("platform--Form { background: #d0e0f0; }"));
    platform::centre_fenetre(&fenetre);
    fenetre.show();
    attend(300);

    double ecranLu = 0, parColormap = 0;
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite)
            return;
        attend(400);
        const QImage dessinee = boite->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect place(boite->geometry());
        const std::vector<Fenetre> pile = empilement();
        ecranLu = semblable(lit(pile.front(), place), dessinee);
        // The lowest window of the box's visual and colormap reads its place.
        const Fenetre la = decrit(xcb_window_t(boite->winId()));
        for (const Fenetre& f : pile) {
            if (f.visual == la.visual && f.colormap == la.colormap) {
                parColormap = semblable(lit(f, place), dessinee);
                break;
            }
        }
        boite->done(0);
    });
    platform::MsgBox(QStringLiteral("Confirmer abandon de l'initialisation"),
                     platform::mb::YesNo | platform::mb::Question, QStringLiteral("ATTENTION"));
    std::printf("screen %.3f, through the colormaps %.3f\n", ecranLu, parColormap);
    return ecranLu > 0.99 && parColormap > 0.99 ? 0 : 1;
}
