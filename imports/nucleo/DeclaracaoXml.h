#pragma once

// The DI XML file of the Siscomex import service, read with no widgets and no database: the
// document element ListaDeclaracoes, each child one declaration whatever its name, the elements
// the import uses checked for presence and form. A declaration that breaks a rule fails alone,
// with a message naming the element; the others are still read. Texts are read trimmed; text made
// of whitespace only between elements is not a node. No DTD is accepted (a DOCTYPE refuses the
// whole file) and no entity other than the five predefined ones and character references is
// expanded; the file has a size limit.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Larger files are refused before they are parsed.
constexpr qsizetype TamanhoMaximoXmlDi = 64 * 1024 * 1024;

// An `acrescimo` of an addition: codigoAcrescimo, and for the capatazia (code "16") its value
// and currency.
struct AcrescimoDi
{
    QString codigo{};            // codigoAcrescimo
    std::optional<qint64> valor; // valorMoedaNegociada, cents; given for code "16"
    QString moeda{};             // moedaNegociadaCodigo; given for code "16"
};

// An `adicao`: its incoterm, the supplier (exporter) and, when asked for, its additions to the
// customs value.
struct AdicaoDi
{
    QString incoterm{};                                          // condicaoVendaIncoterm
    QString fornecedorNome{}, fornecedorLogradouro{},            //
        fornecedorNumero{}, fornecedorComplemento{},             //
        fornecedorCidade{}, fornecedorEstado{}, paisAquisicao{}; // paisAquisicaoMercadoriaCodigo
    QList<AcrescimoDi> acrescimos{};
};

// The importer's elements; those a new party needs are read as absent or present, because
// their presence is required only when no party has the number.
struct ImportadorDi
{
    QString numero{}; // importadorNumero: 11 (CPF) or 14 (CNPJ) digits
    std::optional<QString> nome, logradouro, numeroEndereco, bairro, municipio, uf, cep;
    // The names of the elements a new party needs that are absent, in table order.
    QStringList faltantes() const;
};

struct Declaracao
{
    QString numeroDI{};    // 10 digits
    qint64 freteCollect{}; // cents; zero: the declaration is rejected (the rest is not read)
    QDate dataRegistro{};
    ImportadorDi importador{};
    QString moedaFrete{};             // freteMoedaNegociadaCodigo
    QStringList documentosDespacho{}; // codigoTipoDocumentoDespacho of each document
    QList<AdicaoDi> adicoes{};        // in document order
    QString viaTransporte{};          // viaTransporteCodigo
    QString transportadorNome{};      // viaTransporteNomeTransportador
    QString transportadorPais{};      // viaTransportePaisTransportadorCodigo
    QString master{}, house{};        // conhecimentoCargaIdMaster, conhecimentoCargaId
    QDate embarque{};                 // conhecimentoCargaEmbarqueData
    QDate chegada{};                  // cargaDataChegada
    QString paisProcedencia{};        // cargaPaisProcedenciaCodigo
};

// One child of the document element, in document order.
struct DeclaracaoLida
{
    enum class Situacao {
        Lida,       // `declaracao` holds every element
        SemNumero,  // numeroDI blank: the declaration is passed over
        SemCollect, // freteCollect zero: `declaracao` holds numeroDI and freteCollect only
        Invalida    // `erro` names the element and what is wrong with it
    };
    Situacao situacao = Situacao::Invalida;
    int posicao = 0;       // 1 for the first declaration
    QString numeroDI{};    // as read (trimmed), also for a failed declaration when it was read
    Declaracao declaracao; // meaningful for Lida and SemCollect
    QString erro{};
};

struct OpcoesLeituraDi
{
    // The `acrescimo` elements are read (and checked) only when the capatazia is asked for.
    bool acrescimos = false;
};

// The Siscomex elements carry no attributes but a namespace declaration or two: an element with
// more than this many is refused before any XML reader sees it (the reader's checks grow with
// their square: 80,000 of them cost it half a minute).
constexpr int AtributosMaximosXmlDi = 32;
// One pass over the bytes: throws ErroArquivo naming the line of the first element with more
// than AtributosMaximosXmlDi attributes. Comments, CDATA sections, processing instructions and
// declarations are passed over whole.
void confereAtributosXmlDi(const QByteArray &xml);

// Reads the file's declarations. Throws ErroArquivo when the file as a whole cannot be read:
// larger than TamanhoMaximoXmlDi, an element with too many attributes, not well-formed, a DOCTYPE,
// an entity that is not predefined, a document element other than ListaDeclaracoes.
QList<DeclaracaoLida> leDeclaracoes(const QByteArray &xml, const OpcoesLeituraDi &opcoes = {});

// The value forms, for those who check one value: yyyymmdd (an invalid QDate otherwise) and
// 15 digits whose last two are decimals (empty otherwise).
QDate leDataDi(const QString &texto);
std::optional<qint64> leValorDi(const QString &texto);
