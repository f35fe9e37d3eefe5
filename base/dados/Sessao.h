#pragma once

#include <QList>
#include <QString>

// Code columns that the reference-table import pads with zeros, with their widths.
struct CampoStrZero
{
    QString campo;
    int tamanho = 0;
};

// The run state, set at start and at login and read across the program. The menu's modes
// (rectification, archive) are not kept here: each form receives its mode from the launcher
// when it is created and keeps it.
struct Sessao
{
    QString sUsuario;    // login name, trimmed and upper-cased
    QString sPermissoes; // "1;5;17;" or "TOTAL"
    bool lLogado = false;
    QString sTipoComp = QStringLiteral("0"); // window style code "0", "1", "2"
    QString sHostLogon;                      // portal base addresses
    QString sHostAplicacao;
    bool lMsgBrowser = true;
    int nPosRefCliente = 0; // positions of the client-reference and key options in the
    int nPosCodigo = 0;     // RAS and RVS record lookups
    QList<CampoStrZero> CamposStrZero;
};

// The session of this run; a test starts from a fresh one with `sessao() = Sessao{}`.
Sessao &sessao();
