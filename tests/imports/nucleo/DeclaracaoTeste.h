#pragma once

// DI XML fixtures: a complete declaration whose elements a test replaces or leaves out, and
// additions as the service writes them.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace declaracao_teste {

// The value that leaves an element out.
inline const QString fora = QStringLiteral("\x01");

inline QString elemento(const QString &nome, const QString &valor)
{
    return valor == fora ? QString() : QStringLiteral("<%1>%2</%1>").arg(nome, valor);
}

// An addition: incoterm and supplier, then its raw extra children (acrescimos).
inline QString adicao(const QString &incoterm,
                      const QString &fornecedor = QStringLiteral("ACME INC"),
                      const QString &pais = QStringLiteral("249"),
                      const QString &extra = {})
{
    return QStringLiteral("<adicao>") +
           elemento(QStringLiteral("condicaoVendaIncoterm"), incoterm) +
           elemento(QStringLiteral("fornecedorNome"), fornecedor) +
           QStringLiteral("<fornecedorLogradouro>MAIN ST</fornecedorLogradouro>"
                          "<fornecedorNumero>100</fornecedorNumero>"
                          "<fornecedorComplemento>SUITE 5</fornecedorComplemento>"
                          "<fornecedorCidade>MIAMI</fornecedorCidade>"
                          "<fornecedorEstado>FL</fornecedorEstado>") +
           elemento(QStringLiteral("paisAquisicaoMercadoriaCodigo"), pais) + extra +
           QStringLiteral("</adicao>");
}

inline QString acrescimo(const QString &codigo, const QString &valor, const QString &moeda)
{
    return QStringLiteral("<acrescimo>") + elemento(QStringLiteral("codigoAcrescimo"), codigo) +
           elemento(QStringLiteral("valorMoedaNegociada"), valor) +
           elemento(QStringLiteral("moedaNegociadaCodigo"), moeda) + QStringLiteral("</acrescimo>");
}

// The elements of a complete declaration, in the service's order; the additions go after
// freteMoedaNegociadaCodigo.
inline const QList<QPair<QString, QString>> &padrao()
{
    static const QList<QPair<QString, QString>> p = {
        {"numeroDI", "2400000011"},
        {"freteCollect", "000000000123456"},
        {"dataRegistro", "20240301"},
        {"importadorNumero", "12345678000190"},
        {"importadorNome", "IMPORTADORA TESTE LTDA"},
        {"importadorEnderecoLogradouro", "RUA A"},
        {"importadorEnderecoNumero", "10"},
        {"importadorEnderecoBairro", "CENTRO"},
        {"importadorEnderecoMunicipio", "SAO PAULO"},
        {"importadorEnderecoUf", "SP"},
        {"importadorEnderecoCep", "01001000"},
        {"freteMoedaNegociadaCodigo", "220"},
        {"viaTransporteCodigo", "01"},
        {"viaTransporteNomeTransportador", "CARRIER LINE"},
        {"viaTransportePaisTransportadorCodigo", "249"},
        {"conhecimentoCargaIdMaster", "mawb123"},
        {"conhecimentoCargaId", " hawb9 "},
        {"conhecimentoCargaEmbarqueData", "20240210"},
        {"cargaDataChegada", "20240225"},
        {"cargaPaisProcedenciaCodigo", "249"},
    };
    return p;
}

// One declaration: the defaults with `troca` applied (fora leaves an element out) and the
// additions given.
inline QString declaracao(const QMap<QString, QString> &troca = {},
                          const QString &adicoes = adicao(QStringLiteral("FOB")))
{
    QString r = QStringLiteral("<declaracao>");
    for (const auto &[nome, valor] : padrao()) {
        r += elemento(nome, troca.value(nome, valor));
        if (nome == QLatin1String("freteMoedaNegociadaCodigo"))
            r += adicoes;
    }
    return r + QStringLiteral("</declaracao>");
}

inline QByteArray lista(const QList<QString> &declaracoes)
{
    QString r = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListaDeclaracoes>");
    for (const QString &d : declaracoes)
        r += d;
    return (r + QStringLiteral("</ListaDeclaracoes>")).toUtf8();
}

} // namespace declaracao_teste
