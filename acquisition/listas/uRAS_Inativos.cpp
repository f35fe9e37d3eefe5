#include "acquisition/listas/uRAS_Inativos.h"

#include "app/dados/uDM.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "records/listas/ListaMarcada_Regras.h"

namespace {
FormListaMarcada::Configuracao montaConfiguracao(bool arquivar, const QList<int> &permissoes)
{
    FormListaMarcada::Configuracao c;
    c.legenda = QStringLiteral(" Processos Inativos - RAS");
    c.tipo = TipoLista::RAS_Inativos;
    c.nomeLista = QStringLiteral("cdsRAS");
    c.nomeGrade = QStringLiteral("dbgRAS");
    c.dicaGrade = QStringLiteral("Selecione o RAS Desejado");
    c.marca = arquivar ? QStringLiteral("ARQUIVAR") : QStringLiteral("RECUPERAR");
    c.ordem = {QStringLiteral("ID_RAS")};
    c.colunas = {{QStringLiteral("ID_RAS"), QStringLiteral("Referência do RAS"), 14},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"), 16},
                 {QStringLiteral("NR_RAS"), QStringLiteral("Número do RAS"), 13},
                 {QStringLiteral("DATA_RAS"), QStringLiteral("Data Reg. RAS"), 12},
                 {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 22},
                 {QStringLiteral("MOEDA"), QStringLiteral("Moeda"), 6},
                 {QStringLiteral("VR_TOTAL"), QStringLiteral("Valor Total"), 15}};
    c.colunas << FormListaMarcada::Coluna{
        c.marca, arquivar ? QStringLiteral("Arquivar?") : QStringLiteral("Recuperar?"), 9};
    c.nomeBotao = QStringLiteral("btnArquivar");
    c.legendaBotao = arquivar ? QStringLiteral("&Arquivar") : QStringLiteral("&Recuperar");
    c.permissoes = permissoes;
    return c;
}
} // namespace

TfrmRAS_Inativos::TfrmRAS_Inativos(int modoArquivamento,
                                   const QList<int> &permissoes,
                                   QWidget *parent)
    : FormListaMarcada(montaConfiguracao(modoArquivamento == 1, permissoes), parent)
    , m_arquivar(modoArquivamento == 1)
{
    setObjectName(QStringLiteral("frmRAS_Inativos"));
}

ResultadoMovimento TfrmRAS_Inativos::moveUm(MovimentoArquivo &m, const QString &id)
{
    ResultadoMovimento r = ResultadoMovimento::Ausente;
    const QString ocorrencia = m.sentido() == SentidoArquivo::Arquivar
                                   ? QStringLiteral("AO ENVIAR RAS PARA INATIVOS (1)")
                                   : QStringLiteral("AO RECUPERAR RAS DE INATIVOS (1)");
    try {
        r = m.move(id);
    } catch (const Abortar &) {
        throw;
    } catch (const std::exception &e) {
        // The record stays whole in its source base: the move is one transaction.
        const QString erro = textoErro(e);
        mensagens().erro(textoSuporte(ocorrencia, erro));
        GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                        QStringLiteral("uRAS_Inativos - ERRO: ") + erro);
        throw Abortar();
    }
    if (r == ResultadoMovimento::Movido)
        removeDaLista(QStringLiteral("ID_RAS"), id);
    return r;
}

bool TfrmRAS_Inativos::EnviarRASInativos(const QString &sID_RAS)
{
    try {
        MovimentoArquivo m(DM().sqlCon.banco(), ladoRAS(), SentidoArquivo::Arquivar);
        return moveUm(m, sID_RAS) == ResultadoMovimento::Movido;
    } catch (const Abortar &) {
        return false;
    }
}

bool TfrmRAS_Inativos::RecuperarRASInativos(const QString &sID_RAS)
{
    try {
        MovimentoArquivo m(DM().sqlCon.banco(), ladoRAS(), SentidoArquivo::Recuperar);
        return moveUm(m, sID_RAS) == ResultadoMovimento::Movido;
    } catch (const Abortar &) {
        return false;
    }
}

bool TfrmRAS_Inativos::executa()
{
    const QString palavra = m_arquivar ? QStringLiteral("ARQUIVAR") : QStringLiteral("RECUPERAR");
    const auto resposta =
        mensagens().pergunta(QStringLiteral("ATENÇÃO!!!\rEste procedimento irá ") + palavra +
                                 QStringLiteral(" os processos\rselecionados na base de inativos.\r"
                                                "Tem certeza que deseja prosseguir?"),
                             Mensagens::Resposta::Nao);
    if (resposta != Mensagens::Resposta::Sim)
        return false;
    const QStringList ids =
        valoresMarcados(lista(), QStringLiteral("ID_RAS"), configuracao().marca);
    QStringList conflitos, ausentes;
    const bool ok = executaComAviso(
        palavra + QStringLiteral(" RAS PARA INATIVOS "), QStringLiteral("uRAS_Inativos"), [&] {
            MovimentoArquivo m(DM().sqlCon.banco(),
                               ladoRAS(),
                               m_arquivar ? SentidoArquivo::Arquivar : SentidoArquivo::Recuperar);
            const QString texto = palavra + QStringLiteral(" RAS Selecionado(s), Aguarde...");
            EtapaProgresso barra(int(ids.size()), texto);
            int n = 0;
            for (const QString &id : ids) {
                barra.avanca(++n, palavra + QStringLiteral(" RAS ") + id);
                switch (moveUm(m, id)) {
                case ResultadoMovimento::Movido:
                    break;
                case ResultadoMovimento::Conflito:
                    conflitos << id.trimmed();
                    break;
                case ResultadoMovimento::Ausente:
                    ausentes << id.trimmed();
                    break;
                }
            }
        });
    if (!ok)
        return false;
    QString fim = m_arquivar ? QStringLiteral("Processos selecionados arquivados com êxito!")
                             : QStringLiteral("Processos selecionados recuperados com êxito!");
    // The references skipped are named, so that a conflict is not taken for a move.
    if (!conflitos.isEmpty())
        fim += (m_arquivar ? QStringLiteral("\rNão arquivados, já existentes na base de "
                                            "processos inativos: ")
                           : QStringLiteral("\rNão recuperados, já existentes na base "
                                            "principal: ")) +
               conflitos.join(QStringLiteral(", "));
    if (!ausentes.isEmpty())
        fim += QStringLiteral("\rNão encontrados: ") + ausentes.join(QStringLiteral(", "));
    mensagens().informacao(fim);
    return true;
}
