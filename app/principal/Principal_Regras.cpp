/*
 * Turns the start-up inputs into run state and menu state after a login. iniciaPrincipal writes
 * the session's portal addresses and fixed-width fields, shows the optional items whose settings
 * allow them, gates the menu by the session's permissions, then hides batch and import items, runs
 * the daily clean-up and moves legacy REFAUTO entries into CONFIG. The small helpers above it
 * carry the single decisions it takes. The shortcut functions map a key press to a command, then
 * to the menu item whose permission it needs and the refusal text.
 */
#include "app/principal/Principal_Regras.h"

#include "app/principal/Principal_Menu.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/CodigosTabela.h"
#include "base/funcoes/uFunctionsX.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"

bool argumentoHomologacao(const QStringList &argumentos)
{
    // Only the first argument counts: an empty list, or "/HOM" in second place, keeps the
    // production portal.
    return !argumentos.isEmpty() && argumentos.first().trimmed().toUpper() == QLatin1String("/HOM");
}

EnderecosPortal enderecosPortal(bool homologacao)
{
    return {Ajustes::portalLogon(homologacao), Ajustes::portalAplicacao(homologacao)};
}

std::optional<int> valorRefAuto(const QString &ini)
{
    // Blanks and case are ignored, so " true " gives -1; "yes" gives nullopt and the caller writes
    // nothing to CONFIG.
    const QString v = ini.trimmed().toUpper();
    if (v == QLatin1String("TRUE"))
        return -1;
    if (v == QLatin1String("FALSE"))
        return 0;
    return std::nullopt;
}

void posicoesPesquisaRef(bool refPrimeiro, int &posRefCliente, int &posCodigo)
{
    // The two lookup slots are swapped: refPrimeiro true gives reference 0 and code 1, false gives
    // reference 1 and code 0.
    posRefCliente = refPrimeiro ? 0 : 1;
    posCodigo = refPrimeiro ? 1 : 0;
}

bool limpezaDevida(const QVariant &ctrlData, const QDate &hoje)
{
    const QDate d = ctrlData.toDate();
    // A null or unparsable CTRLDATA counts as due, as does any day before today; a date of today
    // or later means it already ran. Example: yesterday's date gives true.
    return ctrlData.isNull() || !d.isValid() || d < hoje;
}

void iniciaPrincipal(TDM &dm, EstadoMenu &menu, const AmbienteInicio &amb)
{
    const EnderecosPortal e = enderecosPortal(argumentoHomologacao(amb.argumentos));
    Sessao &s = sessao();
    s.sHostLogon = e.logon;
    s.sHostAplicacao = e.aplicacao;

    s.CamposStrZero = camposLarguraFixa();

    // The manager items are shown only when the setting is on and the table exists in the
    // connected database; otherwise they keep their stored visibility.
    if (Ajustes::operadorGestor() &&
        ExisteTabela(bancoConectado(), QStringLiteral("OPERADOR_GESTOR"))) {
        for (const char *n : {"OperadorGestor1",
                              "BaixadeFaturamento1",
                              "BaixadeComissoes1",
                              "FechamentoMensal1",
                              "ComissoesMensal1"})
            menu.setVisivel(QLatin1String(n), true);
    }
    if (Ajustes::importacaoMarvoll())
        menu.setVisivel(QStringLiteral("Marvoll"), true);

    // Gating comes after the optional items are shown and before the batch and import items are
    // hidden.
    menu.aplicaPermissoes(s.sPermissoes);

    const QString terminal = Ajustes::terminalLotes();
    // The machine name is trimmed and upper-cased but the terminal setting is compared as it
    // stands, so it matches only when stored in upper case; an empty setting hides both batch
    // items everywhere.
    const bool lotesVisiveis =
        !terminal.isEmpty() && amb.nomeComputador.trimmed().toUpper() == terminal;
    if (!lotesVisiveis) {
        menu.setVisivel(QStringLiteral("LotesRASRP1"), false);
        menu.setVisivel(QStringLiteral("LotesRVSRF1"), false);
    }

    // CONFIG read in one statement and one transaction, unless the login brought it; written
    // only where a step changes it.
    QString caminhoQuilom;
    QVariant ctrlData;
    // Values brought by the login are used as they stand; otherwise an empty CONFIG leaves the
    // path empty and ctrlData null, which makes the clean-up due.
    if (amb.config) {
        caminhoQuilom = amb.config->caminhoQuilom;
        ctrlData = amb.config->ctrlData;
    } else {
        const QSqlDatabase db = bancoConectado();
        Transacao t(db);
        {
            Consulta c(db, QStringLiteral("SELECT FIRST 1 CAMINHO_QUILOM, CTRLDATA FROM CONFIG"));
            c.executa();
            if (c.proximo()) {
                caminhoQuilom = c.valor(0).toString().trimmed();
                ctrlData = c.valor(1);
            }
        }
        t.commit();
    }
    const QString quilom = QStringLiteral("CAMINHO_QUILOM");
    // The INI path fills CONFIG only when CONFIG has none, so a path already in CONFIG always
    // wins.
    if (!amb.caminhoQuilom.isEmpty() && caminhoQuilom.isEmpty()) {
        dm.gravaConfig(quilom, amb.caminhoQuilom);
        caminhoQuilom = amb.caminhoQuilom.trimmed();
    }
    if (caminhoQuilom.isEmpty())
        menu.setVisivel(QStringLiteral("ImportarDadosdoQUILOM1"), false);

    // CTRLDATA is stamped with today whether or not an orphan check was supplied, so a later start
    // on the same day skips this block.
    if (limpezaDevida(ctrlData, amb.hoje)) {
        if (amb.checaLoteOrfao)
            amb.checaLoteOrfao();
        dm.gravaConfig(QStringLiteral("CTRLDATA"), amb.hoje);
    }

    // Per side, a blank legacy entry is skipped; a recognised one is written to CONFIG as
    // RAS_REFAUTO or RVS_REFAUTO, and any non-blank one, even unrecognised, is cleared from the
    // INI.
    for (const char *lado : {"RAS", "RVS"}) {
        const QString secao = QLatin1String(lado);
        const QString ini = Ajustes::refAutoLegado(secao);
        if (ini.trimmed().isEmpty())
            continue;
        if (const std::optional<int> v = valorRefAuto(ini))
            dm.gravaConfig(secao + QStringLiteral("_REFAUTO"), *v);
        Ajustes::limpaRefAutoLegado(secao);
    }

    s.lMsgBrowser = Ajustes::mensagemFinalBrowser();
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
