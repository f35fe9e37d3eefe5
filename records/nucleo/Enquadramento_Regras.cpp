#include "records/nucleo/Enquadramento_Regras.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Codes compare as the register keeps them: trimmed, capitals.
QString normaliza(const QString &codigo)
{
    return codigo.trimmed().toUpper();
}

// "WHERE ID_RAS = :reg AND ID_OPERACAO = :op" of the target's rows.
QString ondeOperacao(const LadoLote &lado)
{
    return QStringLiteral(" WHERE ") + lado.chave + QStringLiteral(" = :reg AND ID_OPERACAO = :op");
}

void bindOperacao(Consulta &c, const AlvoEnquadramento &a)
{
    c.bind(QStringLiteral("reg"), a.registro);
    c.bind(QStringLiteral("op"), a.operacao);
}

struct Armazenada
{
    QString codigo; // as stored
    QVariant exclusao;
};

QList<Armazenada> armazenadas(QSqlDatabase db, const AlvoEnquadramento &a)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_ENQUADRAMENTO, EXCLUSAO FROM ") +
                   tabelaEnquadramento(*a.lado) + ondeOperacao(*a.lado) +
                   QStringLiteral(" ORDER BY ID_ENQUADRAMENTO"));
    bindOperacao(c, a);
    c.executa();
    QList<Armazenada> r;
    while (c.proximo())
        r << Armazenada{c.valor(0).toString(), c.valor(1)};
    return r;
}

void insere(QSqlDatabase db, const AlvoEnquadramento &a, const QString &codigo, const QString &rc)
{
    const bool comRC = temNumeroRC(*a.lado);
    Consulta c(db,
               QStringLiteral("INSERT INTO ") + tabelaEnquadramento(*a.lado) +
                   QStringLiteral(" (") + a.lado->chave +
                   QStringLiteral(", ID_OPERACAO, ID_ENQUADRAMENTO") +
                   (comRC ? QStringLiteral(", NR_RC") : QString()) +
                   QStringLiteral(") VALUES (:reg, :op, :cod") +
                   (comRC ? QStringLiteral(", :rc") : QString()) + QStringLiteral(")"));
    bindOperacao(c, a);
    c.bind(QStringLiteral("cod"), codigo);
    if (comRC)
        c.bind(QStringLiteral("rc"), rc.isEmpty() ? QVariant() : QVariant(rc));
    c.executa();
}

void marcaExcluida(QSqlDatabase db, const AlvoEnquadramento &a, const QString &codigoArmazenado)
{
    Consulta c(db,
               QStringLiteral("UPDATE ") + tabelaEnquadramento(*a.lado) +
                   QStringLiteral(" SET EXCLUSAO = -1, ENVIADO = NULL") + ondeOperacao(*a.lado) +
                   QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
    bindOperacao(c, a);
    c.bind(QStringLiteral("cod"), codigoArmazenado);
    c.executa();
}

// The stored spelling of a code of the operation (codes typed before they were kept in
// capitals may differ in case); empty when the operation has no such row.
QString codigoArmazenado(QSqlDatabase db, const AlvoEnquadramento &a, const QString &codigo)
{
    const QString procurado = normaliza(codigo);
    for (const Armazenada &r : armazenadas(db, a))
        if (normaliza(r.codigo) == procurado)
            return r.codigo;
    return {};
}

} // namespace

QString tabelaEnquadramento(const LadoLote &lado)
{
    return lado.venda ? QStringLiteral("RVS_ENQUADRAMENTO") : QStringLiteral("RAS_ENQUADRAMENTO");
}

QString colunaModuloEnquadramento(const LadoLote &lado)
{
    return lado.venda ? QStringLiteral("MOD_VENDA") : QStringLiteral("MOD_AQUISICAO");
}

QString tituloModuloEnquadramento(const LadoLote &lado)
{
    return lado.venda ? QStringLiteral("Venda") : QStringLiteral("Aquisição");
}

bool ehMarcadorSemEnquadramento(const QString &codigo)
{
    QString t = codigo.trimmed();
    for (QChar &c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return t == QLatin1String("NAO") || t == QStringLiteral("NÃO") || t == QStringLiteral("NãO");
}

ListaEnquadramentos listaEnquadramentos(QSqlDatabase db, const AlvoEnquadramento &alvo)
{
    ListaEnquadramentos r;
    if (alvo.registro.isEmpty() || alvo.operacao <= 0)
        return r;
    const LadoLote &lado = *alvo.lado;
    QHash<QString, QString> registro; // upper-cased code -> (register's code, description)
    QHash<QString, QString> codigoRegistro;
    {
        Consulta c(db,
                   QStringLiteral("SELECT ID_ENQUADRAMENTO, DESCRICAO FROM ENQUADRAMENTO WHERE ") +
                       colunaModuloEnquadramento(lado) + QStringLiteral(" = -1"));
        c.executa();
        while (c.proximo()) {
            const QString cod = c.valor(0).toString();
            registro.insert(normaliza(cod), c.valor(1).toString());
            codigoRegistro.insert(normaliza(cod), cod.trimmed());
        }
    }
    const bool comRC = temNumeroRC(lado);
    Consulta c(db,
               QStringLiteral("SELECT ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO") +
                   (comRC ? QStringLiteral(", NR_RC") : QString()) + QStringLiteral(" FROM ") +
                   tabelaEnquadramento(lado) + ondeOperacao(lado));
    bindOperacao(c, alvo);
    c.executa();
    QStringList marcadores;
    while (c.proximo()) {
        const QString cod = c.valor(0).toString();
        if (ehMarcadorSemEnquadramento(cod)) {
            marcadores << cod;
            continue;
        }
        const QString chave = normaliza(cod);
        if (!registro.contains(chave))
            continue; // not a code of this side: kept in the table, not shown
        LinhaEnquadramento l;
        l.codigo = codigoRegistro.value(chave);
        l.descricao = registro.value(chave);
        l.exclusao = c.valor(1);
        l.enviado = c.valor(2);
        if (comRC)
            l.nrRc = c.valor(3).toString().trimmed();
        r.linhas << l;
    }
    for (const QString &cod : std::as_const(marcadores)) {
        try {
            Consulta d(db,
                       QStringLiteral("DELETE FROM ") + tabelaEnquadramento(lado) +
                           ondeOperacao(lado) + QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
            bindOperacao(d, alvo);
            d.bind(QStringLiteral("cod"), cod);
            d.executa();
        } catch (const ErroBanco &e) {
            r.errosExclusao << e.texto();
        }
    }
    std::sort(r.linhas.begin(), r.linhas.end(), [](const auto &a, const auto &b) {
        return a.codigo < b.codigo;
    });
    return r;
}

CodigoEnquadramento
confereCodigoEnquadramento(QSqlDatabase db, const LadoLote &lado, const QString &codigo)
{
    CodigoEnquadramento r;
    r.codigo = normaliza(codigo);
    if (r.codigo.isEmpty())
        return r;
    Consulta c(db,
               QStringLiteral("SELECT DESCRICAO, ") + colunaModuloEnquadramento(lado) +
                   QStringLiteral(", INDICADOR_RC FROM ENQUADRAMENTO "
                                  "WHERE UPPER(ID_ENQUADRAMENTO) = :cod"));
    c.bind(QStringLiteral("cod"), r.codigo);
    c.executa();
    if (!c.proximo()) {
        r.situacao = SituacaoCodigo::NaoEncontrado;
    } else {
        const QVariant modulo = c.valor(1);
        if (!modulo.isNull() && modulo.toInt() == -1) {
            r.situacao = SituacaoCodigo::Valido;
            r.descricao = c.valor(0).toString();
            r.indicadorRC = c.valor(2).toInt() == -1;
            return r;
        }
        r.situacao = modulo.isNull() || modulo.toInt() == 0 ? SituacaoCodigo::ForaDoModulo
                                                            : SituacaoCodigo::NaoEncontrado;
    }
    r.descricao = r.situacao == SituacaoCodigo::ForaDoModulo
                      ? QStringLiteral("<Enquadramento ") + r.codigo +
                            QStringLiteral(" não disponível no Módulo ") +
                            tituloModuloEnquadramento(lado) + QStringLiteral(">")
                      : QStringLiteral("<Enquadramento não encontrado>");
    return r;
}

void marcaRetificacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    Consulta r(db,
               QStringLiteral("UPDATE %1 SET RETIFICACAO = -1, DATA_RETIFICACAO = NULL, "
                              "ID_LOTE_RETIF = NULL, DH_XML_RETIF = NULL, "
                              "ARQ_XML_RETIF = NULL WHERE %2 = :id")
                   .arg(lado.registro, lado.chave));
    r.bind(QStringLiteral("id"), idRegistro);
    r.executa();
}

void marcaRetificacaoEnquadramento(QSqlDatabase db, const AlvoEnquadramento &alvo)
{
    const LadoLote &lado = *alvo.lado;
    if (alvo.aditivo) {
        Consulta c(db,
                   QStringLiteral("UPDATE ") + lado.operacao +
                       QStringLiteral(" SET RETIF_ADITIVO = -1") + ondeOperacao(lado));
        bindOperacao(c, alvo);
        c.executa();
        return;
    }
    marcaRetificacao(db, lado, alvo.registro);
}

GravacaoEnquadramento gravaEnquadramento(QSqlDatabase db,
                                         const AlvoEnquadramento &alvo,
                                         const QString &codigo,
                                         const QString &nrRc,
                                         const LinhaEnquadramento *listada)
{
    const LadoLote &lado = *alvo.lado;
    const bool comRC = temNumeroRC(lado);
    Transacao t(db);
    const QString armazenado = codigoArmazenado(db, alvo, codigo);
    if (!listada || armazenado.isEmpty()) {
        insere(db, alvo, normaliza(codigo), nrRc);
        if (alvo.retificacao)
            marcaRetificacaoEnquadramento(db, alvo);
        t.commit();
        return GravacaoEnquadramento::Incluido;
    }
    Consulta atual(db,
                   QStringLiteral("SELECT EXCLUSAO FROM ") + tabelaEnquadramento(lado) +
                       ondeOperacao(lado) + QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
    bindOperacao(atual, alvo);
    atual.bind(QStringLiteral("cod"), armazenado);
    const QVariant exclusaoAntes = atual.escalar();
    // An exclusion the registry has already taken is undone by sending the code again.
    const bool reinclusao = !exclusaoAntes.isNull() && exclusaoAntes.toInt() == 1 &&
                            (listada->exclusao.isNull() || listada->exclusao.toInt() == 0);
    Consulta c(db,
               QStringLiteral("UPDATE ") + tabelaEnquadramento(lado) +
                   QStringLiteral(" SET EXCLUSAO = :exc, ENVIADO = :env") +
                   (comRC ? QStringLiteral(", NR_RC = :rc") : QString()) + ondeOperacao(lado) +
                   QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
    bindOperacao(c, alvo);
    c.bind(QStringLiteral("exc"), listada->exclusao);
    c.bind(QStringLiteral("env"), reinclusao ? QVariant() : listada->enviado);
    if (comRC)
        c.bind(QStringLiteral("rc"), nrRc.isEmpty() ? QVariant() : QVariant(nrRc));
    c.bind(QStringLiteral("cod"), armazenado);
    c.executa();
    if (reinclusao)
        marcaRetificacaoEnquadramento(db, alvo);
    t.commit();
    return reinclusao ? GravacaoEnquadramento::Reincluido : GravacaoEnquadramento::Alterado;
}

void excluiEnquadramento(QSqlDatabase db, const AlvoEnquadramento &alvo, const QString &codigo)
{
    Transacao t(db);
    const QString armazenado = codigoArmazenado(db, alvo, codigo);
    if (armazenado.isEmpty())
        throw ErroBanco(QStringLiteral("Enquadramento ") + normaliza(codigo) +
                        QStringLiteral(" não encontrado na Operação ") +
                        QString::number(alvo.operacao));
    if (alvo.retificacao) {
        marcaExcluida(db, alvo, armazenado);
        marcaRetificacaoEnquadramento(db, alvo);
    } else {
        Consulta c(db,
                   QStringLiteral("DELETE FROM ") + tabelaEnquadramento(*alvo.lado) +
                       ondeOperacao(*alvo.lado) + QStringLiteral(" AND ID_ENQUADRAMENTO = :cod"));
        bindOperacao(c, alvo);
        c.bind(QStringLiteral("cod"), armazenado);
        c.executa();
    }
    t.commit();
}

QStringList
substituiPeloServico(QSqlDatabase db, const AlvoEnquadramento &alvo, const QString &idServico)
{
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
    const QList<Armazenada> antigas = armazenadas(db, alvo);
    QSet<QString> mantidas;
    if (alvo.retificacao) {
        for (const Armazenada &a : antigas) {
            const QString chave = normaliza(a.codigo);
            mantidas.insert(chave);
            if (doModelo.contains(chave))
                continue; // in both lists: stays as it is
            if (!a.exclusao.isNull() && a.exclusao.toInt() == 1)
                continue; // the registry already took its exclusion
            marcaExcluida(db, alvo, a.codigo);
        }
    } else {
        Consulta d(db,
                   QStringLiteral("DELETE FROM ") + tabelaEnquadramento(*alvo.lado) +
                       ondeOperacao(*alvo.lado));
        bindOperacao(d, alvo);
        d.executa();
    }
    for (const QString &m : std::as_const(modelo))
        if (!mantidas.contains(normaliza(m)))
            insere(db, alvo, m, {});
    if (alvo.retificacao)
        marcaRetificacaoEnquadramento(db, alvo);
    t.commit();
    return modelo;
}
