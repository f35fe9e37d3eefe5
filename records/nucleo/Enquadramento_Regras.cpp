/*
 * Applies the classification rules to any table descriptor. Every statement is built from
 * EsquemaEnquadramento names, and the target's record key and operation are bound as :reg and :op.
 * The three writers (gravaEnquadramento, excluiEnquadramento, substituiPeloServico) each open a
 * Transacao and look up the stored spelling of the code first. They then insert, update, flag or
 * delete, and mark the record or amendment operation for rectification where the table keeps
 * marks. Typed and stored codes are matched only through normaliza, so padding and case
 * differences in old rows do not create duplicate rows.
 */
#include "records/nucleo/Enquadramento_Regras.h"

#include "base/funcoes/CodigosTabela.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRegistro.h"
#include "records/nucleo/LinhasVivas.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The column whose width codigoTabela pads to; sqlCodigoTabela uses it too, to pad the register's
// codes in SQL.
const QString colunaCodigo = QStringLiteral("ID_ENQUADRAMENTO");

// Codes compare and are written as the register keeps them: trimmed, padded with zeros to the
// code's width ("23" is "023"), capitals. A row kept unpadded compares the same.
QString normaliza(const QString &codigo)
{
    // Padding runs before upper-casing, and both sides of every code comparison in this file pass
    // through here.
    return codigoTabela(colunaCodigo, codigo).toUpper();
}

// "WHERE ID_RAS = :reg AND ID_OPERACAO = :op" of the target's rows.
QString ondeOperacao(const EsquemaEnquadramento &e)
{
    return QStringLiteral(" WHERE ") + e.chave + QStringLiteral(" = :reg AND ID_OPERACAO = :op");
}

// Binds the two placeholders that ondeOperacao writes; every statement built with ondeOperacao
// must call this before executa.
void bindOperacao(Consulta &c, const AlvoEnquadramento &a)
{
    c.bind(QStringLiteral("reg"), a.registro);
    c.bind(QStringLiteral("op"), a.operacao);
}

// Rectification mode where the table keeps its marks: exclusions are flagged, changes mark.
bool marcaExclusoes(const AlvoEnquadramento &a)
{
    // A descriptor with no side (lado null) never flags exclusions, even when the target asks for
    // rectification mode; its rows are deleted instead.
    return a.retificacao && esquemaDe(a).lado;
}

// An empty RC number is written as NULL, never as an empty string.
QVariant rcOuNulo(const QString &rc)
{
    return rc.isEmpty() ? QVariant() : QVariant(rc);
}

// One stored row of the operation, used to match codes and to check whether an exclusion was
// already sent.
struct Armazenada
{
    QString codigo;    // as stored
    QVariant exclusao; // null where the table keeps no marks
};

// EXCLUSAO is selected only where the table keeps marks, so column 1 is read only in that case;
// rows come back ordered by code.
QList<Armazenada> armazenadas(QSqlDatabase db, const AlvoEnquadramento &a)
{
    const EsquemaEnquadramento &e = esquemaDe(a);
    Consulta c(db,
               QStringLiteral("SELECT ID_ENQUADRAMENTO") +
                   (e.lado ? QStringLiteral(", EXCLUSAO") : QString()) + QStringLiteral(" FROM ") +
                   e.tabela + ondeOperacao(e) + QStringLiteral(" ORDER BY ID_ENQUADRAMENTO"));
    bindOperacao(c, a);
    c.executa();
    QList<Armazenada> r;
    while (c.proximo())
        r << Armazenada{c.valor(0).toString(), e.lado ? c.valor(1) : QVariant()};
    return r;
}

// Inserts a live row: EXCLUSAO and ENVIADO are not in the column list, and the RC column is
// written only where the table has one.
void insere(QSqlDatabase db, const AlvoEnquadramento &a, const QString &codigo, const QString &rc)
{
    const EsquemaEnquadramento &e = esquemaDe(a);
    const bool comRC = temNumeroRC(e);
    Consulta c(db,
               QStringLiteral("INSERT INTO ") + e.tabela + QStringLiteral(" (") + e.chave +
                   QStringLiteral(", ID_OPERACAO, ID_ENQUADRAMENTO") +
                   (comRC ? QStringLiteral(", ") + e.colunaRC : QString()) +
                   QStringLiteral(") VALUES (:reg, :op, :cod") +
                   (comRC ? QStringLiteral(", :rc") : QString()) + QStringLiteral(")"));
    bindOperacao(c, a);
    c.bind(QStringLiteral("cod"), codigo);
    if (comRC)
        c.bind(QStringLiteral("rc"), rcOuNulo(rc));
    c.executa();
}

// Flags the row instead of deleting it, and clears ENVIADO so the exclusion counts as not yet
// sent.
void marcaExcluida(QSqlDatabase db, const AlvoEnquadramento &a, const QString &codigoArmazenado)
{
    const EsquemaEnquadramento &e = esquemaDe(a);
    Consulta c(db,
               QStringLiteral("UPDATE ") + e.tabela +
                   QStringLiteral(" SET EXCLUSAO = -1, ENVIADO = NULL") + ondeOperacao(e) +
                   QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
    bindOperacao(c, a);
    c.bind(QStringLiteral("cod"), codigoArmazenado);
    c.executa();
}

// The stored spelling of a code of the operation (codes typed before they were kept in
// capitals may differ in case); empty when the operation has no such row.
QString codigoArmazenado(QSqlDatabase db, const AlvoEnquadramento &a, const QString &codigo)
{
    // Example: typed "23" and a stored row "23" both normalize to "023", so "23" is returned and
    // later statements bind that exact stored spelling.
    const QString procurado = normaliza(codigo);
    for (const Armazenada &r : armazenadas(db, a))
        if (normaliza(r.codigo) == procurado)
            return r.codigo;
    return {};
}

// The sale side gets MOD_VENDA and the NR_RC column; the purchase side gets MOD_AQUISICAO and no
// RC column. rcPorIndicador and apagaMarcadores keep their defaults (true).
EsquemaEnquadramento esquemaDoLado(const LadoLote &lado)
{
    return EsquemaEnquadramento{
        .tabela = lado.enquadramento,
        .chave = lado.chave,
        .sigla = lado.sigla,
        .colunaModulo = lado.venda ? QStringLiteral("MOD_VENDA") : QStringLiteral("MOD_AQUISICAO"),
        .tituloModulo = lado.venda ? QStringLiteral("Venda") : QStringLiteral("Aquisição"),
        .colunaRC = lado.venda ? QStringLiteral("NR_RC") : QString(),
        .lado = &lado};
}

} // namespace

// Function-local statics are built on the first call and live for the whole program. The choice
// rests on lado.venda alone, so the descriptor always points at ladoRAS() or ladoRVS(), not at the
// object passed in.
const EsquemaEnquadramento &esquemaEnquadramento(const LadoLote &lado)
{
    static const EsquemaEnquadramento ras = esquemaDoLado(ladoRAS());
    static const EsquemaEnquadramento rvs = esquemaDoLado(ladoRVS());
    return lado.venda ? rvs : ras;
}

const EsquemaEnquadramento &esquemaDe(const AlvoEnquadramento &alvo)
{
    // Precondition: when esquema is null, alvo.lado must point to a side.
    return alvo.esquema ? *alvo.esquema : esquemaEnquadramento(*alvo.lado);
}

bool ehMarcadorSemEnquadramento(const QString &codigo)
{
    QString t = codigo.trimmed();
    for (QChar &c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    // Example: " Não " trims to "Não", and only o is upper-cased, giving "NãO", which the last
    // literal matches.
    return t == QLatin1String("NAO") || t == QStringLiteral("NÃO") || t == QStringLiteral("NãO");
}

ListaEnquadramentos listaEnquadramentos(QSqlDatabase db, const AlvoEnquadramento &alvo)
{
    ListaEnquadramentos r;
    // An empty record key or an operation of 0 or less yields an empty list without any query.
    if (alvo.registro.isEmpty() || alvo.operacao <= 0)
        return r;
    const EsquemaEnquadramento &e = esquemaDe(alvo);
    // Both maps are keyed by the normalized code. registro gives the description; codigoRegistro
    // gives the padded code as the register writes it, without upper-casing.
    QHash<QString, QString> registro; // upper-cased code -> (register's code, description)
    QHash<QString, QString> codigoRegistro;
    {
        // Only codes whose module column is -1 on this side are loaded; rows with any other code
        // are skipped below.
        Consulta c(db,
                   QStringLiteral("SELECT ID_ENQUADRAMENTO, DESCRICAO FROM ENQUADRAMENTO WHERE ") +
                       e.colunaModulo + QStringLiteral(" = -1"));
        c.executa();
        while (c.proximo()) {
            const QString cod = c.valor(0).toString();
            registro.insert(normaliza(cod), c.valor(1).toString());
            codigoRegistro.insert(normaliza(cod), codigoTabela(colunaCodigo, cod));
        }
    }
    // With marks, the RC number is the fourth column (index 3), otherwise the second (index 1);
    // the read below follows this.
    const bool comMarcas = e.lado;
    const bool comRC = temNumeroRC(e);
    Consulta c(db,
               QStringLiteral("SELECT ID_ENQUADRAMENTO") +
                   (comMarcas ? QStringLiteral(", EXCLUSAO, ENVIADO") : QString()) +
                   (comRC ? QStringLiteral(", ") + e.colunaRC : QString()) +
                   QStringLiteral(" FROM ") + e.tabela + ondeOperacao(e));
    bindOperacao(c, alvo);
    c.executa();
    // Placeholders are collected during the read and deleted only after the SELECT has been
    // walked.
    QStringList marcadores;
    while (c.proximo()) {
        const QString cod = c.valor(0).toString();
        // Without apagaMarcadores, a placeholder goes through the register lookup like any other
        // code.
        if (e.apagaMarcadores && ehMarcadorSemEnquadramento(cod)) {
            marcadores << cod;
            continue;
        }
        const QString chave = normaliza(cod);
        if (!registro.contains(chave))
            continue; // not a code of this module: kept in the table, not shown
        LinhaEnquadramento l;
        l.codigo = codigoRegistro.value(chave);
        l.descricao = registro.value(chave);
        if (comMarcas) {
            l.exclusao = c.valor(1);
            l.enviado = c.valor(2);
        }
        if (comRC)
            l.nrRc = c.valor(comMarcas ? 3 : 1).toString().trimmed();
        r.linhas << l;
    }
    // Each deletion has its own try, so one failure is recorded in errosExclusao and the remaining
    // placeholders are still deleted.
    for (const QString &cod : std::as_const(marcadores)) {
        try {
            Consulta d(db,
                       QStringLiteral("DELETE FROM ") + e.tabela + ondeOperacao(e) +
                           QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
            bindOperacao(d, alvo);
            d.bind(QStringLiteral("cod"), cod);
            d.executa();
        } catch (const ErroBanco &erro) {
            r.errosExclusao << erro.texto();
        }
    }
    // The comparison is on padded codes as strings: "023" sorts before "105", where an unpadded
    // "23" would sort after it.
    std::sort(r.linhas.begin(), r.linhas.end(), [](const auto &a, const auto &b) {
        return a.codigo < b.codigo;
    });
    return r;
}

CodigoEnquadramento confereCodigoEnquadramento(QSqlDatabase db,
                                               const EsquemaEnquadramento &esquema,
                                               const QString &codigo)
{
    CodigoEnquadramento r;
    r.codigo = normaliza(codigo);
    // A code that is empty after trimming stays Vazio and runs no query.
    if (r.codigo.isEmpty())
        return r;
    // The register side is padded and upper-cased in SQL, so a register row stored unpadded or in
    // lower case still matches the bound code.
    Consulta c(db,
               QStringLiteral("SELECT DESCRICAO, ") + esquema.colunaModulo +
                   QStringLiteral(", INDICADOR_RC FROM ENQUADRAMENTO WHERE UPPER(%1) = :cod")
                       .arg(sqlCodigoTabela(colunaCodigo, colunaCodigo)));
    c.bind(QStringLiteral("cod"), r.codigo);
    c.executa();
    if (!c.proximo()) {
        r.situacao = SituacaoCodigo::NaoEncontrado;
    } else {
        const QVariant modulo = c.valor(1);
        // A module value of -1 means allowed. 0 or NULL means the code exists but is not enabled
        // on this side (ForaDoModulo). Any other value is reported as not found.
        if (!modulo.isNull() && modulo.toInt() == -1) {
            r.situacao = SituacaoCodigo::Valido;
            r.descricao = c.valor(0).toString();
            // An INDICADOR_RC of NULL reads as 0, so the indicator is false.
            r.indicadorRC = c.valor(2).toInt() == -1;
            return r;
        }
        r.situacao = modulo.isNull() || modulo.toInt() == 0 ? SituacaoCodigo::ForaDoModulo
                                                            : SituacaoCodigo::NaoEncontrado;
    }
    // Example: code "023" refused on the purchase side shows "<Enquadramento 023 não disponível no
    // Módulo Aquisição>".
    r.descricao = r.situacao == SituacaoCodigo::ForaDoModulo
                      ? QStringLiteral("<Enquadramento ") + r.codigo +
                            QStringLiteral(" não disponível no Módulo ") + esquema.tituloModulo +
                            QStringLiteral(">")
                      : QStringLiteral("<Enquadramento não encontrado>");
    return r;
}

void marcaRetificacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    marcaRetificacaoPendente(db, lado, AlvoEstado::Registro, {idRegistro});
}

void marcaRetificacaoEnquadramento(QSqlDatabase db, const AlvoEnquadramento &alvo)
{
    const EsquemaEnquadramento &e = esquemaDe(alvo);
    // A descriptor without a side has no mark columns, so the call does nothing.
    if (!e.lado)
        return;
    // An amendment is marked on the side's operation table through the same reg/op filter; the
    // record's RETIFICACAO is not touched.
    if (alvo.aditivo) {
        Consulta c(db,
                   QStringLiteral("UPDATE ") + e.lado->operacao +
                       QStringLiteral(" SET RETIF_ADITIVO = -1") + ondeOperacao(e));
        bindOperacao(c, alvo);
        c.executa();
        return;
    }
    marcaRetificacao(db, *e.lado, alvo.registro);
}

GravacaoEnquadramento gravaEnquadramento(QSqlDatabase db,
                                         const AlvoEnquadramento &alvo,
                                         const QString &codigo,
                                         const QString &nrRc,
                                         const LinhaEnquadramento *listada)
{
    const EsquemaEnquadramento &e = esquemaDe(alvo);
    const bool comRC = temNumeroRC(e);
    // Every successful path below calls commit explicitly; an exception leaves before the commit.
    Transacao t(db);
    const QString armazenado = codigoArmazenado(db, alvo, codigo);
    if (!e.lado) {
        // No marks to carry: the code's row takes the RC number, or a row is added.
        if (armazenado.isEmpty()) {
            // A new row takes the normalized spelling. Existing rows keep their stored spelling,
            // which is why the updates bind armazenado.
            insere(db, alvo, normaliza(codigo), nrRc);
            t.commit();
            return GravacaoEnquadramento::Incluido;
        }
        // Without an RC column nothing is written, yet the result is still Alterado.
        if (comRC) {
            Consulta c(db,
                       QStringLiteral("UPDATE ") + e.tabela + QStringLiteral(" SET ") + e.colunaRC +
                           QStringLiteral(" = :rc") + ondeOperacao(e) +
                           QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
            bindOperacao(c, alvo);
            c.bind(QStringLiteral("rc"), rcOuNulo(nrRc));
            c.bind(QStringLiteral("cod"), armazenado);
            c.executa();
        }
        t.commit();
        return GravacaoEnquadramento::Alterado;
    }
    // A code with no stored row is inserted even when a list row is given, so a listed row that
    // has vanished comes back live.
    if (!listada || armazenado.isEmpty()) {
        insere(db, alvo, normaliza(codigo), nrRc);
        if (marcaExclusoes(alvo))
            marcaRetificacaoEnquadramento(db, alvo);
        t.commit();
        return GravacaoEnquadramento::Incluido;
    }
    // The stored EXCLUSAO is the state before this save; listada->exclusao is the value about to
    // be written, which may have been changed since the list was read.
    Consulta atual(db,
                   QStringLiteral("SELECT EXCLUSAO FROM ") + e.tabela + ondeOperacao(e) +
                       QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
    bindOperacao(atual, alvo);
    atual.bind(QStringLiteral("cod"), armazenado);
    const QVariant exclusaoAntes = atual.escalar();
    // An exclusion the registry has already taken is undone by sending the code again.
    const bool reinclusao = exclusaoEnviada(exclusaoAntes) && linhaViva(listada->exclusao);
    Consulta c(
        db,
        QStringLiteral("UPDATE ") + e.tabela +
            QStringLiteral(" SET EXCLUSAO = :exc, ENVIADO = :env") +
            (comRC ? QStringLiteral(", ") + e.colunaRC + QStringLiteral(" = :rc") : QString()) +
            ondeOperacao(e) + QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
    bindOperacao(c, alvo);
    c.bind(QStringLiteral("exc"), listada->exclusao);
    // Otherwise the list row's ENVIADO is written back unchanged.
    c.bind(QStringLiteral("env"), reinclusao ? QVariant() : listada->enviado);
    if (comRC)
        c.bind(QStringLiteral("rc"), rcOuNulo(nrRc));
    c.bind(QStringLiteral("cod"), armazenado);
    c.executa();
    if (reinclusao)
        marcaRetificacaoEnquadramento(db, alvo);
    t.commit();
    return reinclusao ? GravacaoEnquadramento::Reincluido : GravacaoEnquadramento::Alterado;
}

void excluiEnquadramento(QSqlDatabase db, const AlvoEnquadramento &alvo, const QString &codigo)
{
    const EsquemaEnquadramento &e = esquemaDe(alvo);
    Transacao t(db);
    const QString armazenado = codigoArmazenado(db, alvo, codigo);
    // The throw comes before commit, so the open transaction commits nothing.
    if (armazenado.isEmpty())
        throw ErroBanco(QStringLiteral("Enquadramento ") + normaliza(codigo) +
                        QStringLiteral(" não encontrado na Operação ") +
                        QString::number(alvo.operacao));
    // Inclusion mode, and any table without marks, falls to the plain DELETE.
    if (marcaExclusoes(alvo)) {
        marcaExcluida(db, alvo, armazenado);
        marcaRetificacaoEnquadramento(db, alvo);
    } else {
        Consulta c(db,
                   QStringLiteral("DELETE FROM ") + e.tabela + ondeOperacao(e) +
                       QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
        bindOperacao(c, alvo);
        c.bind(QStringLiteral("cod"), armazenado);
        c.executa();
    }
    t.commit();
}

QStringList
substituiPeloServico(QSqlDatabase db, const AlvoEnquadramento &alvo, const QString &idServico)
{
    const EsquemaEnquadramento &e = esquemaDe(alvo);
    // True only for rectification on a table with marks (see marcaExclusoes).
    const bool retificacao = marcaExclusoes(alvo);
    Transacao t(db);
    QStringList modelo;
    {
        Consulta c(db,
                   QStringLiteral("SELECT ID_ENQUADRAMENTO FROM SERVICO_ENQUAD "
                                  "WHERE ID_SERVICO = :s ORDER BY ID_ENQUADRAMENTO"));
        c.bind(QStringLiteral("s"), idServico.trimmed());
        c.executa();
        while (c.proximo())
            modelo << c.valor(0).toString().trimmed();
    }
    QSet<QString> doModelo;
    for (const QString &m : std::as_const(modelo))
        doModelo.insert(normaliza(m));
    // The old rows are read before any change, so template rows inserted below are never treated
    // as old.
    const QList<Armazenada> antigas = armazenadas(db, alvo);
    QSet<QString> mantidas;
    // In rectification every old code enters mantidas, flagged or not. Example: old {001, 002
    // sent, 003} and template {001, 004}: 001 stays, 002 is untouched, 003 is flagged -1, 004 is
    // inserted. A template code whose exclusion was already sent stays excluded and is not
    // inserted again.
    if (retificacao) {
        for (const Armazenada &a : antigas) {
            const QString chave = normaliza(a.codigo);
            mantidas.insert(chave);
            if (doModelo.contains(chave))
                continue; // in both lists: stays as it is
            if (exclusaoEnviada(a.exclusao))
                continue; // the registry already took its exclusion
            marcaExcluida(db, alvo, a.codigo);
        }
    } else {
        // In inclusion mode every row is deleted and mantidas stays empty, so every template code
        // is inserted.
        Consulta d(db, QStringLiteral("DELETE FROM ") + e.tabela + ondeOperacao(e));
        bindOperacao(d, alvo);
        d.executa();
    }
    for (const QString &m : std::as_const(modelo))
        if (!mantidas.contains(normaliza(m)))
            insere(db, alvo, codigoTabela(colunaCodigo, m), {});
    // The target is marked even when the template matched the old rows exactly.
    if (retificacao)
        marcaRetificacaoEnquadramento(db, alvo);
    t.commit();
    // Returns the template codes trimmed but unpadded, in the template's order.
    return modelo;
}
