#pragma once

#include "app/principal/Login_Regras.h"
#include "platform/Ambiente.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <qnamespace.h>

#include <functional>
#include <optional>

class EstadoMenu;
class TDM;

// The main window's start-up decisions after a login, without a window.

struct EnderecosPortal
{
    QString logon;
    QString aplicacao;
};

// "/HOM" as the first argument (any case, blanks around) selects the government test portal.
bool argumentoHomologacao(const QStringList &argumentos);
// The portal's base addresses: fixed texts of the program, each overridable in the INI
// (section PORTAL: LOGON, APLICACAO, LOGON_HOM, APLICACAO_HOM) so that a test portal can be
// reached.
EnderecosPortal enderecosPortal(bool homologacao);

// A legacy RAS/RVS REFAUTO value: "TRUE" switches automatic references on (-1), "FALSE" off
// (0); anything else leaves CONFIG as it is.
std::optional<int> valorRefAuto(const QString &ini);
// The positions of the client reference and the record key in the record lookups: the
// reference first when refPrimeiro (Ajustes::referenciaPrimeiroNaPesquisa).
void posicoesPesquisaRef(bool refPrimeiro, int &posRefCliente, int &posCodigo);
// Whether the once-a-day clean-up is due for CONFIG.CTRLDATA.
bool limpezaDevida(const QVariant &ctrlData, const QDate &hoje);

struct AmbienteInicio
{
    QStringList argumentos; // command line without the program name
    QDate hoje = agora().date();
    QString nomeComputador;
    QString caminhoQuilom; // DRAVO.INI QUILOM/CAMINHO, empty when absent
    std::function<void()> checaLoteOrfao;
    // CONFIG as the login read it; read here when empty (first start, a login of the caller's).
    std::optional<ConfigInicio> config;
};

// Creation steps after the login: portal addresses, CamposStrZero, optional menus, permission
// gating, batch reports, sibling folder, daily clean-up, REFAUTO move, MSGBROWSER. Writes the
// run state and the menu's state.
void iniciaPrincipal(TDM &dm, EstadoMenu &menu, const AmbienteInicio &ambiente);

// Keyboard commands that work in every window once a user is logged in.
enum class AtalhoGlobal { Nenhum, AbreIni, ExportaLog };
AtalhoGlobal atalhoGlobal(int tecla, Qt::KeyboardModifiers modificadores);
// The menu item whose permission a command needs (both need the configuration's), and the
// warning shown to a user without it.
QString itemDoAtalho(AtalhoGlobal atalho);
QString textoAtalhoNegado(AtalhoGlobal atalho);
