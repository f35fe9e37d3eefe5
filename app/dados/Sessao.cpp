#include "app/dados/Sessao.h"

QString sUsuario;
QString sPermissoes;
bool lLogado = false;
QString sTipoComp = QStringLiteral("0");
QString sHostLogon;
QString sHostAplicacao;
bool lMsgBrowser = true;
int nPosRefCliente = 0;
int nPosCodigo = 0;
QList<CampoStrZero> CamposStrZero;
int ModoRetificacao = 0;
int ModoArquivamento = 0;
int ModoArquivamentoRVS = 0;
