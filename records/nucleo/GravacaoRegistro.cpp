/*
 * Reads and writes a record's header and its operations over a side descriptor (LadoLote) that
 * supplies every table and column name, with each value bound. Reads run one query and turn its
 * current row into RegistroDados or OperacaoDados through a LinhaLida adapter. Saves take the new
 * values together with the values as read, and build the column list from both. Inside
 * repeteEmConflito, each save opens a transaction, inserts or updates, optionally marks
 * rectification, and recomputes totals with gravaTotais before committing. Deletions hand their
 * DELETE to excluiNosLotes as a callback, and treat zero affected rows as another user's change.
 */
#include "records/nucleo/GravacaoRegistro.h"

#include "base/funcoes/Chaves.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ExecutaSql.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/Enquadramento_Regras.h"
#include "records/nucleo/GravacaoColunas.h"
#include "records/nucleo/ModeloRegistro.h"

namespace {

std::optional<int> inteiroLido(const QVariant &v)
{
    // A null stays empty; any other value goes through toInt, so text that is no number reads as
    // 0.
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// The header as the one record model writes it.
ValoresCabecalho valores(const RegistroDados &d)
{
    // Only parte and contraparte pass through parteDoCodigo; every other field is copied as it is.
    return {.referencia = d.referencia,
            .parte = parteDoCodigo(d.parte),
            .contraparte = parteDoCodigo(d.contraparte),
            .moeda = d.moeda,
            .documento = d.documento,
            .observacoes = d.observacoes,
            .obsInterna = d.obsInterna,
            .vinculoEmpresa = d.vinculoEmpresa};
}

std::optional<ValoresCabecalho> valores(const std::optional<RegistroDados> &d)
{
    // An absent read gives nullopt, so an insert hands no previous values to colunasCabecalho.
    return d ? std::optional(valores(*d)) : std::nullopt;
}

ValoresOperacao valores(const OperacaoDados &d)
{
    // The operation's numero is not among these values, so it never enters the written columns; it
    // reaches the SQL only through the key.
    return {.servico = d.servico,
            .nbs = d.nbs,
            .pais = d.pais,
            .modo = d.modo,
            .inicio = d.inicio,
            .conclusao = d.conclusao,
            .valor = d.valor,
            .empregador = ValoresOperacao::Empregador{d.cnpjEmpregador, d.empregadorExcluido}};
}

std::optional<ValoresOperacao> valores(const std::optional<OperacaoDados> &d)
{
    return d ? std::optional(valores(*d)) : std::nullopt;
}

// Rectification mode changes what the registry already took: it adds nothing.
void recusaInclusaoEmRetificacao(bool nova, bool retificacao, const QString &aviso)
{
    // Runs before any transaction, so nothing is written: e.g. gravaRegistro with `lido` empty and
    // `retificacao` true throws at once.
    if (nova && retificacao)
        throw Erro(aviso);
}

QString chaveObrigatoria(const QString &id)
{
    // A key of only spaces is refused too, but the key returned is the untrimmed original, so it
    // is matched exactly as given.
    if (id.trimmed().isEmpty())
        throw Erro(QStringLiteral("Referência vazia."));
    return id;
}

// A query's current row as a LinhaLida.
LinhaLida linhaDe(const Consulta &c)
{
    // The lambda keeps a reference to the query, so it is valid only while that query lives and
    // stays on its row; both readers here use it at once.
    return [&c](const QString &coluna) {
        return c.valor(coluna);
    };
}

} // namespace

RegistroDados registroDaLinha(const LadoLote &lado, const LinhaLida &coluna)
{
    RegistroDados d;
    d.id = textoDoValor(coluna(lado.chave));
    d.referencia = textoDoValor(coluna(QStringLiteral("REFERENCIA")));
    d.parte = textoDoValor(coluna(lado.parte.coluna));
    d.contraparte = textoDoValor(coluna(lado.contraparte.coluna));
    d.moeda = textoDoValor(coluna(QStringLiteral("ID_MOEDA")));
    d.documento = textoDoValor(coluna(QStringLiteral("DOCUMENTO")));
    d.observacoes = textoDoValor(coluna(QStringLiteral("OBSERVACOES")));
    d.obsInterna = textoDoValor(coluna(QStringLiteral("OBS_INTERNA")));
    d.vinculoEmpresa = inteiroLido(coluna(QStringLiteral("VINCULO_EMPRESA")));
    return d;
}

std::optional<RegistroDados> leRegistro(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    // %1 appears twice, as the selected key and in the WHERE clause. The names are formatted into
    // the text while the id is bound.
    Consulta c(db,
               QStringLiteral("SELECT %1, REFERENCIA, %2, %3, ID_MOEDA, DOCUMENTO, OBSERVACOES, "
                              "OBS_INTERNA, VINCULO_EMPRESA FROM %4 WHERE %1 = :id")
                   .arg(lado.chave, lado.parte.coluna, lado.contraparte.coluna, lado.registro));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    // An empty result yields nullopt; only the first row is read.
    if (!c.proximo())
        return std::nullopt;
    return registroDaLinha(lado, linhaDe(c));
}

TotaisRegistro gravaRegistro(QSqlDatabase db,
                             const LadoLote &lado,
                             const RegistroDados &d,
                             const std::optional<RegistroDados> &lido,
                             bool retificacao)
{
    // The key check and the rectification refusal run before repeteEmConflito, and the column list
    // is built once, so every retry writes the same columns.
    const QString id = chaveObrigatoria(d.id);
    recusaInclusaoEmRetificacao(!lido,
                                retificacao,
                                lado.sigla + QLatin1Char(' ') + id +
                                    QStringLiteral(" não pode ser incluído em retificação."));
    const QList<ColunaGravada> colunas = colunasCabecalho(lado, valores(d), valores(lido));
    TotaisRegistro totais;
    // The lambda may run more than once, and totais is assigned inside it, so the value returned
    // comes from the run that committed.
    repeteEmConflito(db, [&] {
        Transacao t(db);
        if (!lido) {
            insereLinha(db, lado.registro, {{lado.chave, id}}, colunas);
        } else {
            // The extra text sets the simplified mark to null on the update path; the insert path
            // does not write that column here.
            atualizaAlteradas(db,
                              lado.registro,
                              chaveCabecalho(lado, id),
                              colunas,
                              lado.simplificado + QStringLiteral(" = NULL"));
        }
        // The marks in a statement of their own: the operation and classification saves write
        // them too, so they are never matched against the values read.
        if (retificacao)
            marcaRetificacao(db, lado, id);
        // Totals are recomputed inside the transaction after the writes, so they count the rows
        // just stored.
        totais = gravaTotais(db, lado, id);
        t.commit();
    });
    return totais;
}

void excluiRegistro(QSqlDatabase db,
                    const LadoLote &lado,
                    const QString &id,
                    const ExclusaoNosLotes &nosLotes)
{
    const QString chave = chaveObrigatoria(id);
    repeteEmConflito(db, [&] {
        Transacao t(db);
        excluiNosLotes(nosLotes, db, lado, AlvoEstado::Registro, {chave}, [&] {
            const QString sql =
                QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave);
            Consulta c(db, sql);
            c.bind(QStringLiteral("id"), chave);
            c.executa();
            // Zero deleted rows, as for a record already gone, throws the "changed by another
            // user" text.
            if (c.linhasAfetadas() == 0)
                throw ErroBanco(textoAlteradoPorOutro(), sql);
        });
        t.commit();
    });
}

OperacaoDados operacaoDaLinha(const LinhaLida &coluna)
{
    OperacaoDados d;
    // A null ID_OPERACAO reads as 0.
    d.numero = coluna(QStringLiteral("ID_OPERACAO")).toInt();
    d.servico = textoDoValor(coluna(QStringLiteral("ID_SERVICO")));
    d.nbs = textoDoValor(coluna(QStringLiteral("ID_NBS")));
    d.pais = textoDoValor(coluna(QStringLiteral("ID_PAIS")));
    d.modo = inteiroLido(coluna(QStringLiteral("MODO_PRESTACAO")));
    // A null date gives an invalid QDate.
    d.inicio = coluna(QStringLiteral("DATA_INICIO")).toDate();
    d.conclusao = coluna(QStringLiteral("DATA_CONCLUSAO")).toDate();
    const QVariant valor = coluna(QStringLiteral("VALOR"));
    if (!valor.isNull()) {
        // VALOR is parsed at scale 2. A value that fails to parse throws with its stored text; a
        // null keeps `valor` empty.
        d.valor = decimalDoValor(valor, 2);
        if (!d.valor)
            throw ErroBanco(QStringLiteral("Valor inválido: %1").arg(valor.toString()));
    }
    d.cnpjEmpregador = textoDoValor(coluna(QStringLiteral("CNPJ_EMPREGADOR")));
    // Only -1 counts as withdrawn; 0, null or any other value reads as false.
    d.empregadorExcluido = coluna(QStringLiteral("EXCL_EMPREGADOR")).toInt() == -1;
    return d;
}

std::optional<OperacaoDados>
leOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int numero)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_OPERACAO, ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                              "DATA_INICIO, DATA_CONCLUSAO, VALOR, CNPJ_EMPREGADOR, "
                              "EXCL_EMPREGADOR FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                   .arg(lado.operacao, lado.chave));
    c(QStringLiteral("id"), idRegistro)(QStringLiteral("op"), numero);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return operacaoDaLinha(linhaDe(c));
}

OperacaoGravada gravaOperacao(QSqlDatabase db,
                              const LadoLote &lado,
                              const QString &idRegistro,
                              const OperacaoDados &d,
                              const std::optional<OperacaoDados> &lido,
                              bool retificacao)
{
    const QString id = chaveObrigatoria(idRegistro);
    recusaInclusaoEmRetificacao(!lido,
                                retificacao,
                                QStringLiteral("Operação do ") + lado.sigla + QLatin1Char(' ') +
                                    id + QStringLiteral(" não pode ser incluída em retificação."));
    const QList<ColunaGravada> colunas = colunasOperacao(valores(d), valores(lido));
    OperacaoGravada r;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        if (!lido) {
            // The operation's number is whatever InsereComNovoCod returns, not `d.numero`, and the
            // callback inserts under the number it is handed.
            r.numero = InsereComNovoCod(
                db,
                lado.operacao,
                QStringLiteral("ID_OPERACAO"),
                {{lado.chave, id}},
                [&](int numero) {
                    insereLinha(db,
                                lado.operacao,
                                {{lado.chave, id}, {QStringLiteral("ID_OPERACAO"), numero}},
                                colunas);
                });
        } else {
            // An update keeps the number it read and keys the statement by record id plus that
            // number.
            r.numero = lido->numero;
            atualizaAlteradas(db, lado.operacao, chaveOperacao(lado, id, r.numero), colunas);
        }
        if (retificacao)
            marcaRetificacao(db, lado, id);
        r.totais = gravaTotais(db, lado, id);
        t.commit();
    });
    return r;
}

QString
recusaExclusaoOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int numero)
{
    // DISTINCT lists each payment key once, however many rows of that operation carry it, and
    // ORDER BY fixes the order they are named in.
    Consulta c(db,
               QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = :id AND ID_OPERACAO = :op "
                              "ORDER BY %1")
                   .arg(lado.chavePagamento, lado.dadosPagamento, lado.chave));
    c(QStringLiteral("id"), idRegistro)(QStringLiteral("op"), numero);
    c.executa();
    QStringList pagamentos;
    while (c.proximo())
        pagamentos << lado.siglaPagamento + QLatin1Char(' ') + textoDoValor(c.valor(0)).trimmed();
    if (pagamentos.isEmpty())
        return {};
    // The lines are separated with \r. The wording says Faturamentos for the sales side
    // (lado.venda) and Pagamentos otherwise.
    return QStringLiteral("A Operação ") + QString::number(numero) + QStringLiteral(" do ") +
           lado.sigla + QLatin1Char(' ') + idRegistro.trimmed() +
           QStringLiteral(" não pode ser excluída!\rEla consta ") +
           (lado.venda ? QStringLiteral("nos Faturamentos do ")
                       : QStringLiteral("nos Pagamentos do ")) +
           pagamentos.join(QStringLiteral(", ")) + QStringLiteral(".\rExclua-os antes.");
}

TotaisRegistro excluiOperacao(QSqlDatabase db,
                              const LadoLote &lado,
                              const QString &idRegistro,
                              int numero,
                              const ExclusaoNosLotes &nosLotes)
{
    const QString id = chaveObrigatoria(idRegistro);
    TotaisRegistro totais;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // The refusal is checked inside the transaction before anything is deleted, so a refused
        // operation leaves every row as it was.
        if (const QString recusa = recusaExclusaoOperacao(db, lado, id, numero); !recusa.isEmpty())
            throw Erro(recusa);
        excluiNosLotes(nosLotes, db, lado, AlvoEstado::Aditivo, {id, numero}, [&] {
            const QString sql =
                QStringLiteral("DELETE FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                    .arg(lado.operacao, lado.chave);
            Consulta c(db, sql);
            c(QStringLiteral("id"), id)(QStringLiteral("op"), numero);
            c.executa();
            if (c.linhasAfetadas() == 0)
                throw ErroBanco(textoAlteradoPorOutro(), sql);
        });
        // Totals are recomputed after the deletion, so the record's totals no longer count the
        // removed operation.
        totais = gravaTotais(db, lado, id);
        t.commit();
    });
    return totais;
}
