/*
 * Holds the acquirer/seller register rules apart from its window. It provides the register
 * settings and search, the checks on typed data, and the conversion of an outside lookup answer
 * into column values. It also handles the operator and manager fields of ADQ_VEND and a one-time
 * reconciliation of the company link. recusaExclusaoParte is the register's refusal hook: it looks
 * for the code in the active and archived tables of both LadoLote sides and in RPC.
 * abreDadosAuxiliares decides whether the operator and manager fields apply; listasAuxiliares
 * fills their choices and gravaAuxiliares writes them to the row.
 */
#include "registers/partes/Adq_Vend_Regras.h"
#include "records/nucleo/MarcasParte.h"

#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/uFunctionsX.h"
#include "db/Catalogo.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"

#include <QHash>

namespace {

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

DefinicaoCadastro definicaoAdqVend()
{
    DefinicaoCadastro d;
    d.tabela = QStringLiteral("ADQ_VEND");
    d.campoChave = QStringLiteral("ID_ADQ_VEND");
    d.tipoLog = QStringLiteral("ADQ_VEND");
    d.unidade = QStringLiteral("uAdq_Vend");
    d.acaoInclusao = QStringLiteral("Inclusão de Adquirente/Vendedor");
    d.acaoAlteracao = QStringLiteral("Alteração de Adquirente/Vendedor");
    d.acaoExclusao = QStringLiteral("Exclusão de Adquirente/Vendedor");
    d.prefixoExclusaoLog = QStringLiteral("Exclusão de Adquirente/Vendedor: ");
    d.prefixoPergunta = QStringLiteral("Excluir o Adquirente / Vendedor ");
    d.textoGravado = QStringLiteral("Adquirente / Vendedor gravado com êxito!");
    d.prefixoExcluido = QStringLiteral("Adquirente / Vendedor ");
    d.sufixoExcluido = QStringLiteral(" excluído com êxito!");
    // The key is an integer: any other text is no code of the table.
    d.chaveDoTexto = chaveInteira;
    d.chaveSorteada = true;
    d.recusaExclusao = recusaExclusaoParte;
    return d;
}

QString recusaExclusaoParte(QSqlDatabase db, const QVariant &codigo)
{
    // A null code returns at once without a query; an empty result means no reference was found.
    if (codigo.isNull())
        return {};
    struct Uso
    {
        QString tabela;
        QString chave;
        QStringList colunas;
        QString nome;
    };
    QList<Uso> usos;
    // Each side gives two uses, its active and its archived table. Both are searched on the side's
    // party and counterparty columns, and the archived one is named with " arquivado" added.
    for (const LadoLote *l : {&ladoRAS(), &ladoRVS()}) {
        const QStringList colunas{l->parte.coluna, l->contraparte.coluna};
        usos << Uso{l->registro, l->chave, colunas, l->sigla}
             << Uso{l->registroInativo, l->chave, colunas, l->sigla + QStringLiteral(" arquivado")};
    }
    usos << Uso{QStringLiteral("RPC"),
                QStringLiteral("ID_RPC"),
                {QStringLiteral("ID_VENDEDOR"), QStringLiteral("ID_PRESENCA")},
                QStringLiteral("RPC")};
    // A few references of each kind tell the user where to look; the count, how many.
    constexpr int exemplos = 3;
    QStringList linhas;
    for (const Uso &u : std::as_const(usos)) {
        QStringList condicoes;
        for (const QString &c : u.colunas)
            condicoes << c + QStringLiteral(" = :p");
        Consulta c(db,
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                       .arg(u.chave, u.tabela, condicoes.join(QStringLiteral(" OR "))));
        c.bind(QStringLiteral("p"), codigo);
        c.executa();
        QStringList refs;
        int total = 0;
        // Every row is counted but only the first three keys are kept. With five matching rows,
        // the line lists three keys and adds " e mais 2".
        while (c.proximo())
            if (++total <= exemplos)
                refs << texto(c.valor(0)).trimmed();
        if (total == 0)
            continue;
        QString linha = u.nome + QLatin1Char(' ') + refs.join(QStringLiteral(", "));
        if (total > exemplos)
            linha += QStringLiteral(" e mais ") + QString::number(total - exemplos);
        linhas << linha;
    }
    if (linhas.isEmpty())
        return {};
    // The message names the code and then gives one line per table that uses it, each line
    // separated by \r.
    return QStringLiteral("Adquirente / Vendedor ") + codigo.toString() +
           QStringLiteral(" não pode ser excluído!\rEle é usado em:\r") +
           linhas.join(QStringLiteral("\r"));
}

PedidoPesquisa pesquisaAdqVend()
{
    PedidoPesquisa p;
    p.tabela = QStringLiteral("ADQ_VEND");
    p.campoChave = QStringLiteral("ID_ADQ_VEND");
    p.opcoes = {{QStringLiteral("Razão Social"), QStringLiteral("NOME")},
                {QStringLiteral("Código do Adquirente / Vendedor"), QStringLiteral("ID_ADQ_VEND")},
                {QStringLiteral("Nome Resumido"), QStringLiteral("NOME_RESUMIDO")},
                {QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF")},
                {QStringLiteral("Endereço"), QStringLiteral("ENDERECO")},
                {QStringLiteral("Código do País"), QStringLiteral("ID_PAIS")}};
    p.origem = QStringLiteral("cdsAdq_Vend");
    return p;
}

QStringList itensPessoa()
{
    return {QStringLiteral("Física"), QStringLiteral("Jurídica")};
}

QStringList itensNacionalidade()
{
    return {QStringLiteral("Nacional"), QStringLiteral("Estrangeiro")};
}

int indiceEscolha(const QVariant &valor, int itens, int nulo)
{
    // An invalid or null value gives the caller's nulo index.
    if (!valor.isValid() || valor.isNull())
        return nulo;
    bool ok = false;
    const int v = valor.toInt(&ok);
    // A number in [0, itens) is its own index; anything else gives -1. For example, with itens 2,
    // 1 gives 1, while 2 or "x" gives -1.
    return ok && v >= 0 && v < itens ? v : -1;
}

QString textoValor(const QVariant &valor)
{
    return textoDecimalAgrupado(valor, 2);
}

QVariant valorDoTexto(const QString &texto)
{
    // Blank text is stored as null.
    if (texto.trimmed().isEmpty())
        return {};
    const std::optional<qint64> v = leDecimal(texto, 2, SeparadorDecimal::Virgula);
    // Text read as a number with two decimals and a comma separator is stored formatted with two
    // decimals. Text that cannot be read that way is kept trimmed as it stands.
    return v ? QVariant(formataDecimal(*v, 2)) : QVariant(texto.trimmed());
}

QString mascaraCNPJ_CPF(int pessoa)
{
    // Fisica selects the CPF mask; any other value, including an unset one, gets the CNPJ mask.
    return QLatin1String(pessoa == Fisica ? MascaraCampoCPF : MascaraCampoCNPJ);
}

QList<RecusaAdqVend> validaAdqVend(const DadosAdqVend &dados)
{
    QList<RecusaAdqVend> recusas;
    // The document is checked only for nationals: a person of type Fisica as a CPF, any other as a
    // CNPJ. Foreigners skip the check.
    if (dados.nacionalidade == Nacional) {
        const QString problema =
            dados.pessoa == Fisica ? problemaCPF(dados.cnpjCpf) : problemaCNPJ(dados.cnpjCpf);
        if (!problema.isEmpty())
            recusas << RecusaAdqVend{QStringLiteral("CNPJ_CPF"), problema};
    }
    // Labels for the messages. A column not listed here is named in its message by its own column
    // name.
    static const QHash<QString, QString> rotulos = {
        {QStringLiteral("VALOR_PROCESSO"), QStringLiteral("Valor por Registro")},
        {QStringLiteral("VALOR_PERIODO"), QStringLiteral("Valor por Período (Registro)")},
        {QStringLiteral("VALOR_PROCESSO_PAGTO"), QStringLiteral("Valor por Pagamento")},
        {QStringLiteral("VALOR_PERIODO_PAGTO"), QStringLiteral("Valor por Período (Pagamento)")}};
    for (const auto &[coluna, texto] : dados.valores)
        if (const QString p = problemaValorDigitado(rotulos.value(coluna, coluna), texto, 2);
            !p.isEmpty())
            recusas << RecusaAdqVend{coluna, p};
    return recusas;
}

QList<QPair<QString, QString>> valoresDaConsulta(const MatrizTexto &matriz,
                                                 const std::function<int(const QString &)> &largura)
{
    // An empty answer yields no values at all.
    if (matriz.isEmpty())
        return {};
    const QVariantList &primeira = matriz.first();
    // A first row whose first cell reads ERRO, in any case and with blanks trimmed, stops the
    // lookup with an Erro carrying the second cell's text.
    if (texto(primeira.value(0)).trimmed().toUpper() == QLatin1String("ERRO"))
        throw Erro(texto(primeira.value(1)).trimmed());
    // A field is found by its name through PosicaoMatriz, and its value is in the second cell of
    // that row; a name that is absent gives empty text.
    auto chave = [&matriz](const char *nome) {
        const int i = PosicaoMatriz(matriz, QLatin1String(nome), int(matriz.size()));
        return i < 0 ? QString() : texto(matriz[i].value(1));
    };
    auto semPontuacao = [](const QString &t) {
        return RetiraPontuacao(t, QChar(), true).trimmed();
    };
    const QString nome = chave("nome").trimmed();
    // NOME_RESUMIDO is the first 50 characters of the name. ID_PAIS is always "105", whatever the
    // answer holds.
    const QList<QPair<QString, QString>> brutos = {
        {QStringLiteral("CNPJ_CPF"), RetiraPontuacao(chave("cnpj"))},
        {QStringLiteral("NOME_RESUMIDO"), nome.left(50)},
        {QStringLiteral("NOME"), nome},
        {QStringLiteral("ENDERECO"), chave("logradouro").trimmed()},
        {QStringLiteral("NUMERO"), chave("numero").trimmed()},
        {QStringLiteral("COMPLEMENTO"), chave("complemento").trimmed()},
        {QStringLiteral("CEP"), semPontuacao(chave("cep"))},
        {QStringLiteral("BAIRRO"), chave("bairro").trimmed()},
        {QStringLiteral("CIDADE"), chave("municipio").trimmed()},
        {QStringLiteral("UF"), chave("uf").trimmed()},
        {QStringLiteral("EMAIL"), chave("email").trimmed()},
        {QStringLiteral("TELEFONE"), semPontuacao(chave("telefone"))},
        {QStringLiteral("ID_PAIS"), QStringLiteral("105")},
    };
    // An outside answer never decides how much is written: each value fits its column.
    QList<QPair<QString, QString>> r;
    for (const auto &[coluna, valor] : brutos) {
        // Without a width function, or with a width of zero or less, the value is kept whole. With
        // a width of 8, a 10-character value is cut to its first 8.
        const int max = largura ? largura(coluna) : 0;
        r.append({coluna, max > 0 ? valor.left(max) : valor});
    }
    return r;
}

bool abreDadosAuxiliares(QSqlDatabase db, const QVariant &codigo)
{
    // The fields apply only with a code and the setting on, the OPERADOR_GESTOR table present and
    // ADQ_VEND holding an OPERADOR column.
    if (codigo.isNull() || !Ajustes::operadorGestor())
        return false;
    if (!ExisteTabela(db, QStringLiteral("OPERADOR_GESTOR")) ||
        !colunasTabela(db, QStringLiteral("ADQ_VEND")).contains(QLatin1String("OPERADOR")))
        return false;
    Consulta c(db,
               QStringLiteral("SELECT COALESCE(NACIONALIDADE, 0) FROM ADQ_VEND "
                              "WHERE ID_ADQ_VEND = :codigo"));
    c.bind(QStringLiteral("codigo"), codigo);
    c.executa();
    // A code with no row gives false. A null nationality counts as 0 through COALESCE and so is
    // never taken for Estrangeiro.
    return c.proximo() && c.valor(0).toInt() != Estrangeiro;
}

ListasAuxiliares listasAuxiliares(QSqlDatabase db)
{
    // Each list begins with one empty entry, so a blank choice is always first.
    ListasAuxiliares l{{QString()}, {QString()}};
    Consulta c(db, QStringLiteral("SELECT NOME, OPERADOR, GESTOR FROM OPERADOR_GESTOR"));
    c.executa();
    while (c.proximo()) {
        const QString nome = texto(c.valor(0)).trimmed();
        // A person flagged for both roles enters both lists; a person flagged for neither enters
        // none.
        if (flagSim(c.valor(1)))
            l.operadores << nome;
        if (flagSim(c.valor(2)))
            l.gestores << nome;
    }
    return l;
}

void gravaAuxiliares(QSqlDatabase db,
                     const QVariant &codigo,
                     const QString &operador,
                     const QString &gestor1,
                     const QString &gestor2)
{
    Consulta c(db,
               QStringLiteral("UPDATE ADQ_VEND SET OPERADOR = :operador, GESTOR1 = :gestor1, "
                              "GESTOR2 = :gestor2 WHERE ID_ADQ_VEND = :codigo"));
    c.bind(QStringLiteral("operador"), operador.trimmed());
    c.bind(QStringLiteral("gestor1"), gestor1.trimmed());
    c.bind(QStringLiteral("gestor2"), gestor2.trimmed());
    c.bind(QStringLiteral("codigo"), codigo);
    c.executa();
    // Exactly one row must change. If none does because the code is gone, the write fails with
    // ErroBanco.
    if (c.linhasAfetadas() != 1)
        throw ErroBanco(QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
}

void ConciliaVinculoEmpresa()
{
    if (mensagens().pergunta(QStringLiteral("Deseja realmente CONCILIAR o campo de TIPO DE "
                                            "EMPRESA nos processos?"),
                             Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim)
        return;
    // A second call while a reconciliation is running returns without doing anything.
    ExecucaoUnica unica(QStringLiteral("ConciliaVinculoEmpresa"));
    if (!unica.iniciada())
        return;
    QSqlDatabase db = bancoConectado();
    const QString unidade = QStringLiteral("uAdq_Vend");
    bool feito = false;
    // If the config flag cannot be read, executaComAviso returns false and nothing else runs.
    const bool leu =
        executaComAviso(QStringLiteral("CONCILIAR VÍNCULO DAS PESSOAS ESTRANGEIRAS"), unidade, [&] {
            Consulta c(db, QStringLiteral("SELECT FIRST 1 CHK_VINCULO_EMPRESA FROM CONFIG"));
            const QVariant v = c.escalar();
            // Only a non-null 1 counts as done. In that case the passes are skipped, but the flag
            // is still written below.
            feito = !v.isNull() && v.toInt() == 1;
        });
    if (!leu)
        return;
    bool falhou = false;
    if (!feito) {
        // Each side runs in its own executaComAviso, so a failure on one side still lets the other
        // run.
        for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()}) {
            if (!executaComAviso(QStringLiteral("CONCILIAR VÍNCULO DAS PESSOAS ESTRANGEIRAS (") +
                                     lado->sigla + QLatin1Char(')'),
                                 unidade,
                                 [&] { conciliaVinculoEmpresa(db, *lado); }))
                falhou = true;
        }
    }
    // After a failed pass the flag stays as it was, so the reconciliation may run again.
    if (falhou)
        return;
    // The flag is set only after both passes succeed, or when it was already set.
    executaComAviso(QStringLiteral("CONCILIAR VÍNCULO DAS PESSOAS ESTRANGEIRAS"), unidade, [&] {
        Consulta c(db, QStringLiteral("UPDATE CONFIG SET CHK_VINCULO_EMPRESA = 1"));
        c.executa();
    });
}
