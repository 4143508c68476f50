/*
 * Builds the accounts windows' bold font through the platform's font helper, at the requested
 * point size.
 */
#include "accounts/windows/apparence.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"

#include <QFrame>
#include <QLabel>

namespace comptes {

QFont texte_gras(double points)
{
    return platform::police(QStringLiteral("MS Sans Serif"), points, true);
}

}  // namespace comptes
