#pragma once

#include <QString>
#include <QList>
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
// Code columns that the reference-table import pads with zeros, with their widths.
struct CampoStrZero
{
    QString campo;
    int tamanho = 0;
};
extern QList<CampoStrZero> CamposStrZero;

// The last mode a menu item chose. Each form takes its mode from the launcher when it is
// created and keeps it; these only record the latest choice.
extern int ModoRetificacao;
extern int ModoArquivamento;
extern int ModoArquivamentoRVS;
