/*
 * Keeps the single payment-panel factory in a function-local static, which one function sets and
 * the other reads.
 */
#include "shared/windows/panneau_versements.h"

namespace {

FabriqueVersements& fabrique()
{
    static FabriqueVersements f;
    return f;
}

}  // namespace

void definit_panneau_versements(FabriqueVersements f)
{
    fabrique() = std::move(f);
}

const FabriqueVersements& panneau_versements()
{
    return fabrique();
}
