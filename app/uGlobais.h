#pragma once

#include <QString>
#include <QStringList>

// Run state set at start and at login and read across the program.
extern QString sUsuario;      // login name, trimmed and upper-cased
extern QString sPermissoes;   // "1;5;17;" or "TOTAL"
extern bool lLogado;
extern QString sTipoComp;     // window style code "0", "1", "2"
extern QString sHostLogon;    // portal base addresses
extern QString sHostAplicacao;
extern bool lMsgBrowser;
extern int nPosRefCliente;    // positions of the client-reference and key options in the
extern int nPosCodigo;        // RAS and RVS record lookups
extern QStringList CamposStrZero;
