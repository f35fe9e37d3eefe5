#include "app/principal/Principal_Regras.h"

#include "app/principal/Principal_Menu.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "platform/Ajustes.h"

namespace {

QString leOuPadrao(const char *chave, const char *padrao)
{
    const QString v = Ajustes::le(QStringLiteral("PORTAL"), QLatin1String(chave)).trimmed();
    return v.isEmpty() ? QLatin1String(padrao) : v;
}

} // namespace

bool argumentoHomologacao(const QStringList &argumentos)
{
    return !argumentos.isEmpty() && argumentos.first().trimmed().toUpper() == QLatin1String("/HOM");
}

EnderecosPortal enderecosPortal(bool homologacao)
{
    if (homologacao)
        return {leOuPadrao("LOGON_HOM", "https://homologacao.siscoserv.mdic.gov.br"),
                leOuPadrao("APLICACAO_HOM", "https://homologacao2.siscoserv.mdic.gov.br")};
    return {leOuPadrao("LOGON", "https://www1.siscoserv.mdic.gov.br"),
            leOuPadrao("APLICACAO", "https://www2.siscoserv.mdic.gov.br")};
}

std::optional<int> valorRefAuto(const QString &ini)
{
    const QString v = ini.trimmed().toUpper();
    if (v == QLatin1String("TRUE"))
        return -1;
    if (v == QLatin1String("FALSE"))
        return 0;
    return std::nullopt;
}

bool leMsgBrowser(const QString &valor)
{
    return valor.trimmed().toUpper() != QLatin1String("FALSE");
}

void posicoesPesquisaRef(const QString &valor, int &posRefCliente, int &posCodigo)
{
    const bool refPrimeiro = valor == QLatin1String("TRUE");
    posRefCliente = refPrimeiro ? 0 : 1;
    posCodigo = refPrimeiro ? 1 : 0;
}

bool limpezaDevida(const QVariant &ctrlData, const QDate &hoje)
{
    const QDate d = ctrlData.toDate();
    return ctrlData.isNull() || !d.isValid() || d < hoje;
}

QString terminalLotes()
{
    return Ajustes::le(QStringLiteral("GERAL"), QStringLiteral("TERMINAL_LOTES"))
        .trimmed()
        .toUpper();
}

void iniciaPrincipal(TDM &dm, EstadoMenu &menu, const AmbienteInicio &amb)
{
    const EnderecosPortal e = enderecosPortal(argumentoHomologacao(amb.argumentos));
    Sessao &s = sessao();
    s.sHostLogon = e.logon;
    s.sHostAplicacao = e.aplicacao;

    s.CamposStrZero = {{QStringLiteral("ID_ENQUADRAMENTO"), 3},
                       {QStringLiteral("ID_MOEDA"), 3},
                       {QStringLiteral("ID_PAIS"), 3}};

    const QString geral = QStringLiteral("GERAL");
    if (Ajustes::operadorGestor() &&
        ExisteTabela(dm.sqlCon.banco(), QStringLiteral("OPERADOR_GESTOR"))) {
        for (const char *n : {"OperadorGestor1",
                              "BaixadeFaturamento1",
                              "BaixadeComissoes1",
                              "FechamentoMensal1",
                              "ComissoesMensal1"})
            menu.setVisivel(QLatin1String(n), true);
    }
    if (Ajustes::le(geral, QStringLiteral("ROTIMPPROC")).trimmed().toUpper() ==
        QLatin1String("MARVOLL"))
        menu.setVisivel(QStringLiteral("Marvoll"), true);

    menu.aplicaPermissoes(s.sPermissoes);

    const QString terminal = terminalLotes();
    const bool lotesVisiveis =
        !terminal.isEmpty() && amb.nomeComputador.trimmed().toUpper() == terminal;
    if (!lotesVisiveis) {
        menu.setVisivel(QStringLiteral("LotesRASRP1"), false);
        menu.setVisivel(QStringLiteral("LotesRVSRF1"), false);
    }

    dm.abreConfig();
    const QString quilom = QStringLiteral("CAMINHO_QUILOM");
    if (!amb.caminhoQuilom.isEmpty() && dm.config(quilom).toString().trimmed().isEmpty())
        dm.gravaConfig(quilom, amb.caminhoQuilom);
    if (dm.config(quilom).toString().trimmed().isEmpty())
        menu.setVisivel(QStringLiteral("ImportarDadosdoQUILOM1"), false);

    if (limpezaDevida(dm.config(QStringLiteral("CTRLDATA")), amb.hoje)) {
        if (amb.checaLoteOrfao)
            amb.checaLoteOrfao();
        dm.gravaConfig(QStringLiteral("CTRLDATA"), amb.hoje);
    }

    for (const char *lado : {"RAS", "RVS"}) {
        const QString secao = QLatin1String(lado);
        const QString ini = Ajustes::le(secao, QStringLiteral("REFAUTO"));
        if (ini.trimmed().isEmpty())
            continue;
        if (const std::optional<int> v = valorRefAuto(ini))
            dm.gravaConfig(secao + QStringLiteral("_REFAUTO"), *v);
        Ajustes::grava(secao, QStringLiteral("REFAUTO"), QString());
    }

    dm.fechaConfig();
    s.lMsgBrowser = leMsgBrowser(Ajustes::le(geral, QStringLiteral("MSGBROWSER")));
}

AtalhoGlobal atalhoGlobal(int tecla, Qt::KeyboardModifiers modificadores)
{
    const Qt::KeyboardModifiers m = modificadores & (Qt::ShiftModifier | Qt::ControlModifier |
                                                     Qt::AltModifier | Qt::MetaModifier);
    if (tecla == Qt::Key_I && m == Qt::AltModifier)
        return AtalhoGlobal::AbreIni;
    if (tecla == Qt::Key_H && m == (Qt::AltModifier | Qt::ShiftModifier))
        return AtalhoGlobal::ExportaLog;
    return AtalhoGlobal::Nenhum;
}

QString itemDoAtalho(AtalhoGlobal atalho)
{
    // The INI holds the database password and the LOG every user's work: both are for those
    // who may open the configuration.
    return atalho == AtalhoGlobal::Nenhum ? QString() : QStringLiteral("Configuracoes1");
}

QString textoAtalhoNegado(AtalhoGlobal atalho)
{
    switch (atalho) {
    case AtalhoGlobal::Nenhum:
        return {};
    case AtalhoGlobal::AbreIni:
        return QStringLiteral("Usuário sem permissão para abrir o PRAVENTO.INI.");
    case AtalhoGlobal::ExportaLog:
        return QStringLiteral("Usuário sem permissão para exportar o LOG de um processo.");
    }
    return {};
}
