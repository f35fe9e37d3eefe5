#pragma once

#include <QString>

// The portal's logon page, after the logon host the session keeps (Sessao::sHostLogon). Part of
// the launcher as well: whoever launches a flow forms its start address here.
inline const QString CaminhoLogon = QStringLiteral("/g33159SCS/jsp/logon.jsp");

// The start address that callers pass to the launch methods.
inline QString enderecoLogon(const QString &hostLogon)
{
    return hostLogon + CaminhoLogon;
}
