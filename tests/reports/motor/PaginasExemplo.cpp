/*
 * Builds the sample report for the output tests. The JSON layout is parsed into a shared const
 * Layout. The source "frxDBDataset" is bound to sixteen generated rows, the optional logo is
 * attached to the object "Picture", and the report is prepared into pages. The data band objects
 * read NOME and VALOR from that source, so each row vector in linhas() keeps the same column order
 * as l.campos.
 */
#include "tests/reports/motor/PaginasExemplo.h"

#include <QColor>

namespace exemplo {

QString nomeLinha(int i)
{
    // Row 7 carries &, < and > for the escaping checks. Every other row is numbered in two digits
    // padded with zero, so 3 gives "Serviço de remessa 03".
    return i == 7 ? QStringLiteral("Cia A & B <Ltda>")
                  : QStringLiteral("Serviço de remessa %1").arg(i, 2, 10, QLatin1Char('0'));
}

LinhasRelatorio linhas()
{
    LinhasRelatorio l;
    l.campos = {QStringLiteral("NOME"), QStringLiteral("VALOR")};
    // VALOR grows by 1000.5 per row, so row 1 holds 1000.5 and row 16 holds 16008.0.
    for (int i = 1; i <= 16; ++i)
        l.linhas << QVector<QVariant>{nomeLinha(i), 1000.5 * i};
    return l;
}

QImage logo()
{
    QImage i(40, 20, QImage::Format_RGB32);
    // One opaque colour over the whole RGB32 image, with no transparent pixels.
    i.fill(QColor(0, 60, 200));
    return i;
}

const char *json()
{
    // The data band's "fonte" names the source bound in paginas(). The title object "Picture" is
    // the one defineFigura fills. The header band has repeteNaNovaPagina set, so it is repeated on
    // the second page.
    return R"({
  "pagina": {"largura": 105, "altura": 148, "orientacao": "paisagem",
             "margens": {"esquerda": 10, "topo": 8, "direita": 10, "base": 8}},
  "bandas": [
    {"tipo": "titulo", "nome": "Titulo", "altura": 14, "objetos": [
      {"tipo": "figura", "nome": "Picture", "x": 0, "y": 0, "largura": 20, "altura": 12},
      {"tipo": "texto", "nome": "Cabecalho", "x": 24, "y": 2, "largura": 104, "altura": 7,
       "texto": "Conferência de Remessas", "alinhamento": "centro",
       "fonte": {"nome": "Arial", "tamanho": 14, "negrito": true}}]},
    {"tipo": "dados", "nome": "Linhas", "fonte": "frxDBDataset", "altura": 6,
     "cabecalho": {"altura": 7, "repeteNaNovaPagina": true, "objetos": [
       {"tipo": "texto", "nome": "hNome", "x": 0, "y": 0, "largura": 90, "altura": 6,
        "texto": "Serviço", "bordas": "todas", "preenchimento": "#D9E2F3"},
       {"tipo": "texto", "nome": "hValor", "x": 90, "y": 0, "largura": 38, "altura": 6,
        "texto": "Valor", "alinhamento": "direita", "bordas": "todas",
        "preenchimento": "#D9E2F3"}]},
     "objetos": [
       {"tipo": "texto", "nome": "Nome", "x": 0, "y": 0, "largura": 90, "altura": 6,
        "texto": "[<frxDBDataset.NOME>]"},
       {"tipo": "texto", "nome": "Valor", "x": 90, "y": 0, "largura": 38, "altura": 6,
        "texto": "[<frxDBDataset.VALOR>]", "formato": "#,##0.00", "alinhamento": "direita"},
       {"tipo": "linha", "nome": "Traco", "x": 0, "y": 6, "largura": 128, "altura": 0,
        "larguraBorda": 0.1, "corBorda": "#A0A0A0"}]},
    {"tipo": "rodapePagina", "nome": "Rodape", "altura": 6, "objetos": [
      {"tipo": "texto", "nome": "Pagina", "x": 0, "y": 0, "largura": 128, "altura": 6,
       "texto": "Página [Page#] de [TotalPages#]", "alinhamento": "direita"}]}
  ]
})";
}

PaginasPreparadas paginas(bool comLogo)
{
    // Layout::le parses the JSON text, and the name passed with it labels this layout.
    auto layout = std::make_shared<const Layout>(
        Layout::le(QByteArray(json()), QStringLiteral("Exemplo.json")));
    Relatorio r(layout);
    r.vincula(QStringLiteral("frxDBDataset"), linhas());
    // Without the logo, no image is set on the Picture object.
    if (comLogo)
        r.defineFigura(QStringLiteral("Picture"), logo());
    // vincula and defineFigura are called before prepara, so the prepared pages see the rows and
    // the logo.
    return r.prepara();
}

} // namespace exemplo
