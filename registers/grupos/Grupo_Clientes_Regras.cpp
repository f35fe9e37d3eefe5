/*
 * Keeps client groups in GRUPO_CLIENTES: a main client (ID_CLIENTE) with member clients
 * (ID_FILHO), both rows of ADQ_VEND. It reads a group's members, checks a candidate member against
 * the group rules and builds the refusal text. gravaGrupo replaces a group's stored members with a
 * given list in one transaction, stopping at the first refused member. Each removed member is
 * logged in the LOG table inside the transaction and in EXCLUSAO.LOG after the commit.
 */
#include "registers/grupos/Grupo_Clientes_Regras.h"

#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

#include <QSet>

#include <algorithm>

namespace {

// The log's process text: principal 12 and member 34 give "12 - 34".
QString processo(int principal, int membro)
{
    return QString::number(principal) + QStringLiteral(" - ") + QString::number(membro);
}

// The member ids stored for the principal, in query order, whether or not their clients still
// exist.
QList<int> guardados(QSqlDatabase db, int principal)
{
    Consulta c(db, QStringLiteral("SELECT ID_FILHO FROM GRUPO_CLIENTES WHERE ID_CLIENTE = :p"));
    c.bind(QStringLiteral("p"), principal);
    c.executa();
    QList<int> l;
    while (c.proximo())
        l << c.valor(0).toInt();
    return l;
}

} // namespace

PedidoPesquisa pesquisaClienteGrupo(QAction *itemIncluir)
{
    PedidoPesquisa p;
    p.tabela = QStringLiteral("ADQ_VEND");
    p.campoChave = QStringLiteral("ID_ADQ_VEND");
    p.opcoes = opcoesPesquisaParte();
    p.filtro = CondicaoSql{QStringLiteral("PESSOA = 1"), {}};
    p.itemIncluir = itemIncluir;
    p.origem = QStringLiteral("cdsAdq_Vend");
    return p;
}

// Trimmed text as an integer: " 42 " gives 42, while empty or non-numeric text gives no value.
std::optional<int> codigoCliente(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// No value when the client row is absent; the name is trimmed and the CNPJ/CPF trimmed and
// formatted.
std::optional<ClienteGrupo> leCliente(QSqlDatabase db, int id)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_ADQ_VEND, CNPJ_CPF, NOME FROM ADQ_VEND "
                              "WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return ClienteGrupo{c.valor(0).toInt(),
                        c.valor(2).toString().trimmed(),
                        FormataCNPJCPF(c.valor(1).toString().trimmed())};
}

// The principal of the group holding the member, or no value when it belongs to none.
std::optional<int> grupoDoMembro(QSqlDatabase db, int idFilho)
{
    Consulta c(db, QStringLiteral("SELECT ID_CLIENTE FROM GRUPO_CLIENTES WHERE ID_FILHO = :f"));
    c.bind(QStringLiteral("f"), idFilho);
    const QVariant v = c.escalar();
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Stored members whose client row still exists, sorted by id; ids missing from ADQ_VEND are
// dropped.
QList<ClienteGrupo> membrosGrupo(QSqlDatabase db, int principal)
{
    QList<ClienteGrupo> l;
    for (int id : guardados(db, principal))
        if (const auto c = leCliente(db, id))
            l << *c;
    std::sort(l.begin(), l.end(), [](const ClienteGrupo &a, const ClienteGrupo &b) {
        return a.id < b.id;
    });
    return l;
}

// The checks run in order: existence, being the principal, repetition in lista, then membership
// under another principal. Membership in this principal's own group is not refused, so saving a
// group again keeps its current members.
RecusaMembro confereMembro(QSqlDatabase db, int principal, int idFilho, const QList<int> &lista)
{
    if (!leCliente(db, idFilho))
        return RecusaMembro::NaoEncontrado;
    if (idFilho == principal)
        return RecusaMembro::Principal;
    if (lista.contains(idFilho))
        return RecusaMembro::Repetido;
    Consulta c(db,
               QStringLiteral("SELECT COUNT(*) FROM GRUPO_CLIENTES WHERE ID_FILHO = :f "
                              "AND ID_CLIENTE <> :p"));
    c.bind(QStringLiteral("f"), idFilho);
    c.bind(QStringLiteral("p"), principal);
    if (c.escalar().toInt() > 0)
        return RecusaMembro::EmOutroGrupo;
    return RecusaMembro::Nenhuma;
}

// Repetido and EmOutroGrupo share one text; Nenhuma gives an empty text.
QString textoRecusaMembro(RecusaMembro r, int idFilho, const QString &nome)
{
    const QString codigo = QString::number(idFilho);
    switch (r) {
    case RecusaMembro::Nenhuma:
        return {};
    case RecusaMembro::NaoEncontrado:
        return QStringLiteral("Cliente ") + codigo + QStringLiteral(" não encontrado!");
    case RecusaMembro::Principal:
        return QStringLiteral("ATENÇÃO!\rCliente ") + codigo + QStringLiteral(" - ") +
               nome.trimmed() + QStringLiteral(" é o Cliente Principal do grupo!");
    case RecusaMembro::EmOutroGrupo:
    case RecusaMembro::Repetido:
        return QStringLiteral("ATENÇÃO!\rCliente ") + codigo + QStringLiteral(" - ") +
               nome.trimmed() + QStringLiteral(" já pertence a um grupo de clientes!");
    }
    return {};
}

// Stored {5, 7} and membros {7, 9, 9}: the second 9 is skipped, vistos is {7, 9} and removidos is
// {5}. The rows become 7 and 9, and "P - 5" is logged. A refused member returns before the commit,
// with its index in membros, the reason and its name.
ResultadoGrupo gravaGrupo(QSqlDatabase db, int principal, const QList<int> &membros)
{
    ResultadoGrupo r;
    Transacao t(db);
    QList<int> vistos;
    for (int i = 0; i < membros.size(); ++i) {
        const int m = membros[i];
        if (vistos.contains(m))
            continue; // a repeated row is stored once
        const RecusaMembro recusa = confereMembro(db, principal, m, vistos);
        if (recusa != RecusaMembro::Nenhuma) {
            r.posicao = i;
            r.recusa = recusa;
            if (const auto c = leCliente(db, m))
                r.nome = c->nome;
            return r;
        }
        vistos << m;
    }

    for (int m : guardados(db, principal))
        if (!vistos.contains(m) && !r.removidos.contains(m))
            r.removidos << m;

    Consulta apaga(db, QStringLiteral("DELETE FROM GRUPO_CLIENTES WHERE ID_CLIENTE = :p"));
    apaga.bind(QStringLiteral("p"), principal);
    apaga.executa();
    Consulta insere(db,
                    QStringLiteral("INSERT INTO GRUPO_CLIENTES (ID_CLIENTE, ID_FILHO) "
                                   "VALUES (:p, :f)"));
    for (int m : std::as_const(vistos)) {
        insere.bind(QStringLiteral("p"), principal);
        insere.bind(QStringLiteral("f"), m);
        insere.executa();
    }
    for (int m : std::as_const(r.removidos))
        gravaLogTabela(QStringLiteral("GRUPO"),
                       processo(principal, m),
                       QStringLiteral("Exclusão de Cliente do grupo"));
    t.commit();
    // File lines are written only after the commit, so a failed commit leaves no EXCLUSAO.LOG
    // entry.
    for (int m : std::as_const(r.removidos))
        GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                        QStringLiteral("Exclusão de Cliente do grupo: ") + processo(principal, m));
    r.gravado = true;
    return r;
}
