#include "platform/windows/text_fit.h"

#include "platform/number_text.h"
#include "platform/windows/style.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include <array>
#include <cmath>

namespace platform {

// Below U+0250 (Latin, its signs and accented letters) a character is drawn
// by its own advance: no shaping joins or moves it.
constexpr char16_t finSimples = 0x250;

struct TextWidths::Data {
    explicit Data(const QFont& f) : metrics(f) { advances.fill(-1); }

    QFontMetricsF metrics;
    mutable std::array<qreal, finSimples> advances;
};

TextWidths::TextWidths(const QFont& font) : d_(std::make_unique<Data>(font)) {}

TextWidths::~TextWidths() = default;

int TextWidths::width(const QString& text) const
{
    qreal w = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= finSimples)
            return int(std::ceil(d_->metrics.horizontalAdvance(text)));
        qreal& a = d_->advances[u];
        if (a < 0)
            a = d_->metrics.horizontalAdvance(c);
        w += a;
    }
    // Kerning and ligatures only take away from the sum.
    return int(std::ceil(w - 1e-6));
}

std::shared_ptr<const TextWidths> textWidths(const QFont& font)
{
    // A window uses a few fonts and their fitted sizes.
    static QHash<QFont, std::shared_ptr<const TextWidths>> known;
    auto it = known.constFind(font);
    if (it != known.constEnd())
        return it.value();
    if (known.size() > 256)
        known.clear();
    auto w = std::make_shared<const TextWidths>(font);
    known.insert(font, w);
    return w;
}

namespace {

// A figure is never cut: it is drawn smaller still, down to this size.
constexpr int taillePlusPetite = 6;

int plancher(const QString& text)
{
    return isFigure(text) ? taillePlusPetite : readableFloorPx;
}

int pixels(const QFont& f)
{
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

QFont enTaille(const QFont& f, int px)
{
    QFont g = f;
    g.setPixelSize(px);
    return g;
}

// The largest size from `px` down to `minimum` whose `fits` holds, starting
// where the width says it should: the width follows the size nearly in
// proportion. A font already at the minimum or below stays as it is.
template <class Fits>
QFont plusGrandeQuiTient(const QFont& f, int px, int guess, int minimum, Fits fits)
{
    if (px <= minimum)
        return f;
    int essai = qBound(minimum, guess, px - 1);
    while (essai + 1 < px && fits(enTaille(f, essai + 1)))
        ++essai;
    while (essai > minimum && !fits(enTaille(f, essai)))
        --essai;
    return enTaille(f, essai);
}

bool texteTient(const QLabel* l, const QFont& f)
{
    const QRect r = labelTextRect(l, f);
    if (showsRichText(l)) {
        // Laid out as QLabel lays its rich text: a document without margin,
        // wrapped at the label's width when it wraps.
        QTextDocument doc;
        doc.setDefaultFont(f);
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        doc.setTextWidth(l->wordWrap() ? r.width() : -1);
        return doc.idealWidth() <= r.width() && (!l->wordWrap() || doc.size().height() <= r.height());
    }
    if (l->wordWrap()) {
        const QRect b = QFontMetrics(f).boundingRect(r, int(l->alignment()) | Qt::TextWordWrap, l->text());
        return b.height() <= r.height() && b.width() <= r.width();
    }
    const std::shared_ptr<const TextWidths> w = textWidths(f);
    for (const QString& ligne : l->text().split(QLatin1Char('\n'))) {
        if (w->width(ligne) > r.width())
            return false;
    }
    return true;
}

}  // namespace

bool showsRichText(const QLabel* l)
{
    return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

QRect labelTextRect(const QLabel* l, const QFont& f)
{
    QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = QFontMetrics(f).horizontalAdvance(u'x') / 2 - l->margin();
    if (indent > 0) {
        // On the sides the text is drawn against, its own direction's.
        const Qt::Alignment a =
            QStyle::visualAlignment(l->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, l->alignment());
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + indent);
        if (a & Qt::AlignRight)
            r.setRight(r.right() - indent);
        if (a & Qt::AlignTop)
            r.setTop(r.top() + indent);
        if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - indent);
    }
    return r;
}

QFont fittingFont(const QFont& font, const QString& text, int room)
{
    const int largeur = textWidths(font)->width(text);
    if (largeur <= room || text.isEmpty())
        return font;
    const int px = pixels(font);
    return plusGrandeQuiTient(font, px, int(qint64(px) * qMax(room, 0) / largeur), plancher(text),
                              [&](const QFont& f) { return textWidths(f)->width(text) <= room; });
}

bool labelShowsWhole(const QLabel* label)
{
    return label->text().isEmpty() || texteTient(label, label->font());
}

QFont labelFittingFont(const QLabel* label, const QFont& font)
{
    if (label->text().isEmpty() || texteTient(label, font))
        return font;
    const int px = pixels(font);
    int guess = px - 1;
    if (!label->wordWrap() && !showsRichText(label)) {
        const int largeur = textWidths(font)->width(label->text());
        guess = int(qint64(px) * qMax(labelTextRect(label, font).width(), 0) / qMax(largeur, 1));
    }
    return plusGrandeQuiTient(font, px, guess, plancher(label->text()),
                              [&](const QFont& f) { return texteTient(label, f); });
}

namespace {

// QLineEdit's contents less its text margins and the two pixels it keeps
// either side, less its caret and the pixel after the text.
int placeDuTexte(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(box->textMargins());
    return r.width() - 2 * 2 - 2;
}

}  // namespace

QFont boxFittingFont(const QLineEdit* box, const QFont& font)
{
    return fittingFont(font, box->text(), placeDuTexte(box));
}

bool boxShowsWhole(const QLineEdit* box)
{
    return box->text().isEmpty() || textWidths(box->font())->width(box->text()) <= placeDuTexte(box);
}

namespace {

// What a label was last fitted for: its text and size, and the font its
// window gave it.
struct Ajustement {
    QFont donnee;
    QString texte;
    QSize taille;
    bool fait = false;
};

class AjustementLabels : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::Paint && t != QEvent::FontChange)
            return false;
        auto* l = qobject_cast<QLabel*>(o);
        if (!l)
            return false;
        if (t == QEvent::FontChange) {
            // A font the window gives is the one to start from; one of ours
            // is not.
            const auto it = etats_.find(l);
            if (it != etats_.end() && !enCours_) {
                it->donnee = l->font();
                it->fait = false;
            }
        } else if (placeParSaFenetre(l)) {
            ajuste(l);
        }
        return false;
    }

private:
    static bool placeParSaFenetre(const QLabel* l)
    {
        const QWidget* p = l->parentWidget();
        return p && !p->layout() && !l->text().isEmpty() && !inQtDialog(l);
    }

    Ajustement& etat(QLabel* l)
    {
        auto it = etats_.find(l);
        if (it == etats_.end()) {
            it = etats_.insert(l, Ajustement{l->font(), {}, {}, false});
            connect(l, &QObject::destroyed, this, [this, l] { etats_.remove(l); });
        }
        return it.value();
    }

    void ajuste(QLabel* l)
    {
        Ajustement& a = etat(l);
        if (a.fait && a.texte == l->text() && a.taille == l->size())
            return;
        a.texte = l->text();
        a.taille = l->size();
        a.fait = true;
        const QFont f = labelFittingFont(l, a.donnee);
        if (f != l->font()) {
            enCours_ = true;
            l->setFont(f);
            enCours_ = false;
        }
        // Not whole at the readable floor: drawn cut short (the style elides
        // it), its whole text in a tooltip.
        showWholeTextInToolTip(l, labelShowsWhole(l) ? QString() : l->text());
    }

    QHash<const QLabel*, Ajustement> etats_;
    bool enCours_ = false;
};

}  // namespace

void showWholeTextInToolTip(QWidget* widget, const QString& text)
{
    static const char* const ours = "velmoraToolTip";
    const bool mine = widget->property(ours).toBool();
    if (!text.isEmpty() && (widget->toolTip().isEmpty() || mine)) {
        widget->setToolTip(text);
        widget->setProperty(ours, true);
    } else if (text.isEmpty() && mine) {
        widget->setToolTip(QString());
        widget->setProperty(ours, false);
    }
}

void installTextFitting()
{
    static AjustementLabels* filtre = nullptr;
    if (filtre)
        return;
    filtre = new AjustementLabels(qApp);
    qApp->installEventFilter(filtre);
}

}  // namespace platform
