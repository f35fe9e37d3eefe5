#include "batches/listas/FormLoteAditivo.h"

#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/janelas/FuncoesForm.h"
#include "batches/envio/EnvioLote.h"
#include "batches/listas/FormLote.h"
#include "batches/nucleo/ArquivoAditivo.h"
#include "batches/nucleo/ConclusaoLote.h"
#include "batches/nucleo/ListaAditivo.h"
#include "batches/nucleo/ListaLote.h"
#include "batches/nucleo/NomesLote.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

const QString Marca = QStringLiteral("INCLUIR");
const QString Operacao = QStringLiteral("ID_OPERACAO");

// Delphi's clSkyBlue: the background of the selected cell.
const QColor FundoSelecionado(0xA6, 0xCA, 0xF0);

FormListaMarcada::Configuracao configuracaoAditivo(const PerfilFormLoteAditivo &p,
                                                   const QList<int> &permissoes)
{
    const LadoLote &l = p.lado();
    FormListaMarcada::Configuracao c;
    c.legenda = p.legenda;
    c.tipo = p.tipo;
    c.nomeLista = QStringLiteral("cdsAditivo");
    c.nomeGrade = QStringLiteral("dbgAditivo");
    c.dicaGrade = QStringLiteral("Selecione o Aditivo Desejado");
    c.marca = Marca;
    // Amendments first and waiting amendment rectifications after, each kind with one client
    // company's rows together (its name, then its key), then by record and operation: a run
    // makes one batch per adjacent company.
    c.classeOrdem = [](const ClientDataSet &lista, int linha) {
        return linhaDeRetificacao(lista, linha) ? 1 : 0;
    };
    c.ordem = {l.parte.lista, l.parte.coluna, l.chave, Operacao};
    // clang-format off
    c.colunas = {{l.chave,                      QStringLiteral("Referência do ") + l.sigla, 11},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"),       14},
                 {l.numero,                     QStringLiteral("Número do ") + l.sigla,     11},
                 {l.parte.lista,                l.parte.titulo,                             18},
                 {Operacao,                     QStringLiteral("Operação"),                  6},
                 {QStringLiteral("ID_NBS"),     QStringLiteral("Código NBS"),               11},
                 {QStringLiteral("ID_PAIS"),    QStringLiteral("País"),                      4},
                 {QStringLiteral("VALOR"),      QStringLiteral("Valor Operação"),           10},
                 {Marca,                        QStringLiteral("Incluir?"),                  6}};
    // clang-format on
    c.formatos = {{QStringLiteral("ID_NBS"), [](const QVariant &v) {
                       return TextoNBS(v.toString());
                   }}};
    c.nomeBotao = QStringLiteral("btnGerarXML");
    c.legendaBotao = QStringLiteral("&Gerar Lote");
    c.dicaBotao = QStringLiteral("Gerar Lote");
    c.permissoes = permissoes;
    c.rotuloGrade = QStringLiteral("Selecione o Aditivo:");
    c.rotulosFiltro = false;
    c.legendaSair = QStringLiteral("Sai&r");
    c.dicaSair = QStringLiteral("Fechar a Janela");
    c.legendas = {{QStringLiteral("lbRegistrar"),
                   QStringLiteral("Aditivo a Registrar"),
                   Qt::blue,
                   &linhaARegistrar},
                  {QStringLiteral("lbRetificar"),
                   QStringLiteral("Aditivo a Retificar"),
                   Qt::red,
                   &linhaDeRetificacao}};
    c.corLinha = [](const ClientDataSet &lista, int linha) {
        return linhaDeRetificacao(lista, linha) ? QColor(Qt::red) : QColor(Qt::blue);
    };
    c.fundoSelecionado = FundoSelecionado;
    c.tamanho = QSize(1001, 498);
    c.repeteSelecao = true;
    return c;
}

// The amendment run or its rectification over the side.
GeradorRegistro geradorDoMovimento(const LadoLote &lado, Movimento movimento)
{
    return movimento == Movimento::Retificacao ? geradorArquivoAditivoRetificacao(lado)
                                               : geradorArquivoAditivo(lado);
}

} // namespace

FormLoteAditivo::FormLoteAditivo(const PerfilFormLoteAditivo &perfil,
                                 const QList<int> &permissoes,
                                 QWidget *parent)
    : FormListaMarcada(configuracaoAditivo(perfil, permissoes), parent)
    , m_perfil(perfil)
    , m_lado(perfil.lado())
    , m_gerador(&geradorDoMovimento)
{
    setObjectName(perfil.objeto);
    m_registrar = adicionaAcao(QStringLiteral("btnRegistrar"),
                               QStringLiteral("&Registrar"),
                               QStringLiteral("Registrar Aditivo automaticamente via "
                                              "preenchimento no site"),
                               [this] { return registra(); });

    // F2 neither looks up nor edits; F3 and F5 are the base's.
    defineTecla(Qt::Key_F2, {});
    defineTecla(Qt::Key_F5, [this] {
        recarrega();
        apagaXmlDaPasta(pastaArquivosLote(m_lado.venda));
    });

    m_popAditivo = new QMenu(this);
    m_popAditivo->setObjectName(QStringLiteral("popAditivo"));
    QAction *retif = m_popAditivo->addAction(QStringLiteral("Retif. Manual"));
    retif->setObjectName(QStringLiteral("RetifManual1"));
    connect(retif, &QAction::triggered, this, &FormLoteAditivo::RetifManual1Click);
    grade()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grade(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (inerte())
            return;
        const QModelIndex i = grade()->indexAt(p);
        if (i.isValid()) {
            lista().setLinha(i.row());
            grade()->selectRow(i.row());
        }
        m_popAditivo->popup(grade()->viewport()->mapToGlobal(p));
    });
}

void FormLoteAditivo::showEvent(QShowEvent *e)
{
    const bool primeira = !m_limpou;
    m_limpou = true;
    FormListaMarcada::showEvent(e);
    // Files of an earlier run that never reached a batch.
    if (primeira)
        apagaXmlDaPasta(pastaArquivosLote(m_lado.venda));
}

QString FormLoteAditivo::idAtual() const
{
    const ClientDataSet &l = const_cast<FormLoteAditivo *>(this)->lista();
    if (l.recordCount() == 0)
        return {};
    const int linha = std::clamp(l.linha(), 0, l.recordCount() - 1);
    return l.valorEm(linha, l.indiceCampo(m_lado.chave)).toString().trimmed();
}

void FormLoteAditivo::btnGerarXMLClick()
{
    botaoAcao()->click();
}

void FormLoteAditivo::btnRegistrarClick()
{
    m_registrar->click();
}

bool FormLoteAditivo::executa()
{
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    switch (conteudoExecucao(lista(), Marca)) {
    case ConteudoExecucao::Misto:
        // The ticks stay for the user to mend.
        mensagens().erro(QStringLiteral(
            "Por favor selecione Aditivos para Registro e \rRetificação em Lotes diferentes!"));
        return false;
    case ConteudoExecucao::Nada:
        // Nothing to write and nothing to say: the list is only selected again.
        break;
    case ConteudoExecucao::Retificacao:
        geraLote(Movimento::Retificacao);
        break;
    case ConteudoExecucao::Registro:
        geraLote(Movimento::Registro);
        break;
    }
    return true;
}

void FormLoteAditivo::geraLote(Movimento movimento)
{
    const ResultadoExecucao r = geraLotes(DM().sqlCon.banco(),
                                          tipoArquivoAditivo(m_lado, movimento),
                                          linhasExecucaoAditivo(lista(), m_lado, Marca),
                                          m_gerador(m_lado, movimento));
    concluiExecucao(r, entregaPeloPortal());
}

bool FormLoteAditivo::registra()
{
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    if (mensagens().pergunta(QStringLiteral("Enviar o(s) Aditivo(s) selecionado(s) para registro "
                                            "\rvia preenchimento no site?")) !=
        Mensagens::Resposta::Sim)
        return true;
    executaComAviso(QStringLiteral("REGISTRAR O ADITIVO"), m_perfil.unidade, [this] {
        const QList<PedidoAditivoPortal> pedidos =
            pedidosAditivoPortal(DM().sqlCon.banco(), m_lado, lista(), Marca);
        const QString url = enderecoLogon(sessao().sHostLogon);
        const bool msg = sessao().lMsgBrowser;
        // Each window is modal: the next operation starts when the portal has closed.
        for (const PedidoAditivoPortal &p : pedidos) {
            if (m_lado.venda)
                LancadorPortal::EnviarAditivoRVS(
                    p.nTipoAcao, url, p.cnpjCpf, p.id, p.numero, p.operacao, msg);
            else
                LancadorPortal::EnviarAditivoRAS(
                    p.nTipoAcao, url, p.cnpjCpf, p.id, p.numero, p.operacao, msg);
        }
    });
    return true;
}

void FormLoteAditivo::RetifManual1Click()
{
    if (inerte() || lista().isEmpty())
        return;
    const int linha = std::clamp(lista().linha(), 0, lista().recordCount() - 1);
    if (!linhaDeRetificacao(lista(), linha))
        return;
    const QString id =
        lista().valorEm(linha, lista().indiceCampo(m_lado.chave)).toString().trimmed();
    const int operacao = lista().valorEm(linha, lista().indiceCampo(Operacao)).toInt();
    QString texto = agora().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (!mensagens().entrada(
            Mensagens::tituloPadrao(), QStringLiteral("Data da Retificação:"), texto))
        return;
    const std::optional<QDate> data = dataRetificacaoManual(texto);
    if (!data) {
        mensagens().erro(TextoDataInvalida);
        return;
    }
    bool achou = false;
    if (!executaComAviso(QStringLiteral("RETIFICAR MANUALMENTE O ADITIVO"), m_perfil.unidade, [&] {
            achou = marcaRetificacaoManualAditivo(DM().sqlCon.banco(), m_lado, id, operacao, *data);
        }))
        return;
    if (!achou)
        return;
    removeDaLista(m_lado.chave, id, Operacao, QString::number(operacao));
    if (lista().isEmpty())
        grade()->setFocus();
}
