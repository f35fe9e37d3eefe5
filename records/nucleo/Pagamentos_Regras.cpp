/*
 * Payment (RAS) and billing (RVS) rules for a record: exact rounding of amounts to cents, the
 * user-facing texts, and EditorPagamentos, the editor over one loaded record. The editor keeps the
 * record key, its operations, the list of payment rows, the index of the current one and that
 * payment's value rows. carrega fills the key and operations, then carregaRegistros, which in turn
 * runs carregaLinhas for the current payment. Every write checks that the payment is not locked by
 * registration (outside rectification mode). It then writes inside a Transacao, has the paid total
 * recomputed, commits, and reloads from the database, so the cached state always mirrors what was
 * committed.
 */
#include "records/nucleo/Pagamentos_Regras.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/CodigosTabela.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/EditorRegistro_Regras.h"
#include "records/nucleo/EstadoRegistro.h"
#include "records/nucleo/GravacaoColunas.h"
#include "records/nucleo/LinhasVivas.h"

#include <QHash>

#include <algorithm>

// ---- amounts ---------------------------------------------------------------------------------

qint64 centavosPar(const QVariant &valor)
{
    // Read a few places further, then round them off to the cent with an exact half going to
    // the even neighbour.
    constexpr int escala = 6;
    // Reading at six decimal places keeps the digits below the cent that the rounding below needs.
    const std::optional<qint64> v = decimalDoValor(valor, escala);
    if (!v)
        throw Erro(QStringLiteral("Valor inválido: %1").arg(valor.toString()));
    // passo is the number of units at scale 6 that make one cent. With 10^4: 12.345650 reads as
    // 12345650, giving cents 1234 and remainder 5650; twice 5650 exceeds 10000, so the result is
    // 1235.
    const qint64 passo = potenciaDez(escala - 2);
    // Rounding runs on the magnitude and the sign is put back afterwards, so -0.125 becomes -12
    // just as 0.125 becomes 12.
    const qint64 magnitude = *v < 0 ? -*v : *v;
    qint64 cents = magnitude / passo;
    const qint64 resto = magnitude % passo;
    // An exact half goes to the even neighbour: 0.125 gives remainder 5000 and even 12, so it
    // stays 12; 0.135 has odd 13 and goes to 14.
    if (resto * 2 > passo || (resto * 2 == passo && cents % 2 == 1))
        ++cents;
    return *v < 0 ? -cents : cents;
}

// ---- texts -----------------------------------------------------------------------------------

const TextosPagamento &textosPagamento(const LadoLote &lado)
{
    // One static set of texts per side, built on first use; lado.venda selects the RVS set.
    static const TextosPagamento ras{
        .linha = QStringLiteral("Pagamento"),
        .unidade = QStringLiteral("uRP_Dados"),
        .dataFutura = QStringLiteral("Data de Pagamento não pode ser superior à data atual!"),
        .acaoValorPago = QStringLiteral("ATUALIZAR O VALOR PAGO DO RAS"),
        .secaoCopiaDocumento = QStringLiteral("RP"),
        .secaoLimiteData = QStringLiteral("RAS"),
    };
    static const TextosPagamento rvs{
        .linha = QStringLiteral("Faturamento"),
        .unidade = QStringLiteral("uRVS_RF_Dados"),
        .dataFutura = QStringLiteral("Data de Faturamento não pode ser superior à data atual!"),
        .acaoValorPago = QStringLiteral("ATUALIZAR O VALOR FATURADO DO RVS"),
        .secaoCopiaDocumento = QStringLiteral("RF"),
        .secaoLimiteData = QStringLiteral("RVS"),
    };
    return lado.venda ? rvs : ras;
}

QString nomePagamento(const LadoLote &lado, const QString &id, const QString &ref)
{
    // For example siglaPagamento "X", id "7", sigla "RAS", ref "R1" give "X 7 / RAS R1".
    return lado.siglaPagamento + ' ' + id + QStringLiteral(" / ") + lado.sigla + ' ' + ref;
}

QString avisoNaoCadastrado(const LadoLote &lado, const QString &ref)
{
    return lado.sigla + ' ' + ref + QStringLiteral(" não cadastrado!");
}

QString avisoSemOperacoes(const LadoLote &lado, const QString &ref)
{
    return lado.sigla + ' ' + ref + QStringLiteral(" não possui Operações cadastradas!");
}

QString avisoSemRegistrados(const LadoLote &lado, const QString &ref)
{
    return lado.sigla + ' ' + ref + QStringLiteral(" não possui ") + lado.siglaPagamento +
           QStringLiteral("s registrados!");
}

QString avisoOperacaoNaoCadastrada(const LadoLote &lado, const QString &numero)
{
    // No blank between the number and the text: the message has always read so.
    return QStringLiteral("Operação ") + numero.trimmed() +
           QStringLiteral("não cadastrada neste ") + lado.sigla;
}

QString avisoSaldoNegativo(const LadoLote &lado, const QString &ref, int operacao)
{
    // The "\r" characters split the message into lines.
    return QStringLiteral("ATENÇÃO!!!\rSaldo do ") + lado.sigla + ' ' + ref +
           QStringLiteral(" / Operação ") + QString::number(operacao) +
           QStringLiteral(" está negativo!\rPor favor verifique os valores dos ") +
           lado.siglaPagamento + 's';
}

QString erroNaoRegistrado(const LadoLote &lado, const QString &id, const QString &ref)
{
    return nomePagamento(lado, id, ref) + QStringLiteral("\rainda não registrado!");
}

QString avisoRegistrado(const LadoLote &lado, const QString &id, const QString &ref)
{
    return nomePagamento(lado, id, ref) + QStringLiteral("\rjá registrado!");
}

QString perguntaExcluirPagamento(const LadoLote &lado, const QString &id, const QString &ref)
{
    return QStringLiteral("Excluir o ") + nomePagamento(lado, id, ref) +
           QStringLiteral("\rConfirma Exclusão?");
}

QString perguntaCancelar(const LadoLote &lado, const QString &id, const QString &ref)
{
    return QStringLiteral("Cancelar o ") + nomePagamento(lado, id, ref) +
           QStringLiteral("\rConfirma o Cancelamento?");
}

QString
perguntaExcluirLinha(const LadoLote &lado, int numero, const QString &id, const QString &ref)
{
    // The row label ("Pagamento" or "Faturamento") comes from the side's text set.
    return QStringLiteral("Excluir o ") + textosPagamento(lado).linha + ' ' +
           QString::number(numero) + QStringLiteral(" do ") + nomePagamento(lado, id, ref) +
           QStringLiteral("\rConfirma Exclusão?");
}

QString statusLinha(
    const LadoLote &lado, int numero, const QString &id, const QString &ref, const QString &fim)
{
    return textosPagamento(lado).linha + ' ' + QString::number(numero) + QStringLiteral(" do ") +
           nomePagamento(lado, id, ref) + ' ' + fim;
}

bool dataPagamentoFutura(const QDate &data, const QDate &hoje, bool limita)
{
    // An invalid date is never treated as future, and limita false turns the check off.
    return limita && data.isValid() && data > hoje;
}

// ---- rows ------------------------------------------------------------------------------------

bool RegistroPagamento::estaCancelado() const
{
    // Whether CANCELADO marks the row as cancelled is left entirely to pagamentoVivo.
    return !pagamentoVivo(cancelado);
}

// A live payment is always Normal. A cancelled one takes the with-charge colour when comCobranca
// holds, or the without-charge colour when CANC_COBR is null or 0. A cancelled one with any other
// charge value falls back to Normal.
CorPagamento corPagamento(const RegistroPagamento &r)
{
    if (!r.estaCancelado())
        return CorPagamento::Normal;
    if (r.comCobranca())
        return CorPagamento::CanceladoComCobranca;
    if (r.cobranca.isNull() || r.cobranca.toInt() == 0)
        return CorPagamento::CanceladoSemCobranca;
    return CorPagamento::Normal;
}

// ---- the editor ------------------------------------------------------------------------------

namespace {

// A null column stays empty rather than becoming zero cents, so the comparison made before a write
// can tell "no value" from "0.00".
std::optional<qint64> centavosLidos(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return decimalDoValor(v, 2);
}

} // namespace

EditorPagamentos::EditorPagamentos(const LadoLote &lado,
                                   bool retificacao,
                                   Servicos servicos,
                                   QSqlDatabase db)
    : m_lado(lado)
    , m_retificacao(retificacao)
    , m_servicos(std::move(servicos))
    , m_db(db)
{
}

// Resets every cached piece of the loaded record; m_atual -1 means no current payment.
void EditorPagamentos::limpa()
{
    m_ref.clear();
    m_documentoRegistro.clear();
    m_simbolo.clear();
    m_referenciaCliente.clear();
    m_valorTotal = m_valorPago = QVariant();
    m_operacoes.clear();
    m_registros.clear();
    m_atual = -1;
    m_linhas.clear();
}

// Outcomes: Vazia for a blank reference, NaoCadastrado for no record, SemOperacoes for a record
// without operations, SemRegistrados in rectification mode when no payment has a number, Carregado
// otherwise. Every outcome except Carregado leaves the editor cleared.
EditorPagamentos::Carga EditorPagamentos::carrega(const QString &referencia)
{
    limpa();
    const QString ref = referencia.trimmed();
    if (ref.isEmpty())
        return Carga::Vazia;
    const LadoLote &l = m_lado;

    // A LEFT JOIN, so a record whose currency is not in MOEDA still loads, with an empty symbol.
    // sqlMesmoCodigo builds the currency match.
    Consulta r(m_db,
               QStringLiteral("SELECT R.%1, R.DOCUMENTO, R.VR_TOTAL, R.%2, M.SIMBOLO, R.REFERENCIA "
                              "FROM %3 R "
                              "LEFT JOIN MOEDA M ON %4 WHERE R.%1 = :ref")
                   .arg(l.chave,
                        l.valorPagamentos,
                        l.registro,
                        sqlMesmoCodigo(
                            QStringLiteral("ID_MOEDA"), QStringLiteral("M"), QStringLiteral("R"))));
    r.bind(QStringLiteral("ref"), ref);
    r.executa();
    if (!r.proximo())
        return Carga::NaoCadastrado;
    // The key as stored is used from here on, not the trimmed text the user typed.
    const QString chave = r.valor(0).toString();
    const QString documento = r.valor(1).toString();
    const QVariant total = r.valor(2);
    const QVariant pago = r.valor(3);
    const QString simbolo = r.valor(4).toString().trimmed();
    const QString referenciaCliente = r.valor(5).toString();

    Consulta o(m_db,
               QStringLiteral("SELECT ID_OPERACAO, ID_NBS, ID_PAIS, DATA_INICIO, DATA_CONCLUSAO, "
                              "VALOR, MODO_PRESTACAO, ADITIVO, NR_ADITIVO FROM %1 "
                              "WHERE %2 = :ref ORDER BY ID_OPERACAO")
                   .arg(l.operacao, l.chave));
    o.bind(QStringLiteral("ref"), chave);
    o.executa();
    QList<OperacaoPagamentos> operacoes;
    while (o.proximo()) {
        OperacaoPagamentos op;
        op.id = o.valor(0).toInt();
        op.nbs = o.valor(1).toString();
        op.pais = o.valor(2).toString();
        op.inicio = o.valor(3).toDate();
        op.conclusao = o.valor(4).toDate();
        op.valor = o.valor(5);
        op.modo = o.valor(6);
        // Only the stored value -1 counts as an amendment.
        op.aditivo = o.valor(7).toInt() == -1;
        op.nrAditivo = o.valor(8).toString();
        operacoes << op;
    }
    if (operacoes.isEmpty())
        return Carga::SemOperacoes;

    // The editor's state is set only once both queries found rows, so an early return never leaves
    // a half-loaded record.
    m_ref = chave;
    m_documentoRegistro = documento;
    m_simbolo = simbolo;
    m_referenciaCliente = referenciaCliente;
    m_valorTotal = total;
    m_valorPago = pago;
    m_operacoes = operacoes;
    carregaRegistros();
    if (m_retificacao && m_registros.isEmpty()) {
        limpa();
        return Carga::SemRegistrados;
    }
    return Carga::Carregado;
}

// Linear search by operation id; -1 when the record has no such operation.
int EditorPagamentos::indiceOperacao(int id) const
{
    for (int i = 0; i < m_operacoes.size(); ++i)
        if (m_operacoes[i].id == id)
            return i;
    return -1;
}

// Each operation's balance is its value in cents minus the sum of its payment rows. Example: an
// operation of 100.00 with rows of 60.00 and 50.00 leaves -1000 cents and adds a negative-balance
// warning for that operation. Does nothing when no record is loaded.
QStringList EditorPagamentos::calcSaldo()
{
    QStringList avisos;
    if (m_ref.isEmpty())
        return avisos;
    const LadoLote &l = m_lado;
    // The sums cover the payments of every payment row of the record, also those that
    // rectification mode does not list; a row whose payment is missing counts as live.
    Consulta c(m_db,
               QStringLiteral("SELECT D.ID_OPERACAO, SUM(D.%1) FROM %2 D "
                              "LEFT JOIN %3 P ON P.%4 = D.%4 AND P.%5 = D.%5 "
                              "WHERE D.%4 = :ref AND %6 GROUP BY D.ID_OPERACAO")
                   .arg(l.valorLinhaPagamento,
                        l.dadosPagamento,
                        l.pagamento,
                        l.chave,
                        l.chavePagamento,
                        sqlPagamentoVivo(QStringLiteral("P"))));
    // The record key is bound rather than placed in the text.
    c.bind(QStringLiteral("ref"), m_ref);
    c.executa();
    QHash<int, QVariant> somas;
    while (c.proximo())
        somas.insert(c.valor(0).toInt(), c.valor(1));
    for (OperacaoPagamentos &op : m_operacoes) {
        // Both sides go through centavosPar, so each is rounded to the cent the same way before
        // subtracting.
        op.saldo = centavosPar(op.valor) - centavosPar(somas.value(op.id));
        if (op.saldo < 0)
            avisos << avisoSaldoNegativo(l, m_ref, op.id);
    }
    return avisos;
}

void EditorPagamentos::carregaRegistros()
{
    const LadoLote &l = m_lado;
    QString sql = QStringLiteral("SELECT %1, DOCUMENTO, %2, %3, %4, CANCELADO, CANC_COBR, "
                                 "ID_EXTERNO FROM %5 WHERE %6 = :ref")
                      .arg(l.chavePagamento,
                           l.dataPagamento,
                           l.numeroPagamento,
                           l.dataRegistroPagamento,
                           l.pagamento,
                           l.chave);
    // In rectification mode only payments that already carry a registry number are listed.
    if (m_retificacao)
        sql += QStringLiteral(" AND (%1 IS NOT NULL AND %1 <> '')").arg(l.numeroPagamento);
    sql += QStringLiteral(" ORDER BY ") + l.chavePagamento;
    Consulta c(m_db, sql);
    c.bind(QStringLiteral("ref"), m_ref);
    c.executa();
    m_registros.clear();
    while (c.proximo()) {
        RegistroPagamento r;
        r.id = c.valor(0).toString();
        r.documento = c.valor(1).toString();
        r.data = c.valor(2).toDate();
        r.numero = c.valor(3).toString();
        r.dataRegistro = c.valor(4).toDate();
        r.cancelado = c.valor(5);
        r.cobranca = c.valor(6);
        r.idExterno = c.valor(7).toString();
        m_registros << r;
    }
    // The current selection keeps its index across reloads, clamped into range; -1 (nothing
    // selected) becomes 0 whenever there are rows. With no rows it becomes -1.
    m_atual = m_registros.isEmpty() ? -1 : std::clamp(m_atual, 0, int(m_registros.size()) - 1);
    carregaLinhas();
}

void EditorPagamentos::carregaLinhas()
{
    m_linhas.clear();
    const RegistroPagamento *r = registroAtual();
    if (!r)
        return;
    const LadoLote &l = m_lado;
    Consulta c(m_db,
               QStringLiteral("SELECT ID_OPERACAO, %1, %2, %3 FROM %4 WHERE %5 = :ref AND %6 = :id "
                              "ORDER BY ID_OPERACAO, %1")
                   .arg(l.chaveLinhaPagamento,
                        l.valorLinhaPagamento,
                        l.valorLinhaExterior,
                        l.dadosPagamento,
                        l.chave,
                        l.chavePagamento));
    c.bind(QStringLiteral("ref"), m_ref);
    c.bind(QStringLiteral("id"), r->id);
    c.executa();
    while (c.proximo()) {
        LinhaPagamento p;
        // The operation read is kept apart from the editable one, so gravaLinha can tell when the
        // user moved a row to another operation.
        p.operacao = p.operacaoGravada = c.valor(0).toInt();
        p.numero = c.valor(1).toInt();
        p.valor = centavosLidos(c.valor(2));
        p.exterior = centavosLidos(c.valor(3));
        m_linhas << p;
    }
}

const RegistroPagamento *EditorPagamentos::registroAtual() const
{
    // The pointer is into m_registros and becomes stale at the next reload. Callers copy what they
    // need, such as the id, before writing.
    return m_atual >= 0 && m_atual < m_registros.size() ? &m_registros[m_atual] : nullptr;
}

void EditorPagamentos::setAtual(int indice)
{
    // An index out of range leaves the selection and the rows unchanged.
    if (indice < 0 || indice >= m_registros.size())
        return;
    m_atual = indice;
    carregaLinhas();
}

bool EditorPagamentos::travado() const
{
    const RegistroPagamento *r = registroAtual();
    // A registered payment locks editing, except in rectification mode.
    return r && !m_retificacao && r->registrado();
}

void EditorPagamentos::exigeLivre() const
{
    // Throws the "already registered" message; every write method calls this before opening its
    // transaction.
    if (travado())
        throw Erro(avisoRegistrado(m_lado, registroAtual()->id, m_ref));
}

void EditorPagamentos::leValorPago()
{
    Consulta c(m_db,
               QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ref")
                   .arg(m_lado.valorPagamentos, m_lado.registro, m_lado.chave));
    c.bind(QStringLiteral("ref"), m_ref);
    // Rereads only the stored paid total after a change, without reloading the whole record.
    m_valorPago = c.escalar();
}

void EditorPagamentos::recalculaPago()
{
    // The service is optional; without it the stored paid total is not recomputed.
    if (m_servicos.gravaValorPago)
        m_servicos.gravaValorPago(m_db, m_ref);
}

// The table and column names below come from the side descriptor.
void EditorPagamentos::executaNoPagamento(const QString &comando,
                                          const QString &id,
                                          const std::function<void(Consulta &)> &liga,
                                          const QString &condicao)
{
    // The condition is appended after the key, so any extra condition must begin with its own AND.
    Consulta c(m_db,
               comando +
                   QStringLiteral(" WHERE %1 = :ref AND %2 = :id")
                       .arg(m_lado.chave, m_lado.chavePagamento) +
                   condicao);
    // Binds through chained calls, so :ref and :id are always set before the caller's own
    // parameters.
    c(QStringLiteral("ref"), m_ref)(QStringLiteral("id"), id);
    if (liga)
        liga(c);
    c.executa();
}

ChaveLinha EditorPagamentos::chavePagamento(const QString &id) const
{
    return {QStringLiteral("%1 = :ref AND %2 = :id").arg(m_lado.chave, m_lado.chavePagamento),
            {{QStringLiteral(":ref"), m_ref}, {QStringLiteral(":id"), id}}};
}

ChaveLinha EditorPagamentos::chaveLinha(const QString &id, int operacao, int numero) const
{
    ChaveLinha k = chavePagamento(id);
    // Extends the payment key with the operation and the row number, which together pick out one
    // value row.
    k.onde += QStringLiteral(" AND ID_OPERACAO = :op AND %1 = :n").arg(m_lado.chaveLinhaPagamento);
    k.valores << qMakePair(QStringLiteral(":op"), QVariant(operacao))
              << qMakePair(QStringLiteral(":n"), QVariant(numero));
    return k;
}

QList<ColunaGravada> EditorPagamentos::valoresLinha(const LinhaPagamento &lida,
                                                    std::optional<qint64> valor,
                                                    std::optional<qint64> exterior) const
{
    // Two exact-cents columns, each pairing the new amount with the amount read, so only a changed
    // column is written.
    return {{m_lado.valorLinhaPagamento,
             TipoColuna::Exata,
             centavosOuNulo(valor),
             centavosOuNulo(lida.valor)},
            {m_lado.valorLinhaExterior,
             TipoColuna::Exata,
             centavosOuNulo(exterior),
             centavosOuNulo(lida.exterior)}};
}

void EditorPagamentos::apagaLinha(const QString &id, const LinhaPagamento &lida)
{
    // Only the row as it was read: one another user changed or deleted meanwhile is refused.
    excluiLinhaLida(m_db,
                    m_lado.dadosPagamento,
                    chaveLinha(id, lida.operacaoGravada, lida.numero),
                    valoresLinha(lida, lida.valor, lida.exterior));
}

// The paid total is recomputed inside the same transaction as the change. The reloads run after
// commit and see the committed rows.
void EditorPagamentos::concluiAlteracao(Transacao &t)
{
    recalculaPago();
    t.commit();
    carregaRegistros();
    leValorPago();
}

QString EditorPagamentos::incluiPagamento(bool copiaDocumento)
{
    // The record key is needed, otherwise the new payment would belong to no record.
    if (m_ref.isEmpty())
        throw Erro(QStringLiteral("Nenhum registro carregado"));
    QString id;
    {
        Transacao t(m_db);
        // The new payment's key is drawn inside the transaction that inserts it.
        id = m_servicos.novaChave(m_db);
        Consulta i(m_db,
                   QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO) VALUES (:ref, :id, :doc)")
                       .arg(m_lado.pagamento, m_lado.chave, m_lado.chavePagamento));
        i(QStringLiteral("ref"), m_ref)(QStringLiteral("id"), id);
        i.bind(QStringLiteral("doc"),
               copiaDocumento ? textoOuNulo(m_documentoRegistro) : QVariant());
        i.executa();
        t.commit();
    }
    // Resetting to -1 and reloading selects the first payment, then the loop moves the selection
    // to the new one, whose rows setAtual loads.
    m_atual = -1;
    carregaRegistros();
    for (int k = 0; k < m_registros.size(); ++k)
        if (m_registros[k].id == id)
            setAtual(k);
    return id;
}

void EditorPagamentos::gravaPagamento(const QString &documento, const QDate &data)
{
    const RegistroPagamento *r = registroAtual();
    if (!r)
        return;
    // A registered payment outside rectification mode is refused before anything is written.
    exigeLivre();
    const QString id = r->id;
    Transacao t(m_db);
    // Only what this user changed, and only while the stored row still holds what was read.
    atualizaAlteradas(
        m_db,
        m_lado.pagamento,
        chavePagamento(id),
        {{QStringLiteral("DOCUMENTO"),
          TipoColuna::Texto,
          textoOuNulo(documento),
          textoOuNulo(r->documento)},
         {m_lado.dataPagamento, TipoColuna::Valor, dataOuNula(data), dataOuNula(r->data)}});
    // In rectification mode the edited payment is also marked for rectification, inside the same
    // transaction.
    if (m_retificacao)
        marcaRetificacaoPagamento(m_db, m_lado, m_ref, id);
    t.commit();
    carregaRegistros();
}

void EditorPagamentos::excluiPagamento()
{
    const RegistroPagamento *r = registroAtual();
    if (!r)
        return;
    exigeLivre();
    const QString id = r->id;
    // The transaction is opened inside the lambda, so each run of it starts its own.
    repeteEmConflito(m_db, [&] {
        Transacao t(m_db);
        excluiNosLotes(m_servicos.nosLotes, m_db, m_lado, AlvoEstado::Pagamento, {m_ref, id}, [&] {
            // The rows go first: the program does not count on the database's cascade.
            executaNoPagamento(QStringLiteral("DELETE FROM ") + m_lado.dadosPagamento, id);
            excluiLinhaLida(m_db, m_lado.pagamento, chavePagamento(id));
        });
        recalculaPago();
        t.commit();
    });
    carregaRegistros();
    leValorPago();
}

void EditorPagamentos::cancela()
{
    const RegistroPagamento *r = registroAtual();
    if (!r)
        return;
    // Only a registered payment can be cancelled; otherwise this throws with the "not yet
    // registered" message.
    if (!r->registrado())
        throw Erro(erroNaoRegistrado(m_lado, r->id, m_ref));
    Transacao t(m_db);
    marcaCancelamentoPendente(m_db, m_lado, {m_ref, r->id});
    concluiAlteracao(t);
}

bool EditorPagamentos::marcaCobranca(bool comCobranca)
{
    const RegistroPagamento *r = registroAtual();
    // A live payment keeps no charge mark: the mark belongs to a cancellation.
    if (!r || !r->estaCancelado())
        return false;
    // Written directly, without a transaction or a recomputed total: the charge mark does not
    // change any amount. CANC_COBR is set to -1 or to a typed null.
    executaNoPagamento(QStringLiteral("UPDATE %1 SET CANC_COBR = :cobr").arg(m_lado.pagamento),
                       r->id,
                       [&](Consulta &u) {
                           u(QStringLiteral("cobr"),
                             comCobranca ? QVariant(-1) : QVariant(QMetaType(QMetaType::Int)));
                       });
    carregaRegistros();
    return true;
}

void EditorPagamentos::desfazCancelamento()
{
    const RegistroPagamento *r = registroAtual();
    if (!r)
        return;
    Transacao t(m_db);
    // Mirrors cancela: the pending change is undone and the paid total recomputed in one
    // transaction.
    desfazCancelamentoPendente(m_db, m_lado, {m_ref, r->id});
    concluiAlteracao(t);
}

// True while a started row has not been saved yet.
bool EditorPagamentos::temLinhaNova() const
{
    for (const LinhaPagamento &p : m_linhas)
        if (p.nova)
            return true;
    return false;
}

void EditorPagamentos::iniciaLinha(int operacao)
{
    const RegistroPagamento *r = registroAtual();
    if (!r || m_ref.isEmpty())
        return;
    exigeLivre();
    // Reloading the stored rows drops any earlier unsaved row.
    carregaLinhas(); // one new row at a time
    LinhaPagamento p;
    p.nova = true;
    p.operacao = operacao;
    // The number shown for the new row is only provisional; gravaLinha draws the stored one again
    // at insert time.
    p.numero = GeraCod(m_db,
                       m_lado.dadosPagamento,
                       m_lado.chaveLinhaPagamento,
                       {{m_lado.chave, m_ref},
                        {m_lado.chavePagamento, r->id},
                        {QStringLiteral("ID_OPERACAO"), operacao}});
    m_linhas << p;
}

bool EditorPagamentos::escolheOperacao(int indice, int operacao)
{
    if (indice < 0 || indice >= m_linhas.size())
        return false;
    const int i = indiceOperacao(operacao);
    if (i < 0)
        return false;
    LinhaPagamento &p = m_linhas[indice];
    p.operacao = operacao;
    // A new row starts with its operation's balance as the amount; a stored row keeps its own
    // amount.
    if (p.nova)
        p.valor = m_operacoes[i].saldo;
    return true;
}

void EditorPagamentos::descartaLinhaNova()
{
    // Removes every unsaved row and leaves the stored ones.
    m_linhas.removeIf([](const LinhaPagamento &p) { return p.nova; });
}

int EditorPagamentos::gravaLinha(int indice,
                                 std::optional<qint64> valor,
                                 std::optional<qint64> exterior)
{
    const RegistroPagamento *r = registroAtual();
    if (!r || indice < 0 || indice >= m_linhas.size())
        return -1;
    exigeLivre();
    // A copy, because m_linhas is replaced by the reload after commit.
    const LinhaPagamento p = m_linhas[indice];
    if (indiceOperacao(p.operacao) < 0)
        throw Erro(avisoOperacaoNaoCadastrada(m_lado, QString::number(p.operacao)));
    const LadoLote &l = m_lado;
    const QString id = r->id;
    Transacao t(m_db);
    // The numbering group is the operation the row will be stored under, not the one it was read
    // under.
    const CondicaoChave grupo{
        {l.chave, m_ref}, {l.chavePagamento, id}, {QStringLiteral("ID_OPERACAO"), p.operacao}};
    // A new row is inserted. A row moved to another operation is deleted under its old key
    // (refused if changed meanwhile) and inserted again under the new one. Otherwise only its
    // changed amounts are updated.
    if (p.nova || p.operacao != p.operacaoGravada) {
        if (!p.nova)
            apagaLinha(id, p);
        // The number is drawn for the operation the row is stored under, now: a row moved to
        // another operation after it was started never takes a number that one already uses.
        InsereComNovoCod(m_db, l.dadosPagamento, l.chaveLinhaPagamento, grupo, [&](int n) {
            Consulta i(m_db,
                       QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5, %6) "
                                      "VALUES (:ref, :id, :op, :n, :v, :e)")
                           .arg(l.dadosPagamento,
                                l.chave,
                                l.chavePagamento,
                                l.chaveLinhaPagamento,
                                l.valorLinhaPagamento,
                                l.valorLinhaExterior));
            i(QStringLiteral("ref"), m_ref)(QStringLiteral("id"), id);
            i(QStringLiteral("op"), p.operacao)(QStringLiteral("n"), n);
            i(QStringLiteral("v"), centavosOuNulo(valor));
            i(QStringLiteral("e"), centavosOuNulo(exterior));
            i.executa();
            // The drawn number is kept so the row can be found again after the reload.
            m_linhas[indice].numero = n;
        });
    } else {
        atualizaAlteradas(m_db,
                          l.dadosPagamento,
                          chaveLinha(id, p.operacaoGravada, p.numero),
                          valoresLinha(p, valor, exterior));
    }
    if (m_retificacao)
        marcaRetificacaoPagamento(m_db, m_lado, m_ref, id);
    recalculaPago();
    t.commit();
    const int numero = m_linhas[indice].numero;
    carregaLinhas();
    leValorPago();
    // Returns the saved row's position after the reload, matched by operation and number, or -1 if
    // it is gone.
    for (int k = 0; k < m_linhas.size(); ++k)
        if (m_linhas[k].operacao == p.operacao && m_linhas[k].numero == numero)
            return k;
    return -1;
}

void EditorPagamentos::excluiLinha(int indice)
{
    const RegistroPagamento *r = registroAtual();
    if (!r || indice < 0 || indice >= m_linhas.size())
        return;
    const LinhaPagamento p = m_linhas[indice];
    // An unsaved row is dropped locally only; there is nothing stored to delete, so no lock check
    // is needed.
    if (p.nova) {
        m_linhas.removeAt(indice);
        return;
    }
    exigeLivre();
    Transacao t(m_db);
    // Deletes the row only as it was read, then recomputes the total before commit.
    apagaLinha(r->id, p);
    recalculaPago();
    t.commit();
    carregaLinhas();
    leValorPago();
}
