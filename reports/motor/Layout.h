#pragma once

#include "reports/motor/Expressao.h"
#include "reports/motor/Formatos.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The model of a report layout, read from its JSON file (format: reports/LAYOUT.md). A layout is
// declarative: it names data, expressions and positions, and nothing in it ever runs as code.
// Every measure is in millimetres from the top left corner of the band (or of the page).

// Edges of a frame, combinable.
enum BordaObjeto {
    BordaNenhuma = 0,
    BordaEsquerda = 1,
    BordaTopo = 2,
    BordaDireita = 4,
    BordaBase = 8
};

struct ObjetoLayout
{
    enum class Tipo { Texto, Linha, Retangulo, Figura };
    Tipo tipo = Tipo::Texto;
    QString nome;
    QRectF caixa;

    // Text
    std::optional<ModeloTexto> modelo;
    FormatoExibicao formato;
    QFont fonte;
    QColor cor = Qt::black;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    bool quebra = false; // wraps at the object's width
    bool estica = false; // grows downwards to show every line

    // Frame and fill (text and rectangle); a line uses larguraBorda and corBorda.
    int bordas = BordaNenhuma;
    double larguraBorda = 0.2;
    QColor corBorda = Qt::black;
    QColor preenchimento; // invalid: none

    // Picture: the layout's own (PNG/JPEG in base64) or one given at run time under the name.
    QImage figura;
    bool mantemProporcao = true;
};

struct BandaLayout;

struct GrupoLayout
{
    QString nome;
    std::optional<Expressao> expressao;
    std::unique_ptr<BandaLayout> cabecalho;
    std::unique_ptr<BandaLayout> rodape;
};

struct BandaLayout
{
    enum class Tipo {
        Titulo,
        CabecalhoPagina,
        Dados,
        CabecalhoDados,
        RodapeDados,
        CabecalhoGrupo,
        RodapeGrupo,
        Resumo,
        RodapePagina
    };
    Tipo tipo = Tipo::Dados;
    QString nome;
    double altura = 0;
    bool estica = false;             // as tall as its tallest stretched object
    bool mantemJunto = false;        // never split; a data band keeps its details with it
    bool novaPagina = false;         // starts on a new page
    bool imprimeSeVazio = false;     // data band: header and footer even without rows
    bool imprimeSemDetalhes = true;  // data band: a row whose details are all empty still prints
    bool repeteNaNovaPagina = false; // data header: printed again on the pages its rows go on to
    std::optional<Expressao> visivel;
    std::vector<ObjetoLayout> objetos;

    // Data bands only.
    QString fonte; // the bridge name the rows come from
    std::unique_ptr<BandaLayout> cabecalho;
    std::unique_ptr<BandaLayout> rodape;
    std::vector<GrupoLayout> grupos;                    // outermost first
    std::vector<std::unique_ptr<BandaLayout>> detalhes; // printed in order after each row

    // Set by the reader: the data band a header, footer or group band belongs to; for a data
    // band its master (null at the top).
    const BandaLayout *dono = nullptr;
};

struct PaginaLayout
{
    QSizeF tamanho{210, 297}; // portrait size; the orientation turns it
    bool paisagem = false;
    double margemEsquerda = 10, margemTopo = 10, margemDireita = 10, margemBase = 10;
    QFont fonte;

    QSizeF tamanhoEfetivo() const { return paisagem ? tamanho.transposed() : tamanho; }
};

class Layout
{
public:
    // Reads a layout; `arquivo` names it in messages. Throws ErroLayout naming the file and the
    // object for JSON that does not parse, an unknown band or object type, an expression that
    // does not compile, a variable not declared by the layout or a band name that does not exist.
    static Layout le(const QByteArray &json, const QString &arquivo);
    static Layout carrega(const QString &caminho);

    Layout();
    ~Layout();
    Layout(Layout &&) noexcept;
    Layout &operator=(Layout &&) noexcept;

    const QString &arquivo() const { return m_arquivo; }
    const PaginaLayout &pagina() const { return m_pagina; }
    const QStringList &variaveis() const { return m_variaveis; }

    const BandaLayout *titulo() const { return m_titulo.get(); }
    const BandaLayout *cabecalhoPagina() const { return m_cabecalhoPagina.get(); }
    const std::vector<std::unique_ptr<BandaLayout>> &dados() const { return m_dados; }
    const BandaLayout *resumo() const { return m_resumo.get(); }
    const BandaLayout *rodapePagina() const { return m_rodapePagina.get(); }

    // Every band, data bands before their headers, footers, groups and details.
    QList<const BandaLayout *> bandas() const;
    const BandaLayout *banda(const QString &nome) const;
    // The data band a header, footer, group band or data band is counted in (null for the
    // title, summary and page bands).
    static const BandaLayout *bandaDeDados(const BandaLayout *b);

private:
    QString m_arquivo;
    PaginaLayout m_pagina;
    QStringList m_variaveis;
    std::unique_ptr<BandaLayout> m_titulo, m_cabecalhoPagina, m_resumo, m_rodapePagina;
    std::vector<std::unique_ptr<BandaLayout>> m_dados;

    friend class LeitorLayout;
};
