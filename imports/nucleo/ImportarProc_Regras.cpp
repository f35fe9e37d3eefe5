#include "imports/nucleo/ImportarProc_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/FuncoesTexto.h"
#include "batches/nucleo/LoteDigitado.h"
#include "imports/nucleo/CelulasPlanilha.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "platform/Ambiente.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/planilha/PastaTrabalho.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/GravacaoImportacao.h"
#include "records/nucleo/GravacaoRegistro.h"

#include <array>
#include <optional>

namespace {

// Process rows are counted on the NBS column, payment rows on the value column.
constexpr int colunaChaveProcesso = 15;
constexpr int colunaChavePagamento = 8;
constexpr int colunasProcesso = 36;
constexpr int colunasPagamento = 16;

const QString sim = QStringLiteral("SIM");

// What one side says in its lines: the record and payment kinds come from the side
// descriptor; the duplicate-number line of a sale breaks before "já cadastrado".
struct TextosLado
{
    QString quebraDuplicado;
};

const TextosLado &textosDe(const LadoLote &lado)
{
    // clang-format off
    static const TextosLado aquisicao{QStringLiteral(" ")};
    static const TextosLado venda    {QStringLiteral("\r")};
    // clang-format on
    return lado.venda ? venda : aquisicao;
}

// The run's state that only a kept row changes.
struct EstadoProc
{
    QString sUltimaChave;
    int nIdNacional = 0;
    int nIdEstrangeiro = 0;
    // What the two parties were searched by: a row that names the same party again takes the
    // key found then instead of searching once more (the rows of a sheet repeat their parties).
    QString buscaNacional;
    QString buscaEstrangeira;
};

// Reads the cells that must convert into `saida` (a blank cell leaves it empty); false, with
// a line naming the column, when the text does not convert.
class Conversoes
{
public:
    explicit Conversoes(const Celulas &c)
        : m_c(c)
    {
    }

    bool data(int coluna, const QString &titulo, QDate &saida)
    {
        return le(coluna, titulo, saida, leData);
    }
    bool dataHora(int coluna, const QString &titulo, QDateTime &saida)
    {
        return le(coluna, titulo, saida, leDataHora);
    }
    bool valor(int coluna, const QString &titulo, std::optional<qint64> &saida)
    {
        return le(coluna, titulo, saida, leValor);
    }
    bool
    inteiro(int coluna, const QString &titulo, int minimo, int maximo, std::optional<int> &saida)
    {
        return le(coluna, titulo, saida, [&](const QString &t) {
            const auto n = leInteiro(t);
            return n && *n >= minimo && *n <= maximo ? n : std::nullopt;
        });
    }

    QStringList motivos;

private:
    template<class T, class F> bool le(int coluna, const QString &titulo, T &saida, F &&conversao)
    {
        saida = T();
        if (m_c.vazia(coluna))
            return true;
        if (const auto v = conversao(m_c[coluna])) {
            saida = *v;
            return true;
        }
        motivos << colunaInvalida(coluna, titulo, m_c[coluna]);
        return false;
    }
    const Celulas &m_c;
};

// One field of a ";" list, its "!" (withdrawal) taken off.
struct CampoLista
{
    QString texto;
    bool exclusao = false;
};

QList<CampoLista> camposLista(const QString &celula)
{
    QList<CampoLista> r;
    const QStringList campos = RetiraPontuacao(celula).split(QLatin1Char(';'));
    for (const QString &bruto : campos) {
        QString t = aparado(bruto);
        if (t.isEmpty())
            continue;
        CampoLista campo;
        if (t.startsWith(QLatin1Char('!'))) {
            campo.exclusao = true;
            t = aparado(t.mid(1));
        }
        campo.texto = t;
        r << campo;
    }
    return r;
}

// Turns a refusal of the record core (an operation that payments point to) into the row's
// refusal; a database failure stays what it is.
template<class F> void recusaSeErro(F &&f)
{
    try {
        f();
    } catch (const ErroBanco &) {
        throw;
    } catch (const RecusaUnidade &) {
        throw;
    } catch (const Abortar &) {
        throw;
    } catch (const Erro &e) {
        throw RecusaUnidade({e.texto()});
    }
}

// What a process row says, once read and checked.
struct LinhaProcesso
{
    QString id;
    int operacao = 1;
    QString numero; // the registry number, punctuation taken off
    QDate inicio, conclusao;
    qint64 valor = 0;
    bool aditivo = false;
    std::optional<int> nrAditivo;
    std::optional<int> vinculo, motivoNif, modoColuna;
    QDateTime inclusao;
    QDate dataPagto;
    bool retificacao = false;
};

class Importacao
{
public:
    Importacao(QSqlDatabase db,
               const PastaTrabalho &pasta,
               const OpcoesImportarProc &op,
               ExecucaoImportacao &exec)
        : m_db(db)
        , m_pasta(pasta)
        , m_op(op)
        , m_hoje(op.hoje.isValid() ? op.hoje : agora().date())
        , m_exec(exec)
    {
    }

    void linhaProcesso(const LadoLote &lado, int linha, EstadoProc &estado);
    void linhaPagamento(const LadoLote &lado, int linha);

private:
    LinhaProcesso leProcesso(const LadoLote &lado, const Celulas &c, const EstadoProc &estado);
    bool substitui(const LadoLote &lado, const LinhaProcesso &l, bool existe, bool &operacaoNova);
    void gravaCabecalho(const LadoLote &lado,
                        const Celulas &c,
                        const LinhaProcesso &l,
                        bool existe,
                        EstadoProc &estado);
    void gravaOperacao(const LadoLote &lado,
                       int linha,
                       const Celulas &c,
                       const LinhaProcesso &l,
                       bool operacaoNova);

    // The user's answers to the overwrite question (RAS, RVS): -1 never asked, 0 "&Sim",
    // 1 "&Não", 2 "Sim p/ &todos", 3 closed. They stay whatever becomes of the row.
    int &resposta(const LadoLote &lado) { return m_respostas[lado.venda ? 1 : 0]; }

    QSqlDatabase m_db;
    const PastaTrabalho &m_pasta;
    OpcoesImportarProc m_op;
    QDate m_hoje;
    ExecucaoImportacao &m_exec;
    std::array<int, 2> m_respostas{-1, -1};
};

// A process row's cells, read and checked: every check runs before anything is asked or
// written.
LinhaProcesso
Importacao::leProcesso(const LadoLote &lado, const Celulas &c, const EstadoProc &estado)
{
    Conversoes conv(c);
    QStringList motivos;

    // Reference and operation number: an automatic reference for a first operation without
    // one, else the process reference, else the registry number; a further operation without
    // either continues the process written last.
    std::optional<int> numeroOp;
    const bool operacaoLida = conv.inteiro(30, QStringLiteral("Operação"), 1, 999999, numeroOp);
    const int operacao = numeroOp.value_or(1);
    QString id;
    if (c.vazia(26) && (c.vazia(30) || c[30] == QLatin1String("1")))
        id = novaReferencia(m_db, lado, m_hoje);
    if (id.isEmpty())
        id = !c.vazia(26) ? c[26] : c[2];
    if (id.isEmpty() && !c.vazia(30))
        id = estado.sUltimaChave;
    id = id.trimmed();
    if (id.isEmpty())
        motivos << QStringLiteral("Processo não informado.");

    // Every check runs before anything is asked or deleted.
    const QString numero = RetiraPontuacao(c[2]).trimmed();
    if (!numero.isEmpty() && c.vazia(3) && c.vazia(16) && operacaoLida) {
        const QString outro = registroPorNumero(m_db, lado, numero).trimmed();
        // The process this row overwrites does not count: the overwrite replaces its operation.
        if (!outro.isEmpty() && outro != id && operacaoExiste(m_db, lado, outro, operacao))
            motivos << QStringLiteral("Número de ") + lado.sigla + QLatin1Char(' ') +
                           numero.left(2) + QLatin1Char('/') + numero.mid(2, 8) +
                           textosDe(lado).quebraDuplicado +
                           QStringLiteral("já cadastrado no processo ") + outro +
                           QStringLiteral(" - Operação ") + QString::number(operacao);
    }
    if (c.vazia(15))
        motivos << QStringLiteral("NBS não informada.");
    QDate inicio, conclusao;
    if (!c.vazia(19) && !c.vazia(20)) {
        const bool i = conv.data(19, QStringLiteral("Data Inicial"), inicio);
        const bool f = conv.data(20, QStringLiteral("Data Final"), conclusao);
        motivos << conv.motivos;
        conv.motivos.clear();
        if (i && f) {
            if (inicio > conclusao)
                motivos << QStringLiteral("Data Inicial da Operação superior à Data Final.");
        }
    } else {
        motivos << QStringLiteral("Data Inicial ou Final da Operação não preenchida.");
    }
    qint64 valor = 0;
    if (RetiraPontuacao(c[21], QLatin1Char(',')).trimmed().isEmpty()) {
        motivos << QStringLiteral("Valor da Operação não informado.");
    } else if (const auto v = leValor(c[21])) {
        valor = *v;
    } else {
        motivos << colunaInvalida(21, QStringLiteral("Valor"), c[21]);
    }

    // The cells the writes convert.
    bool aditivo = false;
    std::optional<int> nrAditivo;
    if (c.eh(3, sim)) {
        aditivo = true;
    } else if (conv.inteiro(3, QStringLiteral("Aditivo"), 0, 999999, nrAditivo)) {
        aditivo = nrAditivo.value_or(0) >= 1;
        if (!aditivo)
            nrAditivo.reset();
    }
    std::optional<int> vinculo, motivoNif, modoColuna;
    QDateTime inclusao;
    QDate dataPagto;
    conv.inteiro(11, QStringLiteral("Vínculo"), 0, 99, vinculo);
    conv.inteiro(12, QStringLiteral("Motivo NIF"), 0, 99, motivoNif);
    conv.inteiro(17, QStringLiteral("Modo de Prestação"), 1, 4, modoColuna);
    conv.dataHora(29, QStringLiteral("Inclusão"), inclusao);
    conv.data(36, QStringLiteral("Data Pagamento"), dataPagto);
    motivos << conv.motivos;
    if (m_op.autoPagto && c.vazia(35))
        motivos << QStringLiteral("Documento não informado para Operação selecionada ") +
                       QString::number(operacao) + QLatin1Char('.');
    if (!motivos.isEmpty())
        throw RecusaUnidade(motivos);
    return {id,
            operacao,
            numero,
            inicio,
            conclusao,
            valor,
            aditivo,
            nrAditivo,
            vinculo,
            motivoNif,
            modoColuna,
            inclusao,
            dataPagto,
            c.eh(31, sim)};
}

// The row names an operation already registered: asked once per operation until "Sim p/ &todos";
// the operation (or the whole process) is deleted when the user says so. True when the row then
// writes a new process; operacaoNova tells whether no stored operation has the row's number.
bool Importacao::substitui(const LadoLote &lado,
                           const LinhaProcesso &l,
                           bool existe,
                           bool &operacaoNova)
{
    const QString &id = l.id;
    const int operacao = l.operacao;
    const bool retificacao = l.retificacao;
    bool novo = true;
    // No stored operation of the number: a new record's, one deleted here, or one not found.
    operacaoNova = !existe;
    if (existe && !retificacao) {
        novo = false;
        operacaoNova = true;
        if (operacaoExiste(m_db, lado, id, operacao)) {
            int &r = resposta(lado);
            if (r != 2) {
                // Asked with nothing of the row written yet and the kept rows committed.
                PerguntaImportacao sobrescrever;
                sobrescrever.tipo = PerguntaImportacao::Tipo::Botoes;
                sobrescrever.texto = lado.sigla + QLatin1Char(' ') + id +
                                     QStringLiteral(" - Operação ") + QString::number(operacao) +
                                     QStringLiteral(" já cadastrada, deseja sobrescrever?");
                sobrescrever.botoes = {QStringLiteral("&Sim"),
                                       QStringLiteral("&Não"),
                                       QStringLiteral("Sim p/ &todos")};
                r = m_exec.pergunta(sobrescrever);
                if (r == 1 || r == 3)
                    throw RecusaUnidade(
                        {lado.sigla + QStringLiteral(" / Operação já cadastrada.")});
                PerguntaImportacao excluirProcesso;
                excluirProcesso.tipo = PerguntaImportacao::Tipo::SimNao;
                excluirProcesso.iconeAviso = true;
                excluirProcesso.texto = QStringLiteral("Excluir a Operação 1 do ") + lado.sigla +
                                        QLatin1Char(' ') + id +
                                        QStringLiteral(" acarretará na exclusão do processo!\r"
                                                       "Deseja continuar?");
                if (operacao != 1) {
                    recusaSeErro([&] { excluiOperacao(m_db, lado, id, operacao); });
                } else if (m_exec.pergunta(excluirProcesso) == 1) {
                    recusaSeErro([&] { excluiRegistro(m_db, lado, id); });
                    novo = true;
                } else {
                    operacaoNova = false; // operation 1 stays and is overwritten
                }
            } else {
                recusaSeErro([&] { excluiOperacao(m_db, lado, id, operacao); });
                if (contaOperacoes(m_db, lado, id) == 0) {
                    recusaSeErro([&] { excluiRegistro(m_db, lado, id); });
                    novo = true;
                }
            }
        }
    }
    return novo;
}

// The parties (the ones of the row before searched no more) and the header.
void Importacao::gravaCabecalho(
    const LadoLote &lado, const Celulas &c, const LinhaProcesso &l, bool existe, EstadoProc &estado)
{
    {
        const QChar sep(0x1f);
        int nacional = c.vazia(4) ? 0 : parteExistente(m_db, c[4]);
        if (nacional == 0) {
            const ParteNacional p{soDigitos(c[6]), c[5]};
            const QString busca = p.cnpjCpf + sep + p.nome;
            if (p.cnpjCpf.isEmpty() && p.nome.isEmpty())
                nacional = 0;
            else if (busca == estado.buscaNacional && estado.nIdNacional != 0)
                nacional = estado.nIdNacional;
            else
                nacional = parteNacionalImportada(m_db, p);
            estado.buscaNacional = busca;
        } else {
            estado.buscaNacional.clear();
        }
        int estrangeira = c.vazia(7) ? 0 : parteExistente(m_db, c[7]);
        if (estrangeira == 0) {
            const ParteEstrangeira p{c[8], c[9], c[10], c[13].left(3), l.vinculo, l.motivoNif};
            const QString busca = p.nome + sep + p.endereco + sep + p.nif;
            if (p.nome.isEmpty() && p.endereco.isEmpty() && p.nif.isEmpty())
                estrangeira = 0;
            else if (busca == estado.buscaEstrangeira && estado.nIdEstrangeiro != 0)
                estrangeira = estado.nIdEstrangeiro;
            else
                estrangeira = parteEstrangeiraImportada(m_db, p);
            estado.buscaEstrangeira = busca;
        } else {
            estado.buscaEstrangeira.clear();
        }
        estado.nIdNacional = nacional;
        estado.nIdEstrangeiro = estrangeira;

        CabecalhoImportado cab;
        cab.id = l.id;
        cab.referencia = c[14];
        cab.parteNacional = nacional;
        cab.parteEstrangeira = estrangeira;
        cab.moeda = c[18];
        cab.observacoes = c[24];
        cab.obsInterna = c[27];
        cab.numero = l.numero;
        cab.idExterno = c[34];
        cab.vinculoEmpresa = l.vinculo;
        cab.retificacao = l.retificacao;
        cab.envRefCli = c.eh(33, sim);
        cab.inclusao = l.inclusao;
        gravaCabecalhoImportado(m_db, lado, cab, existe && l.retificacao);
        estado.sUltimaChave = l.id;
    }
}

// The operation, its automatic payment, its linked DI / RE numbers and classifications, and the
// process's totals.
void Importacao::gravaOperacao(
    const LadoLote &lado, int linha, const Celulas &c, const LinhaProcesso &l, bool operacaoNova)
{
    // The operation: from the service register when it holds the service, else from the row.
    OperacaoImportada o;
    o.numero = l.operacao;
    std::optional<ServicoCadastrado> servico;
    if (!c.vazia(25))
        servico = leServicoCadastrado(m_db, c[25]);
    if (servico) {
        o.servico = servico->id;
        o.nbs = servico->nbs;
        o.pais = servico->pais;
        o.modo = servico->modo;
    } else {
        o.nbs = RetiraPontuacao(c[15], QChar(), true);
        o.pais = c[16];
        o.modo = l.modoColuna;
    }
    o.inicio = l.inicio;
    o.conclusao = l.conclusao;
    o.valor = l.valor;
    o.aditivo = l.aditivo;
    o.nrAditivo = l.nrAditivo;
    o.operacaoNova = operacaoNova;
    gravaOperacaoImportada(m_db, lado, l.id, o);

    if (m_op.autoPagto) {
        if (!operacaoExiste(m_db, lado, l.id, l.operacao))
            throw RecusaUnidade({QStringLiteral("Operação ") + QString::number(l.operacao) +
                                 QStringLiteral(" referente ao ") + lado.siglaPagamento +
                                 QStringLiteral(" não encontrada.")});
        PagamentoImportado p;
        p.operacao = l.operacao;
        p.documento = c[35];
        p.dataPagamento = l.dataPagto;
        p.retificacao = l.retificacao;
        p.inclusao = l.inclusao;
        p.valor = l.valor;
        inserePagamentoImportado(m_db, lado, l.id, p, m_hoje);
    }

    // Linked DI and RE numbers: ten and twelve digits; anything else is passed over.
    for (const CampoLista &f : camposLista(c[28])) {
        if (soAlgarismos(f.texto) && (f.texto.size() == 10 || f.texto.size() == 12))
            vinculaNumeroImportado(m_db,
                                   lado,
                                   l.id,
                                   l.operacao,
                                   f.texto.size() == 10 ? TipoVinc::DI : TipoVinc::RE,
                                   f.texto,
                                   f.exclusao);
        else
            m_exec.aviso(linha,
                         QStringLiteral("DI/RE ignorada na coluna 28: \"%1\".")
                             .arg((f.exclusao ? QStringLiteral("!") : QString()) + f.texto));
    }

    // Classifications: the service's template; without a service code, column 32.
    if (servico) {
        for (const QString &codigo : std::as_const(servico->enquadramentos))
            vinculaEnquadramentoImportado(m_db, lado, l.id, l.operacao, codigo, false);
    } else if (c.vazia(25)) {
        for (const CampoLista &f : camposLista(c[32])) {
            if (f.texto.size() == 3)
                vinculaEnquadramentoImportado(m_db, lado, l.id, l.operacao, f.texto, f.exclusao);
            else
                m_exec.aviso(linha,
                             QStringLiteral("Enquadramento ignorado na coluna 32: \"%1\".")
                                 .arg((f.exclusao ? QStringLiteral("!") : QString()) + f.texto));
        }
    }

    gravaTotaisImportados(m_db, lado, l.id);
}

void Importacao::linhaProcesso(const LadoLote &lado, int linha, EstadoProc &estado)
{
    const Celulas c(m_pasta, linha, colunasProcesso);
    const LinhaProcesso l = leProcesso(lado, c, estado);
    const bool existe = registroImportado(m_db, lado, l.id);
    // A stored process the row writes over (its number, an amendment's number) or deletes and
    // writes anew: the batches it was in follow their numbers once the row is written.
    const QList<int> lotes = existe ? lotesDoRegistro(m_db, lado, l.id) : QList<int>{};
    bool operacaoNova = false;
    if (substitui(lado, l, existe, operacaoNova))
        gravaCabecalho(lado, c, l, existe, estado);
    else
        acrescentaObservacoes(m_db, lado, l.id, c[24]);
    gravaOperacao(lado, linha, c, l, operacaoNova);
    revisaLotes(m_db, lado, lotes);
}

void Importacao::linhaPagamento(const LadoLote &lado, int linha)
{
    const Celulas c(m_pasta, linha, colunasPagamento);
    Conversoes conv(c);
    QStringList motivos;

    // The parent: by its registry number, else by its reference.
    const QString numeroPai = RetiraPontuacao(c[4]).trimmed();
    QString pai;
    if (!numeroPai.isEmpty())
        pai = registroPorNumero(m_db, lado, numeroPai).trimmed();
    else if (!c.vazia(12) && registroImportado(m_db, lado, c[12]))
        pai = c[12];
    if (pai.isEmpty())
        throw RecusaUnidade({lado.sigla + QStringLiteral(" referente ao ") + lado.siglaPagamento +
                             QStringLiteral(" não encontrado.")});

    const auto operacao = leInteiro(RetiraPontuacao(c[7]).trimmed());
    if (!operacao || !operacaoExiste(m_db, lado, pai, *operacao))
        motivos << QStringLiteral("Operação do ") + lado.sigla + QStringLiteral(" referente ao ") +
                       lado.siglaPagamento + QStringLiteral(" não encontrada.");

    // A cancellation or rectification repeats a number on purpose.
    const QString numero = RetiraPontuacao(c[2]).trimmed();
    if (!numero.isEmpty() && c.vazia(15) && c.vazia(16)) {
        if (const auto outro = pagamentoPorNumero(m_db, lado, numero)) {
            const QString n = outro->numero.trimmed();
            motivos << QStringLiteral("Número de ") + lado.siglaPagamento + QLatin1Char(' ') +
                           n.left(2) + QLatin1Char('/') + n.mid(2, 10) +
                           QStringLiteral(" já cadastrado no processo ") +
                           outro->registro.trimmed();
        }
    }

    PagamentoImportado p;
    conv.data(3, QStringLiteral("Data Registro"), p.dataRegistro);
    conv.data(6, QStringLiteral("Data Pagamento"), p.dataPagamento);
    conv.valor(8, QStringLiteral("Valor"), p.valor);
    conv.valor(9, QStringLiteral("Valor Exterior"), p.valorExterior);
    conv.dataHora(10, QStringLiteral("Inclusão"), p.inclusao);
    motivos << conv.motivos;
    if (!motivos.isEmpty())
        throw RecusaUnidade(motivos);

    p.operacao = *operacao;
    p.documento = c[5];
    p.numero = numero;
    p.idExterno = c[14];
    p.cancelado = c.eh(15, sim);
    p.retificacao = c.eh(16, sim);
    p.numOpEmpresa = c[13];
    inserePagamentoImportado(m_db, lado, pai, p, m_hoje);
}

QStringList linhasDe(const QList<UnidadeRecusada> &unidades)
{
    QStringList r;
    for (const UnidadeRecusada &u : unidades)
        for (const QString &m : u.motivos)
            r << QString::number(u.linha) + QStringLiteral(" - ") + m;
    return r;
}

void mostraStatus(const QString &texto)
{
    if (const auto &escreve = ambiente().painelStatus)
        escreve(texto);
}

} // namespace

ResultadoImportarProc importaProcessos(QSqlDatabase db,
                                       const PastaTrabalho &pasta,
                                       const QString &sPlanilha,
                                       const OpcoesImportarProc &op)
{
    Q_UNUSED(sPlanilha);
    ResultadoImportarProc r;

    // The key column: the value of a payment sheet, the NBS of a process sheet, as row 2 says.
    const QString tipo2 = aparado(pasta.texto(2, 1)).toUpper();
    const int nColChave = tipo2 == QLatin1String("RP") || tipo2 == QLatin1String("RF")
                              ? colunaChavePagamento
                              : colunaChaveProcesso;
    int colunas = 0;
    while (!aparado(pasta.texto(1, colunas + 1)).isEmpty())
        ++colunas;
    mostraStatus(QStringLiteral("Contando Colunas (%1)").arg(colunas));
    int nLinhas = 0;
    if (colunas > 0)
        while (!aparado(pasta.texto(nLinhas + 1, 1)).isEmpty() &&
               !aparado(pasta.texto(nLinhas + 1, nColChave)).isEmpty())
            ++nLinhas;
    mostraStatus(QStringLiteral("Contando Linhas (%1)").arg(nLinhas));
    r.linhas = nLinhas;
    if (nLinhas == 0 || colunas == 0) {
        r.fim = ResultadoImportarProc::Fim::SemLinhasOuColunas;
        return r;
    }

    ExecucaoImportacao::Opcoes opcoes{QStringLiteral("ImportarProcessos")};
    opcoes.interlocutor = op.interlocutor;
    ExecucaoImportacao exec(db, opcoes);
    if (!exec.iniciada()) {
        r.fim = ResultadoImportarProc::Fim::JaEmExecucao;
        return r;
    }
    exec.inicia(nLinhas, QStringLiteral("Recebendo Processos..."));
    exec.avanca(1, QStringLiteral("Recebendo linha 0 - 0%"));

    Importacao imp(db, pasta, op, exec);
    EstadoProc estado;
    for (int nLinha = 2; nLinha <= nLinhas; ++nLinha) {
        exec.avanca(nLinha,
                    QStringLiteral("Recebendo linha %1 - %2%")
                        .arg(nLinha)
                        .arg(qint64(nLinha) * 100 / nLinhas));
        const QString tipo = aparado(pasta.texto(nLinha, 1)).toUpper();
        if (tipo == QLatin1String("RAS") || tipo == QLatin1String("RVS")) {
            const LadoLote &lado = tipo == QLatin1String("RAS") ? ladoRAS() : ladoRVS();
            exec.unidade<EstadoProc>(
                nLinha, estado, [&](EstadoProc &e) { imp.linhaProcesso(lado, nLinha, e); });
        } else if (tipo == QLatin1String("RP") || tipo == QLatin1String("RF")) {
            const LadoLote &lado = tipo == QLatin1String("RP") ? ladoRAS() : ladoRVS();
            exec.unidade(nLinha, [&] { imp.linhaPagamento(lado, nLinha); });
        }
    }
    exec.conclui();

    r.importadas = exec.importadas();
    r.recusadas = exec.recusadas();
    r.slErros = linhasDe(exec.recusas());
    r.avisos = linhasDe(exec.avisos());
    return r;
}

QString textoLinhasNaoImportadas(const ResultadoImportarProc &r)
{
    return QStringLiteral("As linhas abaixo não foram importadas:\r\r") +
           r.slErros.join(QStringLiteral(", \r"));
}

QString textoCamposIgnorados(const ResultadoImportarProc &r)
{
    return QStringLiteral("Os campos abaixo foram ignorados:\r\r") +
           r.avisos.join(QStringLiteral(", \r"));
}

QString textoConclusaoImportarProc(const ResultadoImportarProc &r, const QString &sPlanilha)
{
    const QString contagem =
        QStringLiteral("\r\rImportadas: %1\rRecusadas: %2").arg(r.importadas).arg(r.recusadas);
    if (r.importadas == 0)
        return QStringLiteral("Nenhuma linha da Planilha ") + sPlanilha +
               QStringLiteral("\rfoi importada!") + contagem;
    return QStringLiteral("Processos da Planilha ") + sPlanilha +
           QStringLiteral("\rrecebidos com êxito!") + contagem;
}
