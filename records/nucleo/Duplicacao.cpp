#include "records/nucleo/Duplicacao.h"

#include "base/funcoes/CodigosTabela.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/LinhasVivas.h"

#include <QRandomGenerator>

QString chavePagamentoDuplicado(const QDate &hoje, quint32 numero)
{
    // Example: 5 March 2024 with number 42 gives "240305" + "42" = "24030542".
    return hoje.toString(QStringLiteral("yyMMdd")) + QString::number(numero);
}

namespace {

// Draws keys until `toma` takes one (true); after `limite` taken keys, an Erro.
QString sorteiaChave(const LadoLote &lado,
                     const QDate &hoje,
                     const std::function<quint32()> &sorteio,
                     int limite,
                     const std::function<bool(const QString &)> &toma)
{
    for (int i = 0; i < limite; ++i) {
        // A supplied sorteio is reduced modulo 9999, so any generator fits the 0 to 9998 range;
        // the built-in draw uses bounded(9999u) for the same range.
        const quint32 n = sorteio ? sorteio() % 9999 : QRandomGenerator::global()->bounded(9999u);
        const QString chave = chavePagamentoDuplicado(hoje, n);
        // `toma` may do more than test: duplicaRegistro's callback performs the insert itself, so
        // true means the key is already claimed.
        if (toma(chave))
            return chave;
    }
    throw Erro(QStringLiteral("Nenhuma chave livre para o %1 copiado após %2 tentativas")
                   .arg(lado.siglaPagamento)
                   .arg(limite));
}

bool chavePagamentoUsada(QSqlDatabase db, const LadoLote &lado, const QString &chave)
{
    Consulta c(
        db,
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k").arg(lado.pagamento, lado.chavePagamento));
    c.bind(QStringLiteral("k"), chave);
    // The key counts as used when the lookup yields a non-null value.
    return !c.escalar().isNull();
}

} // namespace

QString novaChavePagamentoDuplicado(QSqlDatabase db,
                                    const LadoLote &lado,
                                    const QDate &hoje,
                                    const std::function<quint32()> &sorteio,
                                    int limite)
{
    return sorteiaChave(lado, hoje, sorteio, limite, [&](const QString &chave) {
        return !chavePagamentoUsada(db, lado, chave);
    });
}

bool registroExiste(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    Consulta c(db,
               QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave));
    c.bind(QStringLiteral("id"), id.trimmed());
    return !c.escalar().isNull();
}

namespace {

// The select list of a copy: each column as it is, but a code of a fixed width (country,
// currency, classification) in the form it is stored now, so a row kept unpadded by an older
// version ("23") is copied as "023".
QStringList selecaoDaCopia(const QStringList &colunas)
{
    QStringList fonte;
    for (const QString &c : colunas)
        fonte << sqlCodigoTabela(c, c);
    return fonte;
}

// INSERT INTO tabela (chave, colunas...) SELECT :destino, colunas FROM tabela WHERE chave =
// :origem AND condicao; the rows copied. Column names come from the side's fixed lists.
int copia(QSqlDatabase db,
          const QString &tabela,
          const QString &chave,
          const QStringList &colunas,
          const QString &origem,
          const QString &destino,
          const QString &condicao = {})
{
    // The target list starts with the key column and the source list with the bound :destino, so
    // the new rows take the destination reference while every other listed column is read from the
    // source row.
    QStringList alvo{chave};
    QStringList fonte{QStringLiteral(":destino")};
    alvo << colunas;
    fonte << selecaoDaCopia(colunas);
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = :origem")
            .arg(tabela, alvo.join(QStringLiteral(", ")), fonte.join(QStringLiteral(", ")), chave);
    if (!condicao.isEmpty())
        sql += QStringLiteral(" AND ") + condicao;
    Consulta c(db, sql);
    c.bind(QStringLiteral("destino"), destino);
    c.bind(QStringLiteral("origem"), origem);
    c.executa();
    // The affected-row count is how the header copy detects success, which means exactly 1 row.
    return c.linhasAfetadas();
}

} // namespace

ResultadoDuplicacao
duplicaRegistro(QSqlDatabase db, const LadoLote &lado, const PedidoDuplicacao &p)
{
    const QString origem = p.origem.trimmed();
    const QString destino = p.destino.trimmed();
    // Checked before the transaction opens, so a blank destination touches nothing. The source
    // reference is not checked here.
    if (destino.isEmpty())
        return ResultadoDuplicacao::DestinoVazio; // no record without a reference
    // The percentage is the step times 20: step 3 reports "... - 60%" and step 5 reports "... -
    // 100%". Nothing is sent when no etapa callback is set.
    const auto etapa = [&](int n, const QString &texto) {
        if (p.etapa)
            p.etapa(n, texto + QStringLiteral(" - ") + QString::number(n * 20) + '%');
    };

    Transacao t(db);
    // The header is copied only while the destination is free; no row copied means the source
    // is gone or the destination taken, told apart only then.
    const QString destinoLivre = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :destino)")
                                     .arg(lado.registro, lado.chave);
    // destinoLivre reuses the :destino placeholder that copia binds, so the guard and the inserted
    // key always name the same reference. Any count other than 1 returns before the commit.
    if (copia(db, lado.registro, lado.chave, lado.copiaRegistro, origem, destino, destinoLivre) !=
        1) {
        // The source is looked up only after a failed copy: if the source is present, the
        // destination was the obstacle.
        return registroExiste(db, lado, origem) ? ResultadoDuplicacao::DestinoExistente
                                                : ResultadoDuplicacao::OrigemAusente;
    }
    etapa(1, QStringLiteral("Duplicando Dados Gerais do ") + lado.sigla);
    etapa(2, QStringLiteral("Duplicando Operações do ") + lado.sigla);
    // Every operation is copied with no condition; the classifications below keep only live rows,
    // through sqlLinhaViva().
    copia(db, lado.operacao, lado.chave, lado.copiaOperacao, origem, destino);
    etapa(3, QStringLiteral("Duplicando Enquadramentos das Operações"));
    copia(db,
          lado.enquadramento,
          lado.chave,
          lado.copiaEnquadramento,
          origem,
          destino,
          sqlLinhaViva());

    if (p.comPagamentos) {
        etapa(4, QStringLiteral("Duplicando Dados Gerais dos ") + lado.siglaPagamento + 's');
        QStringList vivos;
        {
            Consulta c(
                db,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id AND %4 ORDER BY %1")
                    .arg(lado.chavePagamento, lado.pagamento, lado.chave, sqlPagamentoVivo()));
            c.bind(QStringLiteral("id"), origem);
            c.executa();
            while (c.proximo())
                vivos << c.valor(0).toString();
        }
        for (const QString &chaveOrigem : std::as_const(vivos)) {
            const QString doPagamento =
                QStringLiteral("%1 = :pagamentoOrigem").arg(lado.chavePagamento);
            // The payment and its rows each come from the one source payment; the payment
            // takes its drawn key only while no payment of the side has it.
            const auto copiaDoPagamento = [&](const QString &tabela,
                                              const QStringList &colunas,
                                              const QString &nova,
                                              const QString &condicao) {
                // The destination record key and the new payment key lead the column list,
                // followed by the side's columns. `condicao` is placed right after the payment
                // filter, so it must be empty or begin with " AND ".
                QStringList alvo{lado.chave, lado.chavePagamento};
                alvo << colunas;
                QStringList fonte{QStringLiteral(":destino"), QStringLiteral(":nova")};
                fonte << selecaoDaCopia(colunas);
                Consulta c(db,
                           QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = "
                                          ":origem AND %5%6")
                               .arg(tabela,
                                    alvo.join(QStringLiteral(", ")),
                                    fonte.join(QStringLiteral(", ")),
                                    lado.chave,
                                    doPagamento,
                                    condicao));
                c.bind(QStringLiteral("destino"), destino);
                c.bind(QStringLiteral("nova"), nova);
                c.bind(QStringLiteral("origem"), origem);
                c.bind(QStringLiteral("pagamentoOrigem"), chaveOrigem);
                c.executa();
                return c.linhasAfetadas();
            };
            const QString chaveLivre =
                QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :nova)")
                    .arg(lado.pagamento, lado.chavePagamento);
            // Each draw attempts the guarded insert itself. If key k is held by another payment,
            // zero rows are copied and chavePagamentoUsada is true, so the result is false and
            // another key is drawn. If k is free and the source payment is present, one row is
            // copied and the result is true.
            const QString nova =
                sorteiaChave(lado, p.hoje, p.sorteio, p.limiteSorteios, [&](const QString &k) {
                    // Nothing copied with the key free: the source payment is gone, and its
                    // rows copy as nothing too.
                    return copiaDoPagamento(lado.pagamento, lado.copiaPagamento, k, chaveLivre) ==
                               1 ||
                           !chavePagamentoUsada(db, lado, k);
                });
            // The payment's rows are copied with no liveness filter and no key guard: every row of
            // the source payment goes under the key just claimed.
            copiaDoPagamento(lado.dadosPagamento, lado.copiaDadosPagamento, nova, {});
        }
        etapa(5,
              (lado.venda ? QStringLiteral("Duplicando Faturamentos dos ")
                          : QStringLiteral("Duplicando Pagamentos dos ")) +
                  lado.siglaPagamento + 's');
        // The copy's paid (invoiced) value comes from the rows copied; without a payment
        // copied it stays empty, as the source's is not carried.
        if (!vivos.isEmpty()) {
            if (p.recalculaPagamentos)
                p.recalculaPagamentos(db, destino);
            else
                gravaValorPagamentos(db, lado, destino);
        }
    } else {
        etapa(5, QStringLiteral("Concluindo Duplicação"));
    }
    // Committing last makes the header, operations, classifications and payments appear together.
    t.commit();
    return ResultadoDuplicacao::Duplicado;
}

namespace {
QString codigoNome(QSqlDatabase db, const QVariant &codigo)
{
    // A null code yields empty text without a query; a code that is not found also yields empty
    // text.
    if (codigo.isNull())
        return {};
    Consulta c(db,
               QStringLiteral("SELECT ID_ADQ_VEND, NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), codigo);
    c.executa();
    if (!c.proximo())
        return {};
    return c.valor(0).toString().trimmed() + QStringLiteral(" - ") +
           c.valor(1).toString().trimmed();
}
} // namespace

FonteDuplicacao leFonteDuplicacao(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    FonteDuplicacao f;
    Consulta c(db,
               QStringLiteral("SELECT REFERENCIA, DOCUMENTO, %1, %2, %3, ID_MOEDA, VR_TOTAL, %4 "
                              "FROM %5 WHERE %6 = :id")
                   .arg(lado.numero,
                        lado.parte.coluna,
                        lado.contraparte.coluna,
                        lado.valorPagamentos,
                        lado.registro,
                        lado.chave));
    c.bind(QStringLiteral("id"), id.trimmed());
    c.executa();
    // A missing record returns the default FonteDuplicacao: existe is false and every text is
    // empty.
    if (!c.proximo())
        return f;
    f.existe = true;
    f.referencia = c.valor(0).toString();
    f.documento = c.valor(1).toString();
    f.numero = c.valor(2).toString();
    const QVariant parte = c.valor(3);
    const QVariant contraparte = c.valor(4);
    const QString moeda = c.valor(5).toString().trimmed();
    // The total and the paid value are passed on as the raw QVariants, not converted to cents.
    f.total = c.valor(6);
    f.pago = c.valor(7);
    f.parte = codigoNome(db, parte);
    // When both parties hold the same raw value, the first lookup is reused instead of a second
    // query.
    f.contraparte = contraparte == parte ? f.parte : codigoNome(db, contraparte);
    // An empty currency code leaves moeda and simbolo empty. Otherwise both sides of the
    // comparison use the padded form: sqlCodigoTabela on the column and codigoTabela on the value.
    if (!moeda.isEmpty()) {
        const QString coluna = QStringLiteral("ID_MOEDA");
        Consulta m(db,
                   QStringLiteral("SELECT ID_MOEDA, DESCRICAO, SIMBOLO FROM MOEDA WHERE %1 = :m")
                       .arg(sqlCodigoTabela(coluna, coluna)));
        m.bind(QStringLiteral("m"), codigoTabela(coluna, moeda));
        m.executa();
        if (m.proximo()) {
            f.moeda = m.valor(0).toString().trimmed() + QStringLiteral(" - ") +
                      m.valor(1).toString().trimmed();
            f.simbolo = m.valor(2).toString().trimmed();
        }
    }
    return f;
}
