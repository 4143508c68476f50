// The lenient number reader Val, the strict amount reader and the number
// formats. The first line is a format pattern (report definitions give them),
// the rest the text typed or read.
#include "support.h"

#include "platform/money.h"
#include "platform/number_text.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString entree = fuzz::texte(data, size);
    const qsizetype saut = entree.indexOf(QLatin1Char('\n'));
    const QString motif = saut < 0 ? QStringLiteral("### ### ##0.00") : entree.left(saut);
    const QString texte = saut < 0 ? entree : entree.mid(saut + 1);

    const double v = platform::Val(texte);
    if (std::isnan(v))
        fuzz::faute(QStringLiteral("Val donne NaN"));
    (void)platform::Str(v);
    (void)platform::Format(v, motif);
    (void)platform::roundScaled(v, 2);
    const platform::Money m = platform::Money::fromDouble(v);
    (void)m.format(motif);
    (void)platform::Format(m.cents(), motif);

    // What the strict reader takes, the lenient one reads the same.
    if (const std::optional<platform::Money> strict = platform::Money::parse(texte)) {
        if (std::abs(strict->cents()) < 100'000'000'000'000LL && platform::Money::fromDouble(v) != *strict)
            fuzz::faute(QStringLiteral("Val et la lecture stricte diffèrent sur ") + texte);
    }
    return 0;
}
