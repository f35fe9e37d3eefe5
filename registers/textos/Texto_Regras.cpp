/*
 * Defines the stored-text register and its lookup by short description or code. It also joins a
 * picked text onto a memo's text as a new last line.
 */
#include "registers/textos/Texto_Regras.h"

DefinicaoCadastro definicaoTexto()
{
    DefinicaoCadastro d;
    d.tabela = QStringLiteral("TEXTO");
    d.campoChave = QStringLiteral("ID_TEXTO");
    d.tipoLog = QStringLiteral("TEXTO");
    d.unidade = QStringLiteral("uTexto");
    d.acaoInclusao = QStringLiteral("Inclusão de Texto");
    d.acaoAlteracao = QStringLiteral("Alteração de Texto");
    d.acaoExclusao = QStringLiteral("Exclusão de Texto");
    d.prefixoExclusaoLog = QStringLiteral("Exclusão de Texto: ");
    d.prefixoPergunta = QStringLiteral("Excluir o Texto ");
    d.textoGravado = QStringLiteral("Texto gravado com êxito!");
    d.prefixoExcluido = QStringLiteral("Texto ");
    d.sufixoExcluido = QStringLiteral(" excluído com êxito!");
    d.editaAoCarregar = true;
    // Typed codes are converted with chaveInteira, matching the integer ID_TEXTO.
    d.chaveDoTexto = chaveInteira;
    d.chaveSorteada = true;
    return d;
}

PedidoPesquisa pesquisaTexto(QAction *itemIncluir)
{
    PedidoPesquisa p;
    p.tabela = QStringLiteral("TEXTO");
    p.campoChave = QStringLiteral("ID_TEXTO");
    p.opcoes = {{QStringLiteral("Descrição Resumida"), QStringLiteral("DESCR_RES")},
                {QStringLiteral("Código do Texto"), QStringLiteral("ID_TEXTO")}};
    p.itemIncluir = itemIncluir;
    // Matches the name of the picker's own dataset in TfrmTexto_Aux.
    p.origem = QStringLiteral("cdsTexto");
    return p;
}

// Examples: "" and "x" give "x"; "a\n" and "x" give "a\nx"; "a" and "x" give "a\nx". A line break
// is added only when the memo does not already end with one.
QString comNovaLinha(const QString &atual, const QString &texto)
{
    if (atual.isEmpty())
        return texto;
    if (atual.endsWith(QLatin1Char('\n')))
        return atual + texto;
    return atual + QLatin1Char('\n') + texto;
}
