#include "batches/listas/FormLote.h"

#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/janelas/FuncoesForm.h"
#include "app/pesquisa/Pesquisa_Chave.h"
#include "batches/envio/EnvioLote.h"
#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/ArquivoRetificacao.h"
#include "batches/nucleo/ListaLote.h"
#include "batches/nucleo/NomesLote.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

const QString Marca = QStringLiteral("INCLUIR");

// Delphi's clSkyBlue: the background of the selected cell.
const QColor FundoSelecionado(0xA6, 0xCA, 0xF0);

FormListaMarcada::Configuracao configuracaoLote(const PerfilFormLote &p,
                                                const QList<int> &permissoes)
{
    const LadoLote &l = p.lado();
    FormListaMarcada::Configuracao c;
    c.legenda = p.legenda;
    c.tipo = p.tipo;
    c.nomeLista = QStringLiteral("cds") + l.sigla;
    c.nomeGrade = QStringLiteral("dbg") + l.sigla;
    c.marca = Marca;
    // Registrations (RETIFICACAO empty, 0 or 1) first and waiting rectifications after, each
    // kind with one client company's rows together (its name, then its key, so two companies
    // of one name never mix), then by record: a run makes one batch per adjacent company.
    c.classeOrdem = [](const ClientDataSet &lista, int linha) {
        return linhaDeRetificacao(lista, linha) ? 1 : 0;
    };
    c.ordem = {l.parte.lista, l.parte.coluna, l.chave};
    c.colunas = {{l.chave, QStringLiteral("Referência ") + l.sigla, 11},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"), 14},
                 {l.parte.lista, p.tituloParte, 18},
                 {QStringLiteral("MOEDA"), QStringLiteral("Moeda"), 5},
                 {QStringLiteral("VR_TOTAL"), QStringLiteral("Valor Total"), 10},
                 {l.valorPagamentos, p.tituloValor, 10},
                 {Marca, QStringLiteral("Incluir?"), 6}};
    c.nomeBotao = QStringLiteral("btnGerarXML");
    c.legendaBotao = QStringLiteral("&Gerar Lote");
    c.dicaBotao = QStringLiteral("Gerar Lote");
    c.permissoes = permissoes;
    c.rotuloGrade = p.rotuloGrade;
    c.rotuloTeclas =
        QStringLiteral("<F2> - Consulta / <F3> - Filtrar Seleção / <F5> - Recarregar ");
    c.rotulosFiltro = false;
    c.legendaSair = QStringLiteral("Sai&r");
    c.dicaSair = QStringLiteral("Fechar a Janela");
    c.legendas = {
        {QStringLiteral("lbInclusao"), p.legendaRegistrar, Qt::blue, &linhaARegistrar},
        {QStringLiteral("lbRetificacao"), p.legendaRetificacao, Qt::red, &linhaDeRetificacao}};
    c.corLinha = [](const ClientDataSet &lista, int linha) {
        return linhaDeRetificacao(lista, linha) ? QColor(Qt::red) : QColor(Qt::blue);
    };
    c.fundoSelecionado = FundoSelecionado;
    c.tamanho = QSize(800, 505);
    c.repeteSelecao = true;
    return c;
}

} // namespace

void apagaXmlDaPasta(const QString &pasta)
{
    const QDir d(pasta);
    for (const QString &nome :
         d.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        QFile::remove(d.filePath(nome)); // a file that will not go stays, as before
}

FormLoteRegistro::FormLoteRegistro(const PerfilFormLote &perfil,
                                   const QList<int> &permissoes,
                                   QWidget *parent)
    : FormListaMarcada(configuracaoLote(perfil, permissoes), parent)
    , m_perfil(perfil)
    , m_lado(perfil.lado())
{
    setObjectName(perfil.objeto);
    m_registrar = adicionaAcao(QStringLiteral("btnRegistrar"),
                               QStringLiteral("&Registrar"),
                               QStringLiteral("Registrar RAS automaticamente via preenchimento "
                                              "no site"),
                               [this] { return registra(); });
    // The buttons first, then the two that tick and untick everything.
    auto *sair = findChild<QPushButton *>(QStringLiteral("btnSair"));
    auto *marcar = findChild<QPushButton *>(QStringLiteral("btnMarcar"));
    auto *desmarcar = findChild<QPushButton *>(QStringLiteral("btnDesmarcar"));
    setTabOrder(grade(), botaoAcao());
    setTabOrder(botaoAcao(), m_registrar);
    setTabOrder(m_registrar, sair);
    setTabOrder(sair, marcar);
    setTabOrder(marcar, desmarcar);

    defineTecla(Qt::Key_F2, [this] { pesquisaEMarca(); });
    defineTecla(Qt::Key_F5, [this] {
        recarrega();
        apagaXmlDaPasta(pastaArquivosLote(m_lado.venda));
    });

    m_popRet = new QMenu(this);
    m_popRet->setObjectName(QStringLiteral("popRet"));
    QAction *retif = m_popRet->addAction(QStringLiteral("Retif. Manual"));
    retif->setObjectName(QStringLiteral("RetifManual1"));
    connect(retif, &QAction::triggered, this, &FormLoteRegistro::RetifManual1Click);
    grade()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grade(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (inerte())
            return;
        const QModelIndex i = grade()->indexAt(p);
        if (i.isValid()) {
            lista().setLinha(i.row());
            grade()->selectRow(i.row());
        }
        m_popRet->popup(grade()->viewport()->mapToGlobal(p));
    });
}

void FormLoteRegistro::showEvent(QShowEvent *e)
{
    const bool primeira = !m_limpou;
    m_limpou = true;
    FormListaMarcada::showEvent(e);
    // Files of an earlier run that never reached a batch.
    if (primeira)
        apagaXmlDaPasta(pastaArquivosLote(m_lado.venda));
}

QString FormLoteRegistro::idAtual() const
{
    const ClientDataSet &l = const_cast<FormLoteRegistro *>(this)->lista();
    if (l.recordCount() == 0)
        return {};
    const int linha = std::clamp(l.linha(), 0, l.recordCount() - 1);
    return l.valorEm(linha, l.indiceCampo(m_lado.chave)).toString().trimmed();
}

void FormLoteRegistro::btnGerarXMLClick()
{
    botaoAcao()->click();
}

void FormLoteRegistro::btnRegistrarClick()
{
    m_registrar->click();
}

bool FormLoteRegistro::executa()
{
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    switch (conteudoExecucao(lista(), Marca)) {
    case ConteudoExecucao::Misto:
        mensagens().erro(m_perfil.loteMisto);
        return false;
    case ConteudoExecucao::Nada:
        mensagens().erro(m_perfil.nenhumMarcado);
        return false;
    case ConteudoExecucao::Retificacao:
        geraRetificacao();
        break;
    case ConteudoExecucao::Registro:
        geraRegistro();
        break;
    }
    return true;
}

void FormLoteRegistro::geraRegistro()
{
    const ResultadoExecucao r =
        geraArquivosRegistro(DM().sqlCon.banco(), m_lado, linhasExecucao(lista(), m_lado, Marca));
    concluiExecucao(r, entregaPeloPortal());
}

void FormLoteRegistro::geraRetificacao()
{
    const TipoArquivo tipo =
        m_lado.venda ? TipoArquivo::RetificacaoRVS : TipoArquivo::RetificacaoRAS;
    const ResultadoExecucao r = geraLotes(DM().sqlCon.banco(),
                                          tipo,
                                          linhasExecucao(lista(), m_lado, Marca),
                                          geradorArquivoRetificacao(m_lado));
    concluiExecucao(r, entregaPeloPortal());
}

bool FormLoteRegistro::registra()
{
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    if (mensagens().pergunta(m_perfil.perguntaRegistrar) != Mensagens::Resposta::Sim)
        return true;
    executaComAviso(QStringLiteral("REGISTRAR O ") + m_lado.sigla, m_perfil.unidade, [this] {
        const QList<PedidoRegistroPortal> pedidos =
            pedidosRegistroPortal(DM().sqlCon.banco(), m_lado, lista(), Marca);
        const QString url = enderecoLogon(sessao().sHostLogon);
        const bool msg = sessao().lMsgBrowser;
        // Each window is modal: the next record starts when the portal has closed.
        for (const PedidoRegistroPortal &p : pedidos) {
            if (m_lado.venda && p.retificacao)
                LancadorPortal::RetificarRVS(p.nTipoAcao, url, p.id, p.numero, p.cnpjCpf, msg);
            else if (m_lado.venda)
                LancadorPortal::EnviarRVS(p.nTipoAcao, url, p.id, p.cnpjCpf, msg);
            else if (p.retificacao)
                LancadorPortal::RetificarRAS(p.nTipoAcao, url, p.id, p.numero, p.cnpjCpf, msg);
            else
                LancadorPortal::EnviarRAS(p.nTipoAcao, url, p.id, p.cnpjCpf, msg);
        }
    });
    return true;
}

void FormLoteRegistro::pesquisaEMarca()
{
    if (inerte())
        return;
    const QString id = pesquisaChave(PedidoPesquisa{.tabela = m_lado.registro,
                                                    .campoChave = m_lado.chave,
                                                    .opcoes = opcoesPesquisaRegistro(m_lado),
                                                    .filtro = condicaoPesquisaLote(m_lado),
                                                    .origem = lista().objectName()});
    const int linha = linhaDaChave(lista(), m_lado.chave, id);
    if (linha < 0)
        return;
    // The record chosen ends up ticked, whatever it was before.
    if (!lista().valorEm(linha, lista().indiceCampo(Marca)).toBool())
        alternaLinha(linha);
    lista().setLinha(linha);
    grade()->selectRow(linha);
}

void FormLoteRegistro::RetifManual1Click()
{
    if (inerte() || lista().isEmpty())
        return;
    const int linha = std::clamp(lista().linha(), 0, lista().recordCount() - 1);
    if (!linhaDeRetificacao(lista(), linha))
        return;
    const QString id =
        lista().valorEm(linha, lista().indiceCampo(m_lado.chave)).toString().trimmed();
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
    if (!executaComAviso(m_perfil.erroRetificacaoManual, m_perfil.unidade, [&] {
            achou = marcaRetificacaoManual(
                DM().sqlCon.banco(), m_lado, id, *data, m_perfil.acaoRetificacaoManual);
        }))
        return;
    if (achou)
        removeDaLista(m_lado.chave, id);
}
