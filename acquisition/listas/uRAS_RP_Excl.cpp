#include "acquisition/listas/uRAS_RP_Excl.h"

#include "acquisition/uDM2.h"
#include "app/dados/uDM.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "records/listas/ExclusaoMassa.h"

namespace {
FormListaMarcada::Configuracao montaConfiguracao(const QList<int> &permissoes)
{
    FormListaMarcada::Configuracao c;
    c.legenda = QStringLiteral(" Exclusão em Massa - RP");
    c.tipo = TipoLista::RAS_RP_Excl;
    c.nomeLista = QStringLiteral("cdsRP");
    c.nomeGrade = QStringLiteral("dbgRP");
    c.dicaGrade = QStringLiteral("Selecione o RP Desejado");
    c.marca = QStringLiteral("EXCLUIR");
    c.ordem = {QStringLiteral("ID_RAS"), QStringLiteral("ID_RP")};
    c.colunas = {{QStringLiteral("ID_RAS"), QStringLiteral("Referência do RAS"), 14},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"), 16},
                 {QStringLiteral("NR_RAS"), QStringLiteral("Número do RAS"), 13},
                 {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 22},
                 {QStringLiteral("DATA_PAGTO"), QStringLiteral("Data Pagto."), 12},
                 {QStringLiteral("NR_RP"), QStringLiteral("Nº Reg. RP"), 13},
                 {QStringLiteral("DATA_RP"), QStringLiteral("Data Reg. RP"), 12},
                 {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir?"), 8}};
    c.nomeBotao = QStringLiteral("btnExcluir");
    c.legendaBotao = QStringLiteral("&Excluir");
    c.permissoes = permissoes;
    return c;
}
} // namespace

TfrmRAS_RP_Excl::TfrmRAS_RP_Excl(const QList<int> &permissoes, QWidget *parent)
    : FormListaMarcada(montaConfiguracao(permissoes), parent)
{
    setObjectName(QStringLiteral("frmRAS_RP_Excl"));
}

bool TfrmRAS_RP_Excl::executa()
{
    const auto resposta = mensagens().pergunta(
        QStringLiteral("ATENÇÃO!!!\rEste procedimento irá EXCLUIR TODOS OS RPs SELECIONADOS!\r"
                       "Tem certeza que deseja prosseguir?"),
        Mensagens::Resposta::Nao);
    if (resposta == Mensagens::Resposta::Sim) {
        QList<QPair<QString, QString>> chaves;
        ClientDataSet &l = lista();
        const int cRas = l.indiceCampo(QStringLiteral("ID_RAS"));
        const int cRp = l.indiceCampo(QStringLiteral("ID_RP"));
        const int cMarca = l.indiceCampo(QStringLiteral("EXCLUIR"));
        for (int i = 0; i < l.recordCount(); ++i)
            if (l.valorEm(i, cMarca).toBool())
                chaves << qMakePair(l.valorEm(i, cRas).toString(), l.valorEm(i, cRp).toString());
        const bool ok = executaComAviso(
            QStringLiteral("EXCLUIR RP EM MASSA "), QStringLiteral("uRAS_RP_Excl"), [&] {
                const QString texto = QStringLiteral("Excluindo RP(s) Selecionado(s), Aguarde...");
                EtapaProgresso barra(int(chaves.size()), texto);
                int n = 0;
                for (const auto &[ras, rp] : std::as_const(chaves)) {
                    barra.avanca(++n, texto);
                    if (excluiPagamentoEmMassa(
                            DM().sqlCon.banco(),
                            ladoRAS(),
                            ras,
                            rp,
                            [](QSqlDatabase db, const QString &id) { gravaValorPagoRAS(db, id); }))
                        removeDaLista(QStringLiteral("ID_RAS"), ras, QStringLiteral("ID_RP"), rp);
                }
            });
        if (!ok)
            return false; // the rows not reached stay ticked; no rebuild
    }
    return true;
}
