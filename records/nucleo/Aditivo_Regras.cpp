/*
 * Implements the amendment editor's rules for either side, building each SQL statement from the
 * LadoLote table and column names and binding every value. A load goes through leRegistroAditivo,
 * then decideCargaAditivo on its result, then operacoesRegistro, and travaOperacao is asked for
 * each selected operation. A save or a deletion opens one transaction that writes the operation
 * row and the record's totals together, and commits only after every check has passed.
 */
#include "records/nucleo/Aditivo_Regras.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/CodigosTabela.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "records/nucleo/ModeloRegistro.h"

namespace {

// Null columns become empty text and stored text loses its padding, so the editor's emptiness
// tests need no null case.
QString textoOuVazio(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

TextosAditivo textosAditivo(const LadoLote &lado, const QString &referencia)
{
    const QString s = lado.sigla;
    TextosAditivo t;
    t.naoCadastrado = s + QLatin1Char(' ') + referencia + QStringLiteral(" não cadastrado!");
    // The lines are joined with \r; the gender of the past participle follows lado.venda.
    t.naoRegistrado = s + QLatin1Char(' ') + referencia +
                      (lado.venda ? QStringLiteral(" ainda não registrado!")
                                  : QStringLiteral(" ainda não registrada!")) +
                      QStringLiteral("\rPor favor inclua ou altere a Operação através do menu") +
                      QStringLiteral("\rMovimentação -> ") + s +
                      QStringLiteral(" -> Inclusão / Alteração");
    t.totalInferior = QStringLiteral("Valor total do ") + s +
                      (lado.venda ? QStringLiteral(" não pode ser inferior ao valor faturado!")
                                  : QStringLiteral(" não pode ser inferior ao valor pago!"));
    t.operacaoExcluida = lado.venda ? QStringLiteral("excluído") : QStringLiteral("excluída");
    return t;
}

QString excecoesSemRegistro(const LadoLote &lado)
{
    // Semicolon-separated control names; with sigla RAS the first entry reads edID_RAS.
    return QStringLiteral("edID_%1;btnPesquisa_%1;btnIncluir_Operacao;btnSair_Operacao;")
        .arg(lado.sigla);
}

QString excecoesOperacaoBloqueada(const LadoLote &lado)
{
    // Adds the operation box and grid to the usable controls, so the user can still pick another
    // operation while the current one is locked.
    return QStringLiteral("edID_%1;btnPesquisa_%1;edID_Operacao;dbgOperacao;btnIncluir_Operacao;"
                          "btnSair_Operacao;")
        .arg(lado.sigla);
}

RegistroAditivo leRegistroAditivo(QSqlDatabase db, const LadoLote &lado, const QString &ref)
{
    RegistroAditivo r;
    const QString id = ref.trimmed();
    // An empty reference returns encontrado false without a query; decideCargaAditivo tests the
    // reference first and answers Vazio in that case.
    if (id.isEmpty())
        return r;
    // The currency is a left join: a record with no matching currency is still found, with an
    // empty symbol.
    Consulta c(db,
               QStringLiteral("SELECT R.%1, R.%2, R.ID_MOEDA, M.SIMBOLO, R.REFERENCIA FROM %3 R "
                              "LEFT JOIN MOEDA M ON %4 WHERE R.%1 = :id")
                   .arg(lado.chave,
                        lado.numero,
                        lado.registro,
                        sqlMesmoCodigo(
                            QStringLiteral("ID_MOEDA"), QStringLiteral("M"), QStringLiteral("R"))));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return r;
    r.encontrado = true;
    // The key is kept as stored, not trimmed, and the client reference is not trimmed either.
    r.chave = c.valor(0).toString();
    r.numero = textoOuVazio(c.valor(1));
    r.moeda = textoOuVazio(c.valor(2));
    r.simbolo = textoOuVazio(c.valor(3));
    r.cliente = c.valor(4).toString();
    return r;
}

CargaAditivo decideCargaAditivo(const QString &referencia, const RegistroAditivo &registro)
{
    // Checked in this order: a found record with an empty number gives NaoRegistrado, and one with
    // a number gives Carrega.
    if (referencia.trimmed().isEmpty())
        return CargaAditivo::Vazio;
    if (!registro.encontrado)
        return CargaAditivo::NaoCadastrado;
    if (registro.numero.isEmpty())
        return CargaAditivo::NaoRegistrado;
    return CargaAditivo::Carrega;
}

QList<OperacaoAditivo> operacoesRegistro(QSqlDatabase db, const LadoLote &lado, const QString &ref)
{
    QList<OperacaoAditivo> r;
    Consulta c(db,
               QStringLiteral("SELECT ID_OPERACAO, ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                              "DATA_INICIO, DATA_CONCLUSAO, VALOR, ADITIVO, NR_ADITIVO, "
                              "DATA_ADITIVO, RETIF_ADITIVO FROM %1 WHERE %2 = :id "
                              "ORDER BY ID_OPERACAO")
                   .arg(lado.operacao, lado.chave));
    c.bind(QStringLiteral("id"), ref.trimmed());
    c.executa();
    while (c.proximo()) {
        OperacaoAditivo o;
        o.id = c.valor(0).toInt();
        o.servico = textoOuVazio(c.valor(1));
        o.nbs = textoOuVazio(c.valor(2));
        o.pais = textoOuVazio(c.valor(3));
        o.modo = c.valor(4).toInt();
        o.inicio = c.valor(5).toDate();
        o.conclusao = c.valor(6).toDate();
        // A null VALOR stays nullopt; any other value must parse as a two-decimal amount in cents,
        // or the whole read fails with the raw text in the message.
        if (!c.valor(7).isNull()) {
            o.valor = decimalDoValor(c.valor(7), 2);
            if (!o.valor)
                throw ErroBanco(
                    QStringLiteral("Valor inválido em VALOR: %1").arg(c.valor(7).toString()));
        }
        // Only -1 sets the flag; 0 and null (read as 0) leave it false.
        o.aditivo = c.valor(8).toInt() == -1;
        o.nrAditivo = textoOuVazio(c.valor(9));
        o.dataAditivo = c.valor(10).toDate();
        o.retifAditivo = c.valor(11).toInt() == -1;
        r << o;
    }
    return r;
}

TravaOperacao travaOperacao(bool aditivo, bool registrado, bool retificacao)
{
    TravaOperacao t;
    // Worked cases: an unregistered amendment in inclusion mode is editable, with add and delete;
    // a registered one there gives add only; a registered one in rectification mode is editable
    // with no add or delete; a regular operation is never editable or deletable in either mode.
    t.editavel = aditivo && (retificacao ? registrado : !registrado);
    t.incluir = !retificacao;
    t.excluir = !retificacao && t.editavel;
    return t;
}

ResultadoAditivo gravaOperacaoAditivo(QSqlDatabase db,
                                      const LadoLote &lado,
                                      const QString &ref,
                                      const OperacaoAditivo &op,
                                      bool nova,
                                      bool retificacao)
{
    const QString id = ref.trimmed();
    // Refused before the transaction opens, so nothing is written for a record or operation
    // without a key.
    if (id.isEmpty() || op.id <= 0)
        throw Erro(QStringLiteral("Operação sem chave"));
    Transacao t(db);
    Consulta c(db);
    if (nova) {
        // The flag columns are literals in the statement: ADITIVO always -1, and RETIF_ADITIVO -1
        // in rectification mode and NULL otherwise.
        c.prepara(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_SERVICO, ID_NBS, ID_PAIS, "
                                 "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR, ADITIVO, "
                                 "RETIF_ADITIVO) VALUES (:id, :op, :servico, :nbs, :pais, :modo, "
                                 ":inicio, :conclusao, :valor, -1, %3)")
                      .arg(lado.operacao,
                           lado.chave,
                           retificacao ? QStringLiteral("-1") : QStringLiteral("NULL")));
    } else {
        // Only amendment rows: a regular operation belongs to the record's own editor.
        c.prepara(QStringLiteral("UPDATE %1 SET ID_SERVICO = :servico, ID_NBS = :nbs, "
                                 "ID_PAIS = :pais, MODO_PRESTACAO = :modo, DATA_INICIO = :inicio, "
                                 "DATA_CONCLUSAO = :conclusao, VALOR = :valor%3 "
                                 "WHERE %2 = :id AND ID_OPERACAO = :op AND ADITIVO = -1")
                      .arg(lado.operacao,
                           lado.chave,
                           retificacao ? QStringLiteral(", RETIF_ADITIVO = -1") : QString()));
    }
    // Every value but the operation number is bound once here; the number is bound per attempt,
    // because an insert may be retried under another one. Outside rectification mode an update
    // leaves RETIF_ADITIVO as it was.
    c.bind(QStringLiteral("id"), id);
    c.bind(QStringLiteral("servico"), codigoGravado(op.servico.toUpper(), kLarguraServico));
    c.bind(QStringLiteral("nbs"), codigoGravado(op.nbs, kLarguraNbs));
    c.bind(QStringLiteral("pais"), codigoTabelaGravado(QStringLiteral("ID_PAIS"), op.pais));
    c.bind(QStringLiteral("modo"), op.modo);
    c.bind(QStringLiteral("inicio"), dataOuNula(op.inicio));
    c.bind(QStringLiteral("conclusao"), dataOuNula(op.conclusao));
    // The amount goes in as text with two decimals, or null when the operation has none.
    c.bind(QStringLiteral("valor"), op.valor ? QVariant(formataDecimal(*op.valor, 2)) : QVariant());
    ResultadoAditivo r;
    r.numero = op.id;
    if (nova) {
        // The number shown may have been taken by another workstation since: drawn again.
        const auto insere = [&](int numero) {
            c.bind(QStringLiteral("op"), numero);
            c.executa();
        };
        // Only a key violation leads to InsereComNovoCod, which gets the same insert lambda and
        // the record key, and its returned number becomes the result's; any other database error
        // propagates before the commit.
        try {
            insere(op.id);
        } catch (const ErroBanco &e) {
            if (!violacaoDeChave(e))
                throw;
            r.numero = InsereComNovoCod(
                db, lado.operacao, QStringLiteral("ID_OPERACAO"), {{lado.chave, id}}, insere);
        }
    } else {
        c.bind(QStringLiteral("op"), op.id);
        c.executa();
        // The update matches only this record's amendment rows, so a regular operation or a
        // missing one affects no row and ends in Erro.
        if (c.linhasAfetadas() != 1)
            throw Erro(QStringLiteral("Operação %1 não encontrada no %2 %3")
                           .arg(QString::number(op.id), lado.sigla, id));
    }

    // The check runs on the values just written, inside the transaction: a refusal leaves
    // every stored row and total as it was.
    r.totais = totaisRegistro(db, lado, id);
    // Example: if the saved values give a total of 100.00 while 120.00 is already paid, the save
    // is refused and r.totais carries the computed totals, which are not stored.
    if (r.totais.pago > r.totais.total) {
        r.situacao = GravacaoAditivo::Recusada;
        return r; // rolled back
    }
    r.totais = gravaTotais(db, lado, id);
    t.commit();
    return r;
}

TotaisRegistro
excluiOperacaoAditivo(QSqlDatabase db, const LadoLote &lado, const QString &ref, int id)
{
    const QString chave = ref.trimmed();
    // The refusal check runs inside the same transaction as the delete.
    Transacao t(db);
    if (const QString recusa = recusaExclusaoOperacao(db, lado, chave, id); !recusa.isEmpty())
        throw Erro(recusa);
    Consulta c(
        db,
        QStringLiteral("DELETE FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op AND ADITIVO = -1")
            .arg(lado.operacao, lado.chave));
    c.bind(QStringLiteral("id"), chave);
    c.bind(QStringLiteral("op"), id);
    c.executa();
    // The delete matches only amendment rows, so asking to delete a regular operation fails here
    // with Erro.
    if (c.linhasAfetadas() != 1)
        throw Erro(QStringLiteral("Aditivo %1 não encontrado no %2 %3")
                       .arg(QString::number(id), lado.sigla, chave));
    const TotaisRegistro totais = gravaTotais(db, lado, chave);
    t.commit();
    return totais;
}

QString avisoInicioAditivo(const QDate &inicio, const QDate &hoje)
{
    // Both date checks reuse the record editors' functions, so amendments and records are judged
    // alike.
    return avisoDataInicio(inicio, hoje, true);
}

QString avisoConclusaoAditivo(const QDate &inicio, const QDate &conclusao)
{
    return avisoDataConclusao(inicio, conclusao);
}
