/*
 * Imports a chosen range of rows from the active sheet of a Marvoll workbook into acquisition
 * (RAS) and sale (RVS) records. importaMarvoll first checks that the range has a filled first row
 * and that new-record rows have a party to go with. It then sorts each row by column 1 and runs it
 * as one ExecucaoImportacao unit. Record rows go through ImportacaoMarvoll::linhaRegistro, and
 * payment and invoicing rows through linhaPagamento. An EstadoMarvoll passes the current reference
 * and the last record written from each kept row down to the rows below it. ConversoesMarvoll
 * collects every bad cell of a row before the row writes anything.
 */
#include "imports/nucleo/ImpProcMarvoll_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/FuncoesTexto.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ValoresCampo.h"
#include "imports/nucleo/CelulasPlanilha.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "platform/Ambiente.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/planilha/PastaTrabalho.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/Duplicacao.h"
#include "records/nucleo/GravacaoImportacao.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// Each row's Celulas is built with this many columns. Column 23, the payment date, is the highest
// one read.
constexpr int colunasLidas = 23;
// "não" in any case: no numbers in the cell.
const QString nao = QStringLiteral("NÃO");
constexpr int tamanhoCodigoPagamento = 10; // ID_RP / ID_RF

// Nenhum covers every column-1 text not listed below. importaMarvoll skips such rows without
// making a unit of them.
enum class Tipo { Nenhum, Aquisicao, Venda, Pagamento, Faturamento };

// The kind of column 1: its letters A to Z lower-cased, the others as typed.
Tipo tipoDaLinha(const QString &texto)
{
    // Only ASCII capitals are lowered, so "AQUISIÇÃO" becomes "aquisiÇÃo". That is why both
    // spellings are matched for an acquisition.
    QString t = texto;
    for (QChar &ch : t)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + ('a' - 'A'));
    // clang-format off
    if (t == QStringLiteral("aquisição") || t == QStringLiteral("aquisiÇÃo")) return Tipo::Aquisicao;
    if (t == QStringLiteral("venda"))                                         return Tipo::Venda;
    if (t == QStringLiteral("pagamento"))                                     return Tipo::Pagamento;
    if (t == QStringLiteral("faturamento"))                                   return Tipo::Faturamento;
    // clang-format on
    return Tipo::Nenhum;
}

// The cells that must convert: the reasons of those that do not, all of them, before the row
// writes anything.
class ConversoesMarvoll
{
public:
    // Holds a reference to the row's cells, so it must not outlive the Celulas it was built from.
    explicit ConversoesMarvoll(const Celulas &c)
        : m_c(c)
    {
    }

    // A value with a decimal comma, the other punctuation taken out (1.234,56 reads 1234.56).
    qint64 valor(int coluna, const QString &titulo)
    {
        // RetiraPontuacao keeps the comma and drops dots and other punctuation, and leDecimal
        // reads two decimals. "1.234,56" thus becomes 123456 in hundredths.
        if (const auto v = leDecimal(RetiraPontuacao(m_c[coluna], QLatin1Char(',')).trimmed(),
                                     2,
                                     SeparadorDecimal::Virgula))
            return *v;
        // A bad value is recorded and 0 is returned, so the later conversions still run and every
        // bad cell is reported together.
        motivos << colunaInvalida(coluna, titulo, m_c[coluna]);
        return 0;
    }
    // A blank cell is no date.
    QDate data(int coluna, const QString &titulo)
    {
        if (m_c.vazia(coluna))
            return {};
        if (const auto d = leData(m_c[coluna]))
            return *d;
        motivos << colunaInvalida(coluna, titulo, m_c[coluna]);
        return {};
    }
    // Returns nullopt both for a blank cell, with no reason recorded, and for a bad or
    // out-of-range one, with a reason. Callers that need a value must test blankness themselves.
    std::optional<int> inteiro(int coluna, const QString &titulo, int minimo, int maximo)
    {
        if (m_c.vazia(coluna))
            return std::nullopt;
        const auto n = leInteiro(m_c[coluna]);
        if (n && *n >= minimo && *n <= maximo)
            return n;
        motivos << colunaInvalida(coluna, titulo, m_c[coluna]);
        return std::nullopt;
    }
    // The refusal throws before the row has written anything, so the unit has nothing to undo. It
    // lists all reasons gathered so far.
    void confere() const
    {
        if (!motivos.isEmpty())
            throw RecusaUnidade(motivos);
    }

    QStringList motivos;

private:
    const Celulas &m_c;
};

// The pieces of a ";" list cell, trimmed, blank ones left out.
QStringList pecas(const QString &celula)
{
    // For example, " 123 ; ;456" gives the two pieces "123" and "456".
    QStringList r;
    for (const QString &p : celula.split(QLatin1Char(';'))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

// What rows hand on to the rows below them; only a kept row changes it.
struct EstadoMarvoll
{
    QString referencia;   // the code the last new-record row used: continuations add to it
    QString ultimoCodigo; // the record that received the last operation: payments go to it
};

class ImportacaoMarvoll
{
public:
    ImportacaoMarvoll(QSqlDatabase db,
                      const PastaTrabalho &pasta,
                      const OpcoesMarvoll &op,
                      ExecucaoImportacao &exec,
                      int parteNacional)
        : m_db(db)
        , m_pasta(pasta)
        , m_op(op)
        , m_hoje(op.hoje.isValid() ? op.hoje : agora().date())
        , m_exec(exec)
        , m_parteNacional(parteNacional)
    {
    }

    void
    linhaRegistro(const LadoLote &lado, int linha, const QString &registrado, EstadoMarvoll &e);
    void linhaPagamento(const LadoLote &lado, int linha, const EstadoMarvoll &e);

private:
    QString referenciaNova(const LadoLote &lado, const Celulas &c, const QString &atual);

    QSqlDatabase m_db;
    const PastaTrabalho &m_pasta;
    OpcoesMarvoll m_op;
    QDate m_hoje;
    ExecucaoImportacao &m_exec;
    int m_parteNacional;
};

// The code of a new-record row: the current reference when column 17 continues it (2 or
// more), else an automatic reference, else column 2 upper-cased.
QString
ImportacaoMarvoll::referenciaNova(const LadoLote &lado, const Celulas &c, const QString &atual)
{
    // A continuation is recognised only when an earlier kept row already set a reference. On the
    // first new-record row, column 17 is ignored.
    if (!atual.isEmpty() && !c.vazia(17)) {
        const auto n = leInteiro(c[17]);
        // When column 17 is not a number, the row is refused, even though the other conversions
        // have already passed.
        if (!n)
            throw RecusaUnidade({colunaInvalida(17, QStringLiteral("Operação"), c[17])});
        // For example, column 17 "2" with current reference "X" returns "X". A value of "1" starts
        // a new reference.
        if (*n >= 2)
            return atual;
    }
    // The automatic reference is tried first. The upper-cased column 2 is used only when
    // novaReferencia gives nothing.
    QString ref = novaReferencia(m_db, lado, m_hoje);
    if (ref.isEmpty())
        ref = c[2].toUpper();
    return ref;
}

void ImportacaoMarvoll::linhaRegistro(const LadoLote &lado,
                                      int linha,
                                      const QString &registrado,
                                      EstadoMarvoll &e)
{
    // All conversions run and are checked before any lookup or write. A row with a bad value
    // therefore creates no header, party or reference.
    const Celulas c(m_pasta, linha, colunasLidas);
    ConversoesMarvoll conv(c);
    const qint64 valor = conv.valor(5, QStringLiteral("Valor"));
    const std::optional<int> modo = conv.inteiro(12, QStringLiteral("Modo de Prestação"), 1, 4);
    const QDate inicio = conv.data(13, QStringLiteral("Data Inicial"));
    const QDate conclusao = conv.data(14, QStringLiteral("Data Final"));
    conv.confere();

    // A non-empty registrado is a record already found by its registry number. Such rows skip the
    // header and only add an operation to that record.
    QString id = registrado;
    if (id.isEmpty()) {
        // This call can throw a refusal for a non-numeric column 17, which ends the unit before
        // anything is written.
        const QString ref = referenciaNova(lado, c, e.referencia);
        if (ref.isEmpty())
            throw RecusaUnidade({QStringLiteral("Referência do processo não informada.")});
        // The header is written only once per reference. Continuation rows that reuse an existing
        // reference add only their operation.
        if (!registroImportado(m_db, lado, ref)) {
            // The foreign party: by name, and by country when column 9 names one.
            int estrangeira = 0;
            std::optional<int> vinculo;
            // A blank column 7 leaves the foreign party at 0 and the company link unset.
            if (!c.vazia(7)) {
                std::optional<QString> pais;
                if (!c.vazia(9))
                    pais = paisPorDescricao(m_db, {c[9]});
                // When no party matches the name (and country), a new foreign party is created
                // from columns 7, 8 and 10, and its link is taken as 0.
                if (const auto achada = partePorNome(m_db, c[7], pais)) {
                    estrangeira = achada->id;
                    vinculo = achada->tipoEmpresa;
                } else {
                    estrangeira =
                        criaParteEstrangeira(m_db, c[7], c[8], c[10], pais.value_or(QString()));
                    vinculo = 0;
                }
            }
            CabecalhoImportado cab;
            cab.id = ref;
            cab.referencia = c[2];
            cab.parteNacional = m_parteNacional;
            cab.parteEstrangeira = estrangeira;
            cab.moeda = moedaPorSimbolo(m_db, c[4]);
            cab.observacoes = c[19];
            cab.obsInterna = c[15];
            // The company link comes from the party of an acquisition only.
            if (!lado.venda)
                cab.vinculoEmpresa = vinculo.value_or(0);
            gravaCabecalhoImportado(m_db, lado, cab, false);
        }
        // The reference is stored only in this unit's copy of the state. It reaches later rows
        // only if this row is kept.
        e.referencia = ref;
        id = ref;
    }

    OperacaoImportada o;
    // The operation number is the record's next one. This row's DI/RE and classification links
    // below are tied to it.
    o.numero = proximaOperacao(m_db, lado, id);
    o.nbs = RetiraPontuacao(c[16]);
    // The country is searched both without accents and as typed.
    if (!c.vazia(11))
        o.pais = paisPorDescricao(m_db, {RetiraAcentos(c[11]), c[11]});
    o.modo = modo;
    o.inicio = inicio;
    o.conclusao = conclusao;
    o.valor = valor;
    o.aditivo = c[18].toUpper() == QStringLiteral("SIM");
    gravaOperacaoImportada(m_db, lado, id, o);
    // Payment rows below go to the record that received this operation, whether it was new,
    // continued or found by registry number.
    e.ultimoCodigo = id;

    // DI and RE numbers: ten and twelve digits, each linked once within the record.
    if (!c.vazia(6) && !c.eh(6, nao)) {
        for (const QString &bruta : pecas(c[6])) {
            // Punctuation is removed before counting digits: ten digits link a DI and twelve an
            // RE. Any other piece, such as eleven digits, becomes a warning and does not refuse
            // the row.
            const QString n = RetiraPontuacao(bruta).trimmed();
            if (soAlgarismos(n) && (n.size() == 10 || n.size() == 12))
                vinculaNumeroNoRegistro(
                    m_db, lado, id, o.numero, n.size() == 10 ? TipoVinc::DI : TipoVinc::RE, n);
            else
                m_exec.aviso(linha,
                             QStringLiteral("DI/RE ignorada na coluna 6: \"%1\".").arg(bruta));
        }
    }
    // Classifications: codes of three characters.
    if (!c.vazia(20) && !c.eh(20, nao)) {
        for (const QString &codigo : pecas(c[20])) {
            if (codigo.size() == 3)
                vinculaEnquadramentoImportado(m_db, lado, id, o.numero, codigo, false);
            else
                m_exec.aviso(
                    linha,
                    QStringLiteral("Enquadramento ignorado na coluna 20: \"%1\".").arg(codigo));
        }
    }
    // Runs after the operation and its links are written, so the totals include them.
    gravaTotaisImportados(m_db, lado, id);
}

void ImportacaoMarvoll::linhaPagamento(const LadoLote &lado, int linha, const EstadoMarvoll &e)
{
    const Celulas c(m_pasta, linha, colunasLidas);
    // Before any record row has been kept, payments go to the process typed on the form.
    const QString id = e.ultimoCodigo.isEmpty() ? m_op.idProc.trimmed() : e.ultimoCodigo;
    if (id.isEmpty() || !registroImportado(m_db, lado, id))
        throw RecusaUnidade(
            {lado.sigla + QLatin1Char(' ') + id + QStringLiteral(" não encontrado.")});

    ConversoesMarvoll conv(c);
    const qint64 valor = conv.valor(5, QStringLiteral("Valor"));
    // Column 23 is titled after the side's payment-date caption in the reason text.
    const QDate data = conv.data(23, lado.tituloDataPagamento.trimmed());
    std::optional<int> operacao;
    // A blank column 17 is reported here. inteiro() would return nullopt for it without giving a
    // reason.
    if (c.vazia(17))
        conv.motivos << QStringLiteral("Operação não informada na coluna 17.");
    else
        operacao = conv.inteiro(17, QStringLiteral("Operação"), 1, 999999);
    // After this check, operacao always holds a value. Each path that leaves it empty has recorded
    // a reason, and confere() throws on any reason.
    conv.confere();
    if (!operacaoExiste(m_db, lado, id, *operacao))
        throw RecusaUnidade({QStringLiteral("Operação %1 não encontrada no %2 %3.")
                                 .arg(*operacao)
                                 .arg(lado.sigla, id)});

    // The prefix is the first seven characters of column 2 plus "_", which takes up to eight of
    // the ten allowed characters.
    const QString codigo = proximoCodigoPagamento(m_db, lado, id, c[2].left(7) + QLatin1Char('_'));
    if (codigo.size() > tamanhoCodigoPagamento)
        throw RecusaUnidade({QStringLiteral("Código do %1 %2 com mais de %3 caracteres.")
                                 .arg(lado.siglaPagamento, codigo)
                                 .arg(tamanhoCodigoPagamento)});
    PagamentoImportado p;
    p.operacao = *operacao;
    p.documento = c[22];
    p.dataPagamento = data;
    p.valor = valor;
    inserePagamentoComCodigo(m_db, lado, id, codigo, p);
}

// Writes only when the environment has a status panel. Otherwise the counting runs silently.
void mostraStatusMarvoll(const QString &texto)
{
    if (const auto &escreve = ambiente().painelStatus)
        escreve(texto);
}

// For example, "P1 - linha 12: motivo".
QString entrada(const QString &processo, int linha, const QString &motivo)
{
    return processo + QStringLiteral(" - linha %1: ").arg(linha) + motivo;
}

} // namespace

ResultadoMarvoll
importaMarvoll(QSqlDatabase db, const PastaTrabalho &pasta, const OpcoesMarvoll &op)
{
    ResultadoMarvoll r;
    const int primeira = op.linhaInicial;
    // The range typed ends at the sheet's last row at the latest: beyond it there is nothing.
    const int ultima = std::min(op.linhaFinal, pasta.linhas());
    const auto celula = [&](int linha, int coluna) {
        return aparado(pasta.texto(linha, coluna));
    };

    // The range must start on a filled row: the columns of its first row, its rows down to the
    // first blank kind.
    int colunas = 0;
    // The counts below are used only to detect an empty start. The main loop still runs to ultima,
    // whatever rows it finds.
    if (primeira >= 1)
        while (!celula(primeira, colunas + 1).isEmpty()) {
            ++colunas;
            mostraStatusMarvoll(QStringLiteral("Contando Colunas (%1)").arg(colunas));
        }
    int linhas = 0;
    if (colunas > 0)
        while (!celula(primeira + linhas, 1).isEmpty()) {
            ++linhas;
            mostraStatusMarvoll(QStringLiteral("Contando Linhas (%1)").arg(linhas));
        }
    if (colunas == 0 || linhas == 0) {
        r.fim = ResultadoMarvoll::Fim::SemLinhasOuColunas;
        return r;
    }

    // New records need the party chosen on the form: without it nothing is written.
    const int parteNacional = parteExistente(db, op.idAdqVend);
    // This check runs only when the form's party is unknown. Any acquisition or sale row with a
    // blank registry number (column 3) would need a new record, so the run stops before
    // ExecucaoImportacao exists and nothing is written.
    if (parteNacional == 0) {
        for (int linha = primeira; linha <= ultima; ++linha) {
            const Tipo t = tipoDaLinha(celula(linha, 1));
            if ((t == Tipo::Aquisicao || t == Tipo::Venda) && celula(linha, 3).isEmpty()) {
                r.fim = ResultadoMarvoll::Fim::SemParte;
                return r;
            }
        }
    }

    // There is no interlocutor, so any question takes its default answer. There is no rotulo
    // either, so IMPORTACAO.LOG names units by row number.
    ExecucaoImportacao exec(db, {QStringLiteral("ImpProcMarvoll")});
    if (!exec.iniciada()) {
        r.fim = ResultadoMarvoll::Fim::JaEmExecucao;
        return r;
    }
    // The bar's total is never below the first row, so avanca's positions stay within it.
    exec.inicia(std::max(ultima, primeira), QStringLiteral("Recebendo Processos..."));

    ImportacaoMarvoll imp(db, pasta, op, exec, parteNacional);
    EstadoMarvoll estado;
    QHash<int, QString> processos; // column 2 of each row run, for the list
    for (int linha = primeira; linha <= ultima; ++linha) {
        // The division is safe because the loop runs only when ultima ≥ primeira ≥ 1, and a filled
        // first row requires primeira ≥ 1. For example, row 50 of 200 shows 25%.
        exec.avanca(linha,
                    QStringLiteral("Recebendo linha %1 - %2%")
                        .arg(linha)
                        .arg(qint64(linha) * 100 / ultima));
        const Tipo tipo = tipoDaLinha(celula(linha, 1));
        if (tipo == Tipo::Nenhum)
            continue;
        // Payments belong with acquisitions (RAS), and invoicings with sales (RVS).
        const LadoLote &lado =
            tipo == Tipo::Aquisicao || tipo == Tipo::Pagamento ? ladoRAS() : ladoRVS();
        // The row is recorded before its unit runs, so a refused row can still be named by column
        // 2 in naoImportados.
        processos.insert(linha, celula(linha, 2));
        if (tipo == Tipo::Pagamento || tipo == Tipo::Faturamento) {
            // Payment units read the state but never change it, so the plain unidade() is enough.
            exec.unidade(linha, [&] { imp.linhaPagamento(lado, linha, estado); });
            continue;
        }
        // A registry number no record has: the rows below may continue that record, so the
        // run stops here.
        QString registrado;
        const QString numeroCelula = celula(linha, 3);
        if (!numeroCelula.isEmpty()) {
            // The number is matched with its punctuation removed. Whatever record is found becomes
            // the row's target in linhaRegistro.
            registrado = registroPorNumero(db, lado, RetiraPontuacao(numeroCelula).trimmed());
            if (registrado.isEmpty()) {
                r.naoImportados << entrada(celula(linha, 2) + QLatin1Char(' ') + numeroCelula,
                                           linha,
                                           QStringLiteral("Nº de Registro não encontrado."));
                r.fim = ResultadoMarvoll::Fim::Interrompida;
                r.linhaParada = linha;
                // The loop breaks instead of refusing the row. The rows already kept are still
                // committed by conclui() below.
                break;
            }
        }
        // The stateful overload hands the unit a fresh copy of estado on each try. Only a kept
        // row's reference and last record replace it.
        exec.unidade<EstadoMarvoll>(linha, estado, [&](EstadoMarvoll &e) {
            imp.linhaRegistro(lado, linha, registrado.trimmed(), e);
        });
    }
    // Commits the rest, including after a stop at an unknown registry number.
    exec.conclui();

    r.importadas = exec.importadas();
    r.recusadas = exec.recusadas();
    QStringList recusas;
    for (const UnidadeRecusada &u : exec.recusas())
        recusas << entrada(processos.value(u.linha), u.linha, u.motivos.join(QLatin1Char(' ')));
    // The refused rows come before the row that stopped the run.
    r.naoImportados = recusas + r.naoImportados;
    for (const UnidadeRecusada &u : exec.avisos())
        for (const QString &m : u.motivos)
            r.avisos << QString::number(u.linha) + QStringLiteral(" - ") + m;
    return r;
}

QString textoNaoImportadosMarvoll(const ResultadoMarvoll &r)
{
    // "\r" separates the lines of the message box.
    return QStringLiteral("Os processos abaixo não foram importados:\r") +
           r.naoImportados.join(QStringLiteral(", \r"));
}

QString textoConclusaoMarvoll(const ResultadoMarvoll &r, const QString &sPlanilha)
{
    // Only a stop at an unknown registry number gets this text. Every other result is reported as
    // a success.
    if (r.fim == ResultadoMarvoll::Fim::Interrompida)
        return QStringLiteral("Importação da Planilha ") + sPlanilha +
               QStringLiteral("\rinterrompida na linha %1: Nº de Registro não encontrado.\r"
                              "As linhas acima dela foram recebidas.")
                   .arg(r.linhaParada);
    return QStringLiteral("Processos da Planilha ") + sPlanilha +
           QStringLiteral("\rrecebidos com êxito!");
}

QString nomeParteMarvoll(QSqlDatabase db, const QString &codigo)
{
    const int id = parteExistente(db, codigo);
    // A party that parteExistente does not recognise gives the empty name without querying
    // ADQ_VEND.
    if (id == 0)
        return {};
    Consulta c(db, QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), id);
    return textoDoValor(c.escalar()).trimmed();
}

bool processoMarvollExiste(QSqlDatabase db, const LadoLote &lado, const QString &codigo)
{
    // A blank code is treated as no record, without a database lookup.
    return !codigo.trimmed().isEmpty() && registroExiste(db, lado, codigo.trimmed());
}

QString textoProcessoNaoEncontrado(const LadoLote &lado, const QString &codigo)
{
    return lado.sigla + QLatin1Char(' ') + codigo.trimmed() + QStringLiteral(" não encontrado!");
}
