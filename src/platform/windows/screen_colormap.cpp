/*
 * Moves each shown top-level window on an X display onto its screen's default colormap when it
 * uses the screen's default visual. shareScreenColormap installs a single application-wide event
 * filter, and only when Qt runs on X11. The filter reacts to Show events of created windows and
 * passes their X window to colormapDeLEcran. That function asks the server for the window's
 * attributes and root, finds the matching screen, and changes the colormap only when it differs.
 */
#include "platform/windows/screen_colormap.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

xcb_connection_t* connexionX()
{
    // Null with no application or off X11, which makes everything here do nothing.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's visual and colormap, and its screen's default ones.
void colormapDeLEcran(xcb_connection_t* c, xcb_window_t fenetre)
{
    // Both requests are sent before either reply is awaited, so the round trips overlap; each
    // reply is freed with free.
    const xcb_get_window_attributes_cookie_t ac = xcb_get_window_attributes(c, fenetre);
    const xcb_query_tree_cookie_t tc = xcb_query_tree(c, fenetre);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributs(
        xcb_get_window_attributes_reply(c, ac, nullptr), &std::free);
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> arbre(xcb_query_tree_reply(c, tc, nullptr),
                                                                              &std::free);
    // If either reply fails, for instance because the window is already gone, the window is left
    // as it is.
    if (!attributs || !arbre)
        return;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        const xcb_screen_t* ecran = it.data;
        if (ecran->root != arbre->root)
            continue;
        if (attributs->visual == ecran->root_visual && attributs->colormap != ecran->default_colormap) {
            const uint32_t colormap = ecran->default_colormap;
            xcb_change_window_attributes(c, fenetre, XCB_CW_COLORMAP, &colormap);
            xcb_flush(c);
        }
        return;
    }
}

class ColormapEcran : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Shown before it is mapped: the window has its X window by then.
        if (e->type() == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->isWindow() && w->testAttribute(Qt::WA_WState_Created)) {
                if (xcb_connection_t* c = connexionX())
                    colormapDeLEcran(c, xcb_window_t(w->winId()));
            }
        }
        // Never consumes the event, so the show goes on as usual.
        return false;
    }
};

}  // namespace

void shareScreenColormap()
{
    static ColormapEcran* filtre = nullptr;
    if (filtre || !connexionX())
        return;
    filtre = new ColormapEcran(qApp);
    qApp->installEventFilter(filtre);
}

}  // namespace platform
