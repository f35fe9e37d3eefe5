/*
 * Keeps the DI and RE numbers linked to one operation of a record. textosVinc and tabelaVinc pick
 * the texts, column and table for the kind; listaVinc reads the numbers; gravaVinc and excluiVinc
 * change them. Each change runs in its own Transacao. When the request is in rectification,
 * marcaRetificacao flags the record or the amendment operation inside that same transaction,
 * before the commit. The request's lado must point to a side, since every statement takes its
 * table and key names from it.
 */
#include "records/nucleo/ProcVinc_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/FuncoesTexto.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"

namespace {

// The rectification mark: an amendment operation carries its own, any other change marks the
// record. Only these columns are written; the last rectification's lot columns stay until the
// next rectification file replaces them.
void marcaRetificacao(QSqlDatabase db, const PedidoProcVinc &p)
{
    const LadoLote &l = *p.lado;
    Consulta a(db,
               QStringLiteral("SELECT ADITIVO FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                   .arg(l.operacao, l.chave));
    a.bind(QStringLiteral("id"), p.registro);
    a.bind(QStringLiteral("op"), p.operacao);
    // Only -1 counts as an amendment, so a null ADITIVO or any other value marks the whole record
    // instead.
    const bool aditivo = a.escalar().toInt() == -1;
    Consulta m(db,
               aditivo ? QStringLiteral("UPDATE %1 SET RETIF_ADITIVO = -1 WHERE %2 = :id AND "
                                        "ID_OPERACAO = :op")
                             .arg(l.operacao, l.chave)
                       : QStringLiteral("UPDATE %1 SET RETIFICACAO = -1, DATA_RETIFICACAO = NULL "
                                        "WHERE %2 = :id")
                             .arg(l.registro, l.chave));
    m.bind(QStringLiteral("id"), p.registro);
    // The record-level UPDATE has no :op placeholder, so the operation is bound only for the
    // amendment statement.
    if (aditivo)
        m.bind(QStringLiteral("op"), p.operacao);
    m.executa();
}

} // namespace

const TextosVinc &textosVinc(TipoVinc tipo)
{
    // Both sets of texts are built once, on the first call, so the returned reference stays valid
    // after the call.
    static const TextosVinc di{
        .sigla = QStringLiteral("DI"),
        .coluna = QStringLiteral("NR_DI"),
        .mascara = QStringLiteral("99/9999999-9"),
        .digitos = 10,
        .titulo = QStringLiteral("Número da DI"),
        .gravados = QStringLiteral("DIs Vinculadas gravadas com êxito!"),
        .confirma = QStringLiteral("Excluir a DI Vinculada "),
        .logExclusao = QStringLiteral("Exclusão de DI Vinculada à Operação "),
    };
    static const TextosVinc re{
        .sigla = QStringLiteral("RE"),
        .coluna = QStringLiteral("NR_RE"),
        .mascara = QStringLiteral("99/9999999999"),
        .digitos = 12,
        .titulo = QStringLiteral("Número da RE"),
        .gravados = QStringLiteral("REs Vinculadas gravadas com êxito!"),
        .confirma = QStringLiteral("Excluir a RE Vinculada "),
        .logExclusao = QStringLiteral("Exclusão de RE Vinculada à Operacao "),
    };
    // Any kind other than DI gets the RE texts.
    return tipo == TipoVinc::DI ? di : re;
}

QString tabelaVinc(const LadoLote &lado, TipoVinc tipo)
{
    return tipo == TipoVinc::DI ? lado.operacaoDI : lado.operacaoRE;
}

bool numeroDIValido(const QString &numero)
{
    // Digits are taken first, so a masked "12/3456789-0" is checked as "1234567890".
    const QString n = soDigitos(numero);
    return n.size() == 10 && ValidaDigito(n, 2);
}

bool confereDigitoDI(const LadoLote &lado)
{
    return !lado.venda;
}

QList<NumeroVinc> listaVinc(QSqlDatabase db, const PedidoProcVinc &p, TipoVinc tipo)
{
    const TextosVinc &t = textosVinc(tipo);
    // %1 is the kind's number column, %2 the kind's table and %3 the side's key; rows come ordered
    // by number.
    Consulta c(db,
               QStringLiteral("SELECT %1, EXCLUSAO FROM %2 WHERE %3 = :id AND ID_OPERACAO = :op "
                              "ORDER BY %1")
                   .arg(t.coluna, tabelaVinc(*p.lado, tipo), p.lado->chave));
    c.bind(QStringLiteral("id"), p.registro);
    c.bind(QStringLiteral("op"), p.operacao);
    c.executa();
    QList<NumeroVinc> r;
    while (c.proximo())
        r << NumeroVinc{c.valor(0).toString().trimmed(), c.valor(1).toInt()};
    return r;
}

void gravaVinc(QSqlDatabase db,
               const PedidoProcVinc &p,
               TipoVinc tipo,
               const QString &anterior,
               const QString &numero)
{
    const TextosVinc &t = textosVinc(tipo);
    // The number is reduced to digits before the checks and the write, so a masked entry and a
    // bare one store the same text.
    const QString n = soDigitos(numero);
    // Refused when empty or longer than the list takes (10 for a DI, 12 for an RE), or for a DI on
    // a checking side whose digit fails. Shorter numbers pass this check.
    if (n.isEmpty() || n.size() > t.digitos ||
        (tipo == TipoVinc::DI && confereDigitoDI(*p.lado) && !numeroDIValido(n)))
        throw Erro(QStringLiteral("Número de ") + t.sigla + QStringLiteral(" inválido!"));
    const QString tabela = tabelaVinc(*p.lado, tipo);
    const QString &chave = p.lado->chave;
    Transacao tr(db);
    // An empty anterior means a new row. Otherwise only the row whose stored number equals
    // anterior is renumbered.
    if (anterior.isEmpty()) {
        Consulta i(db,
                   QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, %3) VALUES (:id, :op, :nr)")
                       .arg(tabela, chave, t.coluna));
        i(QStringLiteral("id"), p.registro)(QStringLiteral("op"), p.operacao)(QStringLiteral("nr"),
                                                                              n);
        i.executa();
    } else {
        // In rectification the row goes out again with the next file.
        Consulta u(db,
                   QStringLiteral("UPDATE %1 SET %3 = :nr%4 WHERE %2 = :id AND ID_OPERACAO = :op "
                                  "AND %3 = :ant")
                       .arg(tabela,
                            chave,
                            t.coluna,
                            p.retificacao ? QStringLiteral(", ENVIADO = NULL") : QString()));
        // Placeholders: %1 is the table, %2 the key, %3 the number column, and %4 the ENVIADO
        // reset, present only in rectification.
        u(QStringLiteral("id"), p.registro)(QStringLiteral("op"), p.operacao);
        u(QStringLiteral("nr"), n)(QStringLiteral("ant"), anterior);
        u.executa();
    }
    // The mark is written before the commit, so the change and the rectification mark are saved in
    // one transaction.
    if (p.retificacao)
        marcaRetificacao(db, p);
    tr.commit();
}

void excluiVinc(QSqlDatabase db, const PedidoProcVinc &p, TipoVinc tipo, const QString &numero)
{
    const TextosVinc &t = textosVinc(tipo);
    const QString tabela = tabelaVinc(*p.lado, tipo);
    Transacao tr(db);
    // Outside rectification the row is deleted. In rectification it stays, with EXCLUSAO -1
    // (waiting to be sent) and ENVIADO cleared.
    Consulta c(db,
               p.retificacao ? QStringLiteral("UPDATE %1 SET EXCLUSAO = -1, ENVIADO = NULL WHERE "
                                              "%2 = :id AND ID_OPERACAO = :op AND %3 = :nr")
                                   .arg(tabela, p.lado->chave, t.coluna)
                             : QStringLiteral("DELETE FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op "
                                              "AND %3 = :nr")
                                   .arg(tabela, p.lado->chave, t.coluna));
    c(QStringLiteral("id"), p.registro)(QStringLiteral("op"), p.operacao);
    // numero is matched as given, not reduced to digits, so callers pass the stored form, such as
    // listaVinc returns.
    c(QStringLiteral("nr"), numero);
    c.executa();
    // The exclusion only reaches a rectification batch when the record is marked.
    if (p.retificacao)
        marcaRetificacao(db, p);
    tr.commit();
}

QString numeroFormatado(TipoVinc tipo, const QString &numero)
{
    return FormataNumero(tipo == TipoVinc::DI ? TipoNumero::DI : TipoNumero::RE, numero);
}
