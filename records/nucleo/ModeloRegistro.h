#pragma once

// The one write model of a record (RAS or RVS) header and of its regular operations: the
// columns a save writes, named through the side descriptor, and the rule by which each value is
// shaped before it is written. The record editor's saves (GravacaoRegistro) and the imports'
// (GravacaoImportacao) build their rows here, so the same value given to either is stored the
// same way. The columns only one of them writes are options of the same model: an import's
// registry number, origin marks and inclusion time, and the amendment of an operation it
// brings; the editor's employer of an operation.
//
// The rules: a code column (currency, service, NBS, country, employer number) is trimmed and
// cut to the column's width, its case kept; the currency and the country, codes of a fixed
// width, are then padded with zeros as the registers keep them ("23" is "023"; CodigosTabela.h)
// and matched padded against the stored row; a text is written as given; a blank one of either
// stores null.

#include "base/dados/LadoLote.h"
#include "records/nucleo/GravacaoColunas.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The widths of the code columns, the same on both sides (ID_MOEDA's and ID_PAIS's are the fixed
// widths of CodigosTabela.h).
constexpr int kLarguraServico = 20; // ID_SERVICO
constexpr int kLarguraNbs = 9;      // ID_NBS
constexpr int kLarguraCnpj = 14;    // CNPJ_EMPREGADOR

// A code column's value as written: the trimmed text, at most `largura` characters; blank: null.
QVariant codigoGravado(const QString &texto, int largura);

// A code of a fixed-width column (ID_MOEDA, ID_PAIS, ID_ENQUADRAMENTO) as written: codigoGravado
// at the column's width, then padded on the left with zeros ("23" stores "023"); blank: null.
QVariant codigoTabelaGravado(const QString &coluna, const QString &texto);

// A party's key as a code field holds it: none when the field holds no integer.
std::optional<int> parteDoCodigo(const QString &codigo);

// A record header as a save writes it.
struct ValoresCabecalho
{
    QString referencia{};                // REFERENCIA; blank: null
    std::optional<int> parte{};          // lado.parte.coluna (the client's own party)
    std::optional<int> contraparte{};    // lado.contraparte.coluna
    QString moeda{};                     // ID_MOEDA, a code of 3
    std::optional<QString> documento{};  // DOCUMENTO (blank: null); empty: not written
    QString observacoes{};               // blank: null
    QString obsInterna{};                // blank: null
    std::optional<int> vinculoEmpresa{}; // VINCULO_EMPRESA; empty: null

    // The columns only an import writes.
    struct Importacao
    {
        QString numero{};         // NR_RAS / NR_RVS, trimmed; blank: null
        QString idExterno{};      // ID_EXTERNO; blank: null
        bool retificacao = false; // RETIFICACAO -1, else null
        bool envRefCli = false;   // ENV_REFCLI -1, else null
        QDateTime inclusao{};     // INCLUSAO when valid; else not written
    };
    std::optional<Importacao> importacao{};
};

// The header's columns with `novo` as their new values and `lido` (the header as its caller
// read it, when there is one) as the values read. A column `novo` leaves out is not written.
QList<ColunaGravada> colunasCabecalho(const LadoLote &lado,
                                      const ValoresCabecalho &novo,
                                      const std::optional<ValoresCabecalho> &lido = {});

// A regular operation as a save writes it.
struct ValoresOperacao
{
    QString servico{}; // ID_SERVICO, a code of 20
    QString nbs{};     // ID_NBS, a code of 9
    QString pais{};    // ID_PAIS, a code of 3
    std::optional<int> modo{};
    QDate inicio{}, conclusao{};   // invalid: null
    std::optional<qint64> valor{}; // VALOR in cents; empty: null

    // The employer of the service (the editor's).
    struct Empregador
    {
        QString cnpj{};        // CNPJ_EMPREGADOR, a code of 14
        bool excluido = false; // EXCL_EMPREGADOR -1, else null
    };
    std::optional<Empregador> empregador{};

    // The amendment an import brings: ADITIVO -1 and NR_ADITIVO (empty: null). Without it a
    // stored operation keeps its own.
    struct Aditivo
    {
        std::optional<int> numero{};
    };
    std::optional<Aditivo> aditivo{};
};

QList<ColunaGravada> colunasOperacao(const ValoresOperacao &novo,
                                     const std::optional<ValoresOperacao> &lido = {});

// The row keys of a header and of an operation.
ChaveLinha chaveCabecalho(const LadoLote &lado, const QString &id);
ChaveLinha chaveOperacao(const LadoLote &lado, const QString &id, int operacao);
