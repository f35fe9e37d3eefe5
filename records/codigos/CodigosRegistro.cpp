/*
 * Builds the lookups of the five code tables and wraps the lookups and questions that the record
 * windows share. pesquisaCodigo picks the table, key column, search options and the main-menu item
 * for Insert, then hands them to pesquisaComInclusao, which runs pesquisaChave. preencheDaPesquisa
 * sits on top of it: it copies the chosen code into a field, then runs the caller's exit step and
 * moves the focus. descricaoNaTela and recusaNBS read a code's description under executaComAviso,
 * and the last two functions turn a Yes/No question into a bool.
 */
#include "records/codigos/CodigosRegistro.h"

#include "base/pesquisa/Pesquisa_Chave.h"
#include "platform/Aviso.h"
#include "registers/base/FormCadastro.h"

#include <QLineEdit>

namespace {

// Each search option pairs a title shown to the user with a column name. The title is read as
// UTF-8 because titles carry accented letters; the column name is read as Latin-1.
OpcaoPesquisa opcao(const char *titulo, const char *campo)
{
    return {QString::fromUtf8(titulo), QString::fromLatin1(campo)};
}

} // namespace

// pedido is taken by value, so the Insert item is set on this copy and the caller's request is
// untouched. An empty itemIncluir leaves the request's Insert item as it came.
QString pesquisaComInclusao(PedidoPesquisa pedido, const QString &itemIncluir)
{
    if (!itemIncluir.isEmpty())
        pedido.itemIncluir = itemMenuPrincipal(itemIncluir);
    return pesquisaChave(pedido);
}

// Each case fills the request with designated initializers, so any member not named takes its
// default value. Options appear in the order listed; the party table takes its options from
// opcoesPesquisaParte. item names the main-menu entry whose register the lookup's Insert opens.
QString pesquisaCodigo(TabelaCodigo tabela)
{
    PedidoPesquisa p;
    QString item;
    switch (tabela) {
    case TabelaCodigo::Parte:
        p = {.tabela = QStringLiteral("ADQ_VEND"),
             .campoChave = QStringLiteral("ID_ADQ_VEND"),
             .opcoes = opcoesPesquisaParte()};
        item = QStringLiteral("AdquirenteVendedor1");
        break;
    case TabelaCodigo::Servico:
        p = {.tabela = QStringLiteral("SERVICO"),
             .campoChave = QStringLiteral("ID_SERVICO"),
             .opcoes = {opcao("Descrição", "DESCRICAO"), opcao("Código do Serviço", "ID_SERVICO")}};
        item = QStringLiteral("Servico1");
        break;
    case TabelaCodigo::NBS:
        p = {.tabela = QStringLiteral("NBS"),
             .campoChave = QStringLiteral("ID_NBS"),
             .opcoes = {opcao("Descrição", "DESCRICAO"), opcao("Código da NBS", "ID_NBS")}};
        item = QStringLiteral("NBS1");
        break;
    case TabelaCodigo::Pais:
        p = {.tabela = QStringLiteral("PAIS"),
             .campoChave = QStringLiteral("ID_PAIS"),
             .opcoes = {opcao("Descrição", "DESCRICAO"), opcao("Código do País", "ID_PAIS")}};
        item = QStringLiteral("Pais1");
        break;
    case TabelaCodigo::Moeda:
        p = {.tabela = QStringLiteral("MOEDA"),
             .campoChave = QStringLiteral("ID_MOEDA"),
             .opcoes = {opcao("Descrição", "DESCRICAO"),
                        opcao("Código da Moeda", "ID_MOEDA"),
                        opcao("Símbolo", "SIMBOLO")}};
        item = QStringLiteral("Moeda1");
        break;
    }
    return pesquisaComInclusao(p, item);
}

bool preencheDaPesquisa(TabelaCodigo tabela,
                        QLineEdit *campo,
                        const std::function<void()> &saida,
                        QWidget *proximo)
{
    // An empty result is a cancelled lookup. Returning before setText keeps the field's text and
    // skips both saida and the focus move.
    const QString codigo = pesquisaCodigo(tabela);
    if (codigo.isEmpty())
        return false;
    // Only service codes are upper-cased; codes from the other tables go in exactly as the lookup
    // returned them.
    campo->setText(tabela == TabelaCodigo::Servico ? codigo.toUpper() : codigo);
    if (saida)
        saida();
    if (proximo)
        proximo->setFocus();
    return true;
}

QString descricaoNaTela(DescricaoServico tabela, const QString &codigo, const QString &unidade)
{
    QVariant d;
    // A failed read is reported under unidade and leaves d as the null QVariant it started as.
    // textoDescricao then builds the box's text from that null value.
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), unidade, [&] {
        d = descricaoCodigo(tabela, codigo);
    });
    return textoDescricao(tabela, d);
}

QString recusaNBS(const QString &digitos, const QString &unidade)
{
    // Spaces around the digits are dropped before both the empty check and the read, so " 123 " is
    // looked up, and named in the message, as "123".
    const QString nbs = digitos.trimmed();
    if (nbs.isEmpty())
        return QStringLiteral("Informe o Código NBS da operação!");
    QVariant d;
    const QString naoEncontrado =
        QStringLiteral("Código NBS ") + nbs + QStringLiteral(" não encontrado na tabela NBS!");
    // A failed read refuses with the same not-found text as a missing code. After a good read, a
    // null description means the table has no such code; an empty return lets the save go on.
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), unidade, [&] {
            d = descricaoCodigo(DescricaoServico::NBS, nbs);
        }))
        return naoEncontrado;
    return d.isNull() ? naoEncontrado : QString();
}

bool importaDadosServico(const QString &servico, const QString &destino, Mensagens::Resposta padrao)
{
    // The question breaks its lines with "\r". padrao chooses the default button (No unless the
    // caller passes another). Only the Yes answer counts as true.
    return mensagens().perguntaComIcone(QStringLiteral("Deseja importar os dados do Servico ") +
                                            servico + QStringLiteral("\rpara ") + destino +
                                            QStringLiteral("?"),
                                        Mensagens::Icone::Aviso,
                                        padrao) == Mensagens::Resposta::Sim;
}

bool aceitaMoedaServico(const QString &servico,
                        const QString &moedaServico,
                        const QString &sigla,
                        const QString &registro,
                        const QString &moedaRegistro)
{
    // A service with no currency, or with the record's own code, imports without asking: "USD"
    // against "USD" returns true at once, while "USD" against "EUR" asks, with No as the default.
    if (moedaServico.isEmpty() || moedaServico == moedaRegistro)
        return true;
    return mensagens().perguntaComIcone(
               QStringLiteral("ATENÇÃO!\rMoeda do Serviço ") + servico + QStringLiteral(" (") +
                   moedaServico + QStringLiteral(")\ré diferente da Moeda do ") + sigla +
                   QLatin1Char(' ') + registro + QStringLiteral(" (") + moedaRegistro +
                   QStringLiteral(").\rDeseja importar os dados mesmo assim?"),
               Mensagens::Icone::Aviso,
               Mensagens::Resposta::Nao) == Mensagens::Resposta::Sim;
}
