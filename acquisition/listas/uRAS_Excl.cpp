#include "acquisition/listas/uRAS_Excl.h"

#include "app/dados/uDM.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "records/listas/ExclusaoMassa.h"
#include "records/listas/ListaMarcada_Regras.h"

namespace {
FormListaMarcada::Configuracao montaConfiguracao(const QList<int> &permissoes)
{
    FormListaMarcada::Configuracao c;
    c.legenda = QStringLiteral(" Exclusão em Massa - RAS");
    c.tipo = TipoLista::RAS_Excl;
    c.nomeLista = QStringLiteral("cdsRAS");
    c.nomeGrade = QStringLiteral("dbgRAS");
    c.dicaGrade = QStringLiteral("Selecione o RAS Desejado");
    c.marca = QStringLiteral("EXCLUIR");
    c.ordem = {QStringLiteral("ID_RAS")};
    c.colunas = {{QStringLiteral("ID_RAS"), QStringLiteral("Referência do RAS"), 14},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"), 16},
                 {QStringLiteral("NR_RAS"), QStringLiteral("Número do RAS"), 13},
                 {QStringLiteral("DATA_RAS"), QStringLiteral("Data Reg. RAS"), 12},
                 {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 22},
                 {QStringLiteral("MOEDA"), QStringLiteral("Moeda"), 6},
                 {QStringLiteral("VR_TOTAL"), QStringLiteral("Valor Total"), 15},
                 {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir?"), 8}};
    c.nomeBotao = QStringLiteral("btnExcluir");
    c.legendaBotao = QStringLiteral("&Excluir");
    c.permissoes = permissoes;
    return c;
}
} // namespace

TfrmRAS_Excl::TfrmRAS_Excl(const QList<int> &permissoes, QWidget *parent)
    : FormListaMarcada(montaConfiguracao(permissoes), parent)
{
    setObjectName(QStringLiteral("frmRAS_Excl"));
}

bool TfrmRAS_Excl::executa()
{
    const auto resposta = mensagens().pergunta(
        QStringLiteral("ATENÇÃO!!!\rEste procedimento irá EXCLUIR TODOS OS RAS SELECIONADOS!\r"
                       "Tem certeza que deseja prosseguir?"),
        Mensagens::Resposta::Nao);
    if (resposta == Mensagens::Resposta::Sim) {
        const QStringList ids =
            valoresMarcados(lista(), QStringLiteral("ID_RAS"), QStringLiteral("EXCLUIR"));
        const bool ok = executaComAviso(
            QStringLiteral("EXCLUIR RAS EM MASSA "), QStringLiteral("uRAS_Excl"), [&] {
                const QString texto = QStringLiteral("Excluindo RAS Selecionado(s), Aguarde...");
                EtapaProgresso barra(int(ids.size()), texto);
                int n = 0;
                for (const QString &id : ids) {
                    barra.avanca(++n, texto);
                    // Each deletion is its own transaction: one that fails keeps the ones
                    // done before it, and its record stays ticked in the list.
                    if (excluiRegistroEmMassa(DM().sqlCon.banco(), ladoRAS(), id))
                        removeDaLista(QStringLiteral("ID_RAS"), id);
                }
            });
        if (!ok)
            return false; // the rows not reached stay ticked; no rebuild
    }
    return true;
}
